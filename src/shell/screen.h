#pragma once
// Direct access to the text screen in video memory: stored rectangles (ScreenImage), their
// exchange with the screen, and the character-level primitives every other shell module
// draws with. All access goes through the Machine: far memory, ports and BIOS calls.
//
// Invariants:
// - A ScreenImage of R rows by C columns holds R*C character bytes, then R*C attribute
//   bytes; it is only ever exchanged with the screen, never copied onto it, so the same
//   exchange shows it and puts back what lay under it.
// - Cell writes wait for the horizontal retrace (no snow on CGA); rectangle exchanges
//   switch the video signal off instead.
// - Screen offsets are computed for 80 columns from videoSegment:pageOffset; putText never
//   writes past the end of a row.
#include <cstddef>
#include <cstdint>

namespace shell {

struct Shell;

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr size_t kFullScreenImageSize = 2 * kScreenRows * kScreenColumns;  // 4000

// The BIOS video data the screen module reads and rewrites (segment 0040h).
inline constexpr uint16_t kBiosDataSegment = 0x0040;
inline constexpr uint16_t kBiosVideoMode = 0x49;    // byte
inline constexpr uint16_t kBiosColumns = 0x4A;      // word
inline constexpr uint16_t kBiosPageStart = 0x4E;    // word
inline constexpr uint16_t kBiosCursorShape = 0x60;  // word: start line high, end line low
inline constexpr uint16_t kBiosCrtcBase = 0x63;     // word: 3B4h or 3D4h
inline constexpr uint16_t kBiosModeSelect = 0x65;   // byte: last value of the mode port
inline constexpr uint16_t kBiosPalette = 0x66;      // byte: last value of the colour port
inline constexpr int kBiosVideoDataSize = 30;       // 0040:0049 .. 0040:0066

// A stored rectangle; data points at 2*rows*columns bytes owned by the caller.
struct ScreenImage {
  uint8_t* data;
  int rows;
  int columns;
};

// The one set of video state, owned by the screen module.
struct VideoState {
  bool inPopup = false;
  uint16_t videoSegment = 0xB800;
  int columns = 80;
  int page = 0;
  uint16_t pageOffset = 0;
  uint8_t mode = 3;
  int cursorRow = 0;
  int cursorCol = 0;
  uint16_t savedCursor = 0;  // row in the low byte, column in the high byte
  uint16_t savedCursorShape = 0;
  bool modeSwitched = false;
  int herculesState = 0;         // 0 none, 1 graphics page 0 showing, 2 page 1 showing
  bool herculesPresent = false;  // set by detectHerculesCard, which planted the markers
  uint8_t savedVideoData[kBiosVideoDataSize] = {};
  uint8_t savedPalette = 0;
  bool graphicsCooperation = false;  // kept by the resident kernel
  bool redrawPending = false;
};

void swapScreenRect(Shell& shell, ScreenImage image, int top, int left, int bottom, int right);
void putText(Shell& shell, const char* text, int row, int col, uint8_t attr);
void putChar(Shell& shell, char ch);
void setCursor(Shell& shell, int row, int col);
void invertCells(Shell& shell, int row, int col, int count);

// The adapter's CRT controller index port (the word at 0040:0063).
uint16_t crtcBase(const Shell& shell);
// Blank and show the picture through the mode-select port (CRTC base + 4), using the BIOS
// mode-select byte.
void videoSignalOff(Shell& shell);
void videoSignalOn(Shell& shell);

}  // namespace shell
