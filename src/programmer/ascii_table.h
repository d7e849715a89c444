#pragma once
// The ASCII table window: the 256 codes of the PC character set with their decimal and
// hexadecimal values, 38 codes a page in two blocks of 19 rows, at the right edge of the
// screen. A modal view: while it is shown it reads the keyboard service itself (no prefix,
// no key queue) and no calculator state changes.
//
// Invariants:
// - The window image is 25 rows by 26 columns, character plane then attribute plane, shown
//   by exchanging it with screen rows 0-24, columns 54-79; while shown its buffer holds what
//   lay under it. It is registered as the calculator's own window, so that the monochrome
//   adaptation turns its 03h attributes into 07h.
// - Border, dividers and the bottom line have attribute 03h, everything else 07h; pages are
//   drawn into the shown window with attribute 0, keeping those colours.
// - A page starts at a multiple of 38 from 0 to 228; codes above 255 on the last page are
//   blank rows.
#include <cstdint>

#include "shell/shell.h"

namespace programmer {

inline constexpr shell::WindowPlace kAsciiWindowPlace{0, 54, 24, 79};
inline constexpr int kAsciiImageSize = 2 * kAsciiWindowPlace.rows() * kAsciiWindowPlace.columns();
inline constexpr int kAsciiCodesPerPage = 38;
inline constexpr int kAsciiLastPageStart = 228;

struct AsciiTableWindow {
  uint8_t image[kAsciiImageSize] = {};
};

// At start-up: draws the window image and registers it with the shell's windows.
void installAsciiTable(shell::Shell& shell, AsciiTableWindow& window);

// F8: shows the table from its first page; PgDn, PgUp, Home and End turn the pages (PgDn
// after the last page gives the first, PgUp before the first the last), Esc removes the
// window; every other key is ignored.
void showAsciiTable(shell::Shell& shell);

}  // namespace programmer
