#pragma once
// Residence as a pass-through: the child's output goes to the user's terminal unchanged, and
// the shadow screen (the pane's grid) follows the same bytes, so that the pop-up can be drawn
// over the live terminal and the window under it be put back exactly.
//
// Invariants:
// - Every byte the child writes reaches the terminal once, in order, and the pane is fed the
//   same bytes in the same order after the terminal has them, by the ShadowFeeder (on its
//   thread, or at once for a short chunk while it is idle); nothing is added between them
//   while no pop-up is up. The pane's own answers to the child's queries
//   are dropped (the terminal answers them) and its bells are not rung again. Whatever reads
//   or changes the pane (the pop-up, a resize) syncs the shadow first.
// - The terminal is given the child's bytes only up to a sequence boundary: an unfinished
//   sequence or UTF-8 character at the end of a read waits for the rest (kHeldCapacity bytes
//   at most; a control string longer than that goes out as it is, and the pop-up then waits
//   for its end).
// - The shadow starts with the terminal's cursor where the terminal says it is; the rows
//   above it are unknown until scrolled or erased away. The child's output is not held back
//   for the answer: what the terminal is given meanwhile waits for the shadow (256 KB and
//   300 ms at most, and no longer than a pop-up, a resize or the end). Without an answer the
//   shadow starts with every row unknown. A pop-up whose window holds unknown
//   cells is drawn on the terminal's alternate screen, which gives them back on leaving.
// - The pop-up begins at a sequence boundary, with the terminal's screen modes that would
//   change its drawing (scroll region, origin mode, insert mode, character sets, reverse
//   screen) and the child's key modes switched off; it ends with the window repainted from
//   the grid, every attribute as the grid holds it, and those modes, the cursor (with a
//   pending wrap), the pen and the key modes put back as the child had them.
#include <cstddef>

#include "host/cursor_query.h"
#include "host/residence.h"

namespace host {

inline constexpr size_t kHeldCapacity = 64 * 1024;

// Sets up the buffer and the renderer for the pass-through, and asks the terminal where its
// cursor is.
void startPassThrough(Residence& r);
// The terminal's answer: the shadow starts there and is given what it has missed.
void placeShadowCursor(Residence& r, const CursorPosition& at);
// No answer in time, or the shadow is needed before it: it starts with every row unknown.
void startShadowUnplaced(Residence& r);

// Reads what the child wrote, up to about maxBytes, to the terminal and the pane; the bytes
// read.
size_t passOutputThrough(Residence& r, size_t maxBytes);
// Reads until nothing more is there, 16 MB at most (the child has ended).
void drainOutput(Residence& r);
// Waits until the pane has had every byte given to the terminal (before it is read).
void syncShadow(Residence& r);

bool beginPassThroughPopup(Residence& r);
void endPassThroughPopup(Residence& r);

}  // namespace host
