#pragma once
// The frames of residence: the application's screen drawn from the grid when it changed, at
// most once per refresh interval, and during the pop-up the machine's screen over its window.
//
// Invariants:
// - While the pop-up is up every wait that blocks draws first, and a poll at most once per
//   refresh interval; otherwise a frame is drawn when the grid changed (or a redraw, a bell or
//   written modes wait), at most once per refresh interval.
// - A frame clears the grid's damage.
// - Passing the child's output through, nothing of the grid is drawn outside the pop-up: a
//   frame then only rings the bell and writes what waits in the renderer's buffer.
#include "host/residence.h"

namespace host {

bool frameWanted(const Residence& r);
// Until the next frame may be drawn; -1 when none is wanted (or during the pop-up, whose
// frames come before every blocking wait).
int frameWaitMs(const Residence& r);
void drawFrame(Residence& r, bool beforeBlocking);

}  // namespace host
