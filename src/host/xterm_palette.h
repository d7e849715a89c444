#pragma once
// xterm's 256-colour palette: the 16 ANSI colours as xterm shows them, a 6 x 6 x 6 colour
// cube (levels 0, 95, 135, 175, 215, 255) and 24 greys (8 to 238 in steps of 10).
//
// Invariants:
// - xtermRgb is defined for indices 0..255.
// - nearestXtermIndex picks the smallest squared RGB distance; of equals, the lowest index.
namespace host {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

Rgb xtermRgb(int index);

// The palette entry in [first, last) nearest to rgb.
int nearestXtermIndex(Rgb rgb, int first, int last);

}  // namespace host
