#include "host/resident_ending.h"

#include <cstdio>
#include <cstdlib>

#include "host/resident_passthrough.h"

namespace host {

void endResidenceNow(Residence& r, int signal) {
  r.socket.close();
  if (!r.options.redraw) {
    if (r.popup) endPassThroughPopup(r);
  } else {
    // The alternate screen is left by the terminal's restore; the child's key modes go first.
    writeGridRaw(r.renderer, modeChanges(r.popup ? InputModes{} : r.modesShown, {}));
  }
  r.popup = false;
  flush(r.renderer.out);
  r.raw.restoreNow();
  r.app.process = PtyProcess{};  // hangs the child's terminal up and reaps the child
  std::fflush(nullptr);
  std::_Exit(128 + signal);
}

}  // namespace host
