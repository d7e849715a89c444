#pragma once
// xterm's 256-colour palette: the 16 ANSI colours as xterm shows them, a 6 x 6 x 6 colour
// cube (levels 0, 95, 135, 175, 215, 255) and 24 greys (8 to 238 in steps of 10).
//
// Invariants:
// - xtermRgb is defined for indices 0..255.
// - nearestXtermIndex picks the smallest squared RGB distance; of equals, the lowest index.
// - Both are constexpr, so tables of fixed colours are worked out by the compiler.
namespace host {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

inline constexpr Rgb kXtermAnsi16[16] = {
    {0, 0, 0},     {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238}, {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {92, 92, 255}, {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

inline constexpr int kXtermCubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr Rgb xtermRgb(int index) {
  if (index < 16) return kXtermAnsi16[index];
  if (index >= 232) {
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  const int cube = index - 16;
  return {kXtermCubeLevels[cube / 36], kXtermCubeLevels[(cube / 6) % 6],
          kXtermCubeLevels[cube % 6]};
}

constexpr int xtermDistance(Rgb a, Rgb b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

// The palette entry in [first, last) nearest to rgb.
constexpr int nearestXtermIndex(Rgb rgb, int first, int last) {
  int best = first;
  int bestDistance = xtermDistance(xtermRgb(first), rgb);
  for (int i = first + 1; i < last; ++i) {
    const int d = xtermDistance(xtermRgb(i), rgb);
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace host
