/*
 * Maps palette indices to RGB and searches a range of them for the closest match by squared
 * distance.
 */
#include "host/xterm_palette.h"

namespace host {
namespace {

constexpr Rgb kAnsi16[16] = {
    {0, 0, 0},     {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238}, {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {92, 92, 255}, {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

int distance(Rgb a, Rgb b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

Rgb xtermRgb(int index) {
  if (index < 16) return kAnsi16[index];
  if (index >= 232) {
    // Index 232 gives 8 and 255 gives 238.
    const int level = 8 + 10 * (index - 232);
    return {level, level, level};
  }
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  // The offset is read as three base-6 digits, red first: 110 gives 94, digits 2, 3, 4, so {135,
  // 175, 215}.
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[(cube / 6) % 6], kLevels[cube % 6]};
}

int nearestXtermIndex(Rgb rgb, int first, int last) {
  int best = first;
  int bestDistance = distance(xtermRgb(first), rgb);
  for (int i = first + 1; i < last; ++i) {
    const int d = distance(xtermRgb(i), rgb);
    // The strict comparison keeps the earlier index on a tie.
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

}  // namespace host
