/*
 * Draws text, filled rectangles, attribute runs and box borders into an image buffer that the
 * caller owns. The box routine is built entirely on fillImage, so both follow the same inclusive
 * coordinates. Callers must pass positions inside the image, which the asserts check in debug
 * builds; putImageText alone cuts what runs past the right edge.
 */
#include "shell/image_draw.h"

#include <cassert>

namespace shell {
namespace {

// Used only inside asserts, so it has no caller once NDEBUG removes them.
[[maybe_unused]] bool insideImage(ScreenImage image, int row, int col) {
  return row >= 0 && row < image.rows && col >= 0 && col < image.columns;
}

struct BoxCharacters {
  uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

constexpr BoxCharacters kSingleBox{cp437::kHorizontal, cp437::kVertical,   cp437::kTopLeft,
                                   cp437::kTopRight,   cp437::kBottomLeft, cp437::kBottomRight};
constexpr BoxCharacters kDoubleBox{cp437::kDoubleHorizontal, cp437::kDoubleVertical,
                                   cp437::kDoubleTopLeft,    cp437::kDoubleTopRight,
                                   cp437::kDoubleBottomLeft, cp437::kDoubleBottomRight};

}  // namespace

void putImageText(ScreenImage image, const char* text, int row, int col, uint8_t attr) {
  assert(insideImage(image, row, col) && "text starts inside the image");
  // Text starting at column 78 of an 80-column image writes two characters and drops the rest.
  for (; *text != '\0' && col < image.columns; ++text, ++col) {
    imageChar(image, row, col) = static_cast<uint8_t>(*text);
    // Only here does 0 mean keep; fillImage and setImageAttrs store a 0 like any other attribute.
    if (attr != 0) imageAttr(image, row, col) = attr;
  }
}

void fillImage(ScreenImage image, int top, int left, int bottom, int right, uint8_t ch,
               uint8_t attr) {
  assert(insideImage(image, top, left) && insideImage(image, bottom, right) &&
         "rectangle inside the image");
  for (int row = top; row <= bottom; ++row) {
    for (int col = left; col <= right; ++col) {
      imageChar(image, row, col) = ch;
      imageAttr(image, row, col) = attr;
    }
  }
}

void setImageAttrs(ScreenImage image, int row, int col, int count, uint8_t attr) {
  // Rows lie end to end in the buffer, so a run past the last column would change the start of the
  // next row. A count of 0 changes nothing.
  assert(insideImage(image, row, col) && col + count <= image.columns && "cells inside");
  for (int i = 0; i < count; ++i) imageAttr(image, row, col + i) = attr;
}

void drawImageBox(ScreenImage image, int top, int left, int bottom, int right, BoxLine line,
                  uint8_t attr) {
  assert(insideImage(image, top, left) && insideImage(image, bottom, right) &&
         "box inside the image");
  const BoxCharacters& box = line == BoxLine::single ? kSingleBox : kDoubleBox;
  fillImage(image, top, left + 1, top, right - 1, box.horizontal, attr);
  fillImage(image, bottom, left + 1, bottom, right - 1, box.horizontal, attr);
  // A box of one or two rows has no rows between its borders. For a single row at the bottom of
  // the image, top + 1 would already lie outside and trip the assert in fillImage.
  if (bottom - top > 1) {
    fillImage(image, top + 1, left, bottom - 1, left, box.vertical, attr);
    fillImage(image, top + 1, right, bottom - 1, right, box.vertical, attr);
  }
  fillImage(image, top, left, top, left, box.topLeft, attr);
  fillImage(image, top, right, top, right, box.topRight, attr);
  fillImage(image, bottom, left, bottom, left, box.bottomLeft, attr);
  fillImage(image, bottom, right, bottom, right, box.bottomRight, attr);
}

}  // namespace shell
