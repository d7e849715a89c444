/*
 * Builds the same fixed screen on each call, from back to front: shade and box lines go down
 * first, then labels and text replace some of those cells. The order of the writes therefore
 * matters.
 */
#pragma once
// An 80 x 25 frame shaped like a calculator's Face (shade band, four rows of ten key boxes,
// upper labels 06h, lower labels 03h, the rest 07h), for the renderer tests and benchmarks.
#include <cstring>

#include "host/screen_renderer.h"

namespace host::testing {

// Text is cut at the right edge, but the row and the starting column are not checked and must lie
// in the frame.
inline void putText(Frame& f, int row, int column, const char* text, uint8_t attr) {
  for (size_t i = 0; text[i] != 0 && column + static_cast<int>(i) < f.columns; ++i)
    f.at(row, column + static_cast<int>(i)) = {static_cast<uint8_t>(text[i]), attr};
}

inline Frame faceLikeFrame() {
  Frame f;
  resizeFrame(f, 25, 80);
  for (int row = 3; row <= 7; ++row)
    for (int column = 0; column < 80; ++column) f.at(row, column) = {0xB0, 0x07};
  // Cuts the blank display window out of the shade just laid.
  for (int row = 5; row <= 6; ++row)
    for (int column = 9; column <= 43; ++column) f.at(row, column) = {' ', 0x07};
  putText(f, 6, 36, "0.0000", 0x07);
  for (int keyRow = 0; keyRow < 4; ++keyRow) {
    // Each key row takes three box lines and a shade line. The last starts at 20 and its shade is
    // row 23, leaving row 24 for the help text.
    const int top = 8 + 4 * keyRow;
    for (int column = 0; column < 80; ++column) f.at(top + 3, column) = {0xB1, 0x07};
    for (int box = 0; box < 10; ++box) {
      // The last box starts at column 73 and its right edge is column 79, the screen's last.
      const int left = 8 * box + 1;
      f.at(top, left) = {0xDA, 0x07};
      f.at(top, left + 6) = {0xBF, 0x07};
      f.at(top + 2, left) = {0xC0, 0x07};
      f.at(top + 2, left + 6) = {0xD9, 0x07};
      f.at(top + 1, left) = {0xB3, 0x07};
      f.at(top + 1, left + 6) = {0xB3, 0x07};
      for (int c = left + 1; c < left + 6; ++c) {
        f.at(top, c) = {0xC4, 0x06};
        f.at(top + 2, c) = {0xC4, 0x03};
      }
      putText(f, top, left + 1, "SHL", 0x06);
      putText(f, top + 1, left + 1, " AND ", 0x07);
      putText(f, top + 2, left + 1, "ROR", 0x03);
      f.at(top + 1, left - 1) = {static_cast<uint8_t>('A' + keyRow * 10 + box), 0x07};
    }
  }
  putText(f, 24, 67, "F1 for Help", 0x07);
  f.cursorRow = 6;
  f.cursorColumn = 12;
  return f;
}

}  // namespace host::testing
