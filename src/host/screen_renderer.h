#pragma once
// Draws frames of PC text cells (CP437 character + attribute byte) on the user's terminal and
// writes, for each new frame, only the cells that differ from the frame drawn before.
//
// Invariants:
// - `shown` is exactly what the terminal displays inside the frame's rectangle (top left of the
//   terminal); after a full redraw the terminal outside it is blank.
// - An attribute is turned into SGR once, when the renderer is set up, for each of the three
//   ways a PC reads it (colour with blinking, colour with bright backgrounds, monochrome) at
//   the terminal's colour depth; drawing only compares and copies those strings.
// - The terminal's pen (its current SGR) and cursor are tracked, so a run of changed cells
//   costs one cursor move, one SGR only where the attribute changes, and the glyphs.
// - One frame is one write(2) call unless it exceeds the output buffer (a full redraw of a
//   very large terminal); nothing is written when nothing changed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/output_buffer.h"
#include "host/terminfo.h"

namespace platform {
class Machine;
}

namespace host {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// How the attribute byte is read: bit 7 blinks (CGA default), bit 7 brightens the background
// (CGA with blinking switched off), or the monochrome adapter's intensity/underline/reverse.
enum class AttributeModel { colourBlink, colourBrightBackground, monochrome };

struct Frame {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;  // rows * columns, row by row
  AttributeModel model = AttributeModel::colourBlink;
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;

  Cell& at(int row, int column) { return cells[static_cast<size_t>(row * columns + column)]; }
  const Cell& at(int row, int column) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
};

void resizeFrame(Frame& frame, int rows, int columns);

// Reads the machine's text screen: mode, columns, page start, cursor and cursor shape from the
// BIOS data area (0040:0049 on), the cells from B000h (mode 7) or B800h.
void readMachineFrame(const platform::Machine& machine, Frame& frame);

struct ScreenRenderer {
  TerminalCaps caps;
  int terminalRows = 25;
  int terminalColumns = 80;
  Frame shown;
  bool redrawPending = true;
  std::array<std::string, 3 * 256> sgr;   // per AttributeModel, per attribute
  std::array<bool, 3 * 256> invisible{};  // monochrome attributes that show nothing
  int pen = -1;                           // index into sgr of the terminal's SGR; -1 unknown
  int cursorRow = -1;                     // the terminal's cursor; -1 unknown
  int cursorColumn = -1;
  int cursorShown = -1;  // -1 unknown, 0 hidden, 1 shown
  bool bellPending = false;
  OutputBuffer out;
};

void initRenderer(ScreenRenderer& renderer, int fd, const TerminalCaps& caps, int terminalRows,
                  int terminalColumns);
// Only the terminal's capabilities and the SGR and invisible tables, for a renderer whose
// tables alone are used (it draws nothing and has no output buffer).
void setRendererStyles(ScreenRenderer& renderer, const TerminalCaps& caps);
// A new terminal size: the next frame is drawn whole.
void resizeRenderer(ScreenRenderer& renderer, int terminalRows, int terminalColumns);
void requestFullRedraw(ScreenRenderer& renderer);
// The speaker beeped: the terminal's bell goes out with the next frame.
void ringBell(ScreenRenderer& renderer);
// Draws frame; returns 0 or the errno of a failed write.
int renderFrame(ScreenRenderer& renderer, const Frame& frame);

// The CGA colour c (0-15) as 24-bit RGB, and the SGR parameters of an attribute; exposed for
// the tests and the benchmarks.
uint32_t cgaRgb(int colour);
std::string attributeSgr(const TerminalCaps& caps, AttributeModel model, uint8_t attr);

}  // namespace host
