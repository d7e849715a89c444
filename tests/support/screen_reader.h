#pragma once
// Reads the text screen where the shell draws it: the characters and attributes of the cells
// of one 80 x 25 page of video memory, as the tests look at them.
//
// Invariants:
// - A page is read through the machine's memory only; nothing here changes the screen.
// - Cells are two bytes, character then attribute, 80 to a row, from the page's offset on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/screen.h"

namespace support {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenCells = 80 * 25;

struct ScreenPage {
  uint16_t segment = 0xB800;
  uint16_t offset = 0;
};

// The page the shell draws on.
inline ScreenPage pageOf(const shell::VideoState& video) {
  return {video.videoSegment, video.pageOffset};
}

inline uint16_t cellOffset(ScreenPage page, int row, int col) {
  return static_cast<uint16_t>(page.offset + 2 * (row * kScreenColumns + col));
}

inline uint8_t charAt(const platform::Machine& m, ScreenPage page, int row, int col) {
  return m.read8(page.segment, cellOffset(page, row, col));
}

inline uint8_t attrAt(const platform::Machine& m, ScreenPage page, int row, int col) {
  return m.read8(page.segment, static_cast<uint16_t>(cellOffset(page, row, col) + 1));
}

// count characters of row from column col on, as CP437 bytes.
inline std::string rowText(const platform::Machine& m, ScreenPage page, int row, int col,
                           int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(charAt(m, page, row, col + i));
  return text;
}

// The whole page as video memory holds it: 4000 bytes.
inline std::vector<uint8_t> screenBytes(const platform::Machine& m, ScreenPage page) {
  std::vector<uint8_t> bytes(2 * kScreenCells);
  for (int i = 0; i < 2 * kScreenCells; ++i)
    bytes[i] = m.read8(page.segment, static_cast<uint16_t>(page.offset + i));
  return bytes;
}

}  // namespace support
