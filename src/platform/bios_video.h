#pragma once
// The video BIOS: INT 10h functions 00h (set mode), 01h (cursor shape), 02h (set cursor),
// 03h (get cursor) and 0Fh (get mode), the video parameter table behind INT 1Dh, and the
// video fields of the BIOS data area (0040:0049 to 0040:0066).
//
// Invariants:
// - A mode set programs the adapter only through its ports and takes the CRTC values from
//   the table the INT 1Dh vector points at, so a program that replaces the table is obeyed.
// - CGA accepts modes 0-6, MDA and Hercules mode 7; a mode the adapter cannot show is ignored
//   and changes nothing. A mode set clears the video memory of the mode (text cells to blank
//   on attribute 07h, graphics to 0): 16 KiB on CGA, the 4 KiB text page on monochrome
//   cards, so data a program keeps above 4 KiB of the Hercules memory survives.
// - The hardware cursor is programmed only for the active page of a text mode.
// - Other functions return the registers unchanged.
#include <cstdint>

#include "platform/machine.h"
#include "platform/video.h"

namespace platform {

inline constexpr uint16_t kColourCursorShape = 0x0607;
inline constexpr uint16_t kMonochromeCursorShape = 0x0B0C;

// Installs INT 10h and the INT 1Dh table and sets the boot video mode (3 on CGA, 7 on MDA and
// Hercules).
void installVideoBios(Machine& machine, VideoAdapter& adapter);

}  // namespace platform
