#include "host/resident_frames.h"

namespace host {

bool frameWanted(const Residence& r) {
  return r.popup || r.app.pane.grid().damaged() || r.renderer.redrawPending ||
         r.renderer.bellPending || r.renderer.out.used > 0;
}

int frameWaitMs(const Residence& r) {
  if (r.popup || !frameWanted(r)) return -1;
  return msUntil(r.options.now(), r.lastFrame + r.options.refreshInterval);
}

void drawFrame(Residence& r, bool beforeBlocking) {
  if (!frameWanted(r)) return;
  const SourceClock::time_point now = r.options.now();
  const bool due = now - r.lastFrame >= r.options.refreshInterval;
  if (!due && !(r.popup && beforeBlocking)) return;
  r.lastFrame = now;
  PcOverlay overlay;
  if (r.popup) {
    readMachineFrame(r.pc.machine, r.machineFrame);
    overlay = {&r.machineFrame, r.window.top, r.window.left};
  }
  renderGrid(r.renderer, r.app.pane.grid(), overlay);
  r.app.pane.clearDamage();
}

}  // namespace host
