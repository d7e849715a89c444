#pragma once
// Drawing into a ScreenImage buffer, off screen: the Face and the window images are built
// here once and afterwards only exchanged with the screen. Characters are CP437 bytes.
//
// Invariants:
// - A cell (row, col) of an image of R x C cells has its character at data[row*C + col] and
//   its attribute at data[R*C + row*C + col].
// - Nothing is written outside the image: text is cut at the end of its row.
#include <cstdint>

#include "shell/screen.h"

namespace shell {

// The CP437 characters the shell draws with.
namespace cp437 {
inline constexpr uint8_t kLightShade = 0xB0;
inline constexpr uint8_t kMediumShade = 0xB1;
inline constexpr uint8_t kVertical = 0xB3;
inline constexpr uint8_t kHorizontal = 0xC4;
inline constexpr uint8_t kTopLeft = 0xDA;
inline constexpr uint8_t kTopRight = 0xBF;
inline constexpr uint8_t kBottomLeft = 0xC0;
inline constexpr uint8_t kBottomRight = 0xD9;
inline constexpr uint8_t kDoubleVertical = 0xBA;
inline constexpr uint8_t kDoubleHorizontal = 0xCD;
inline constexpr uint8_t kDoubleTopLeft = 0xC9;
inline constexpr uint8_t kDoubleTopRight = 0xBB;
inline constexpr uint8_t kDoubleBottomLeft = 0xC8;
inline constexpr uint8_t kDoubleBottomRight = 0xBC;
inline constexpr uint8_t kDoubleTeeRight = 0xCC;  // the left end of a double separator
inline constexpr uint8_t kDoubleTeeLeft = 0xB9;   // its right end
}  // namespace cp437

inline uint8_t& imageChar(ScreenImage image, int row, int col) {
  return image.data[row * image.columns + col];
}

inline uint8_t& imageAttr(ScreenImage image, int row, int col) {
  return image.data[image.rows * image.columns + row * image.columns + col];
}

// Writes text from (row, col) on, cut at the end of the row; attr 0 keeps the attributes.
void putImageText(ScreenImage image, const char* text, int row, int col, uint8_t attr);

// Fills rows top..bottom, columns left..right (inclusive) with one character and attribute.
void fillImage(ScreenImage image, int top, int left, int bottom, int right, uint8_t ch,
               uint8_t attr);

// Sets the attribute of count cells from (row, col) on.
void setImageAttrs(ScreenImage image, int row, int col, int count, uint8_t attr);

enum class BoxLine { single, doubled };

// Draws the border of a box over rows top..bottom, columns left..right; the inside is kept.
void drawImageBox(ScreenImage image, int top, int left, int bottom, int right, BoxLine line,
                  uint8_t attr);

}  // namespace shell
