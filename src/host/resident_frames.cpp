/*
 * Paces drawing by two shared things, frameWanted and the time of the last frame: frameWaitMs
 * turns them into a delay, drawFrame into a frame or nothing.
 */
#include "host/resident_frames.h"

#include "host/resident_ended_notice.h"

namespace host {

bool frameWanted(const Residence& r) {
  if (r.popup || r.renderer.bellPending || r.renderer.out.used > 0) return true;
  return r.options.redraw && (r.app.pane.grid().damaged() || r.renderer.redrawPending);
}

int frameWaitMs(const Residence& r) {
  if (r.popup || !frameWanted(r)) return -1;
  return msUntil(r.options.now(), r.lastFrame + r.options.refreshInterval);
}

void drawFrame(Residence& r, bool beforeBlocking) {
  if (!frameWanted(r)) return;
  const SourceClock::time_point now = r.options.now();
  const bool due = now - r.lastFrame >= r.options.refreshInterval;
  // At a 16 ms interval, a call 10 ms after the last frame draws only when a pop-up is up and the
  // caller is about to block.
  if (!due && !(r.popup && beforeBlocking)) return;
  r.lastFrame = now;
  if (!r.popup && !r.options.redraw) {  // the terminal shows the child's own output
    if (r.renderer.bellPending) writeGridRaw(r.renderer, r.renderer.caps.bel);
    r.renderer.bellPending = false;
    flush(r.renderer.out);
    return;
  }
  PcOverlay overlay;
  if (r.popup) {
    readMachineFrame(r.pc.machine, r.machineFrame);
    // Comes after the read, which fills the frame from the machine again.
    showApplicationEnded(r, r.machineFrame);
    overlay = {&r.machineFrame, r.window.top, r.window.left};
  }
  renderGrid(r.renderer, r.app.pane.grid(), overlay);
  r.app.pane.clearDamage();
}

}  // namespace host
