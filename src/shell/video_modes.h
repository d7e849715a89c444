#pragma once
// Taking the screen over for a pop-up and giving it back: the video mode at entry decides
// where the text screen is (B800h colour, B000h monochrome and Hercules), a CGA graphics
// screen is switched to a text mode, a Hercules graphics screen to text, and both get their
// graphics back on leaving.
//
// Invariants:
// - enterPopupScreen returns 0 with nothing on screen or in the BIOS data touched (and
//   inPopup clear), or 1 with inPopup set; leavePopupScreen follows only a 1.
// - Modes are programmed through the CRT controller and the mode and colour ports from the
//   video parameter table behind INT 1Dh, never through the BIOS mode set, so video memory
//   (and the graphics kept there) survives the switch.
#include <cstdint>

namespace shell {

struct Shell;

inline constexpr uint16_t kColourCursorShape = 0x0607;
inline constexpr uint16_t kMonochromeCursorShape = 0x0B0C;

// 1: the screen is usable as an 80-column text screen; 0: the pop-up must end at once.
int enterPopupScreen(Shell& shell);
void leavePopupScreen(Shell& shell);

// CGA modes 4 to 6 to text (mode 3 or 2) and back; video memory is left as it is.
void switchCgaGraphicsToText(Shell& shell);
void restoreCgaGraphicsMode(Shell& shell);
// Programs BIOS mode `mode` (0 to 7) with the signal left off; inPopup decides whether the
// pop-up's settings are put in or the application's are put back.
void programVideoMode(Shell& shell, uint8_t mode);

}  // namespace shell
