#pragma once
// The pop-up of residence: the calculator over the 80 x 25 window of the application's screen
// that holds the cursor, and the application's screen given back when it ends.
//
// Invariants:
// - A terminal or application screen smaller than 80 x 25 refuses the pop-up with the bell;
//   nothing else changes then.
// - From beginPopup to endPopup the machine's video memory starts as the window's cells
//   (so import reads the application's screen), the user's terminal is in keypad
//   application mode (with mouse reports under /MOUSE) and the child's key modes are off.
// - endPopup puts the child's key modes back, applies a resize that came meanwhile, takes the
//   calculator's keystrokes out of the application's read, and has the window drawn again
//   from the grid (with --redraw the whole screen). Passing the child's output through, the
//   pop-up's own beginning and end are resident_passthrough's.
#include <string_view>

#include "host/key_decoder.h"
#include "host/residence.h"

namespace host {

// False when the terminal cannot show the pop-up.
bool beginPopup(Residence& r);
void endPopup(Residence& r);

// A mouse report during the pop-up, where the machine's screen is the window: cells outside
// it count as its nearest edge, so that a release outside still ends the click.
void deliverMouseInWindow(platform::Pc& pc, const MouseReport& report, const MachineWindow& window);

// The child's pseudo-terminal and the pane take the terminal's new size.
void applySize(Residence& r, int rows, int cols);

// Mouse reports for the pop-up under /MOUSE.
inline constexpr std::string_view kPopupMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kPopupMouseOff = "\x1b[?1006l\x1b[?1000l";

}  // namespace host
