#pragma once
// Draws the hosted application's screen (a CellGrid) on the user's terminal, and during a
// pop-up the machine's text screen laid over the window of it that holds the application's
// cursor, with the rest of the application's screen visible around it. Only cells that differ
// from what the terminal shows are written.
//
// Invariants:
// - `shown` is what the terminal displays, cell by cell, over the whole terminal; cells the
//   grid does not reach (a grid smaller than the terminal) are shown blank.
// - A frame looks at the rows the grid marked damaged and the rows the overlay covers; at
//   every row after a redraw request, a resize, or a change of the overlay's place. The
//   caller clears the grid's damage after a frame.
// - Grid cells get ANSI SGR from their attributes at the terminal's colour depth (256-colour
//   and RGB colours are brought to the nearest colour the terminal has); overlay cells get the
//   SGR strings the machine's screen renderer uses for PC attributes, so the Face looks the
//   same in either front end. With exactCells, grid cells are written as the application
//   wrote them instead (colours as given, all attributes the grid holds).
// - A wide character is written only where both of its cells are the grid's to show; a half
//   that lost its other half to the edge or to the overlay is drawn as a blank.
// - The terminal's pen and cursor are tracked, so unchanged attributes and a cursor already
//   in place cost nothing; a frame is one write(2) unless it exceeds the output buffer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/cell_grid.h"
#include "host/screen_renderer.h"
#include "host/terminfo.h"

namespace host {

// The machine's screen laid over the grid at (top, left) of the terminal.
struct PcOverlay {
  const Frame* frame = nullptr;  // nullptr: no overlay
  int top = 0;
  int left = 0;
};

// One terminal cell as drawn: a grid cell (pcStyle < 0), or a PC cell whose CP437 code is
// chars[0] and whose attribute is pcStyle (AttributeModel * 256 + attribute).
struct ShownCell {
  std::array<char32_t, kCellChars> chars = {};  // none: an erased cell
  CellAttr attr;
  int16_t pcStyle = -1;
  uint8_t width = 1;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct GridRenderer {
  TerminalCaps caps;
  int rows = 0;  // the terminal's size
  int cols = 0;
  std::vector<ShownCell> shown;  // rows * cols
  bool redrawPending = true;
  PcOverlay lastOverlay;  // where the last frame's overlay was (frame pointer unused)
  bool overlayShown = false;
  ScreenRenderer pcStyles;        // its SGR table and invisible flags for PC attributes
  std::vector<ShownCell> wanted;  // one row being drawn
  std::string sgrScratch;
  // The terminal's state: pen (pcStyle >= 0, or the grid attribute penAttr), cursor.
  bool penKnown = false;
  int16_t penPcStyle = -1;
  CellAttr penAttr;
  int cursorRow = -1;
  int cursorCol = -1;
  int cursorShown = -1;  // -1 unknown, 0 hidden, 1 shown
  bool bellPending = false;
  // Grid cells are written as the application wrote them (colours as given, a reverse screen
  // left to the terminal): the terminal has had the application's own bytes.
  bool exactCells = false;
  OutputBuffer out;
};

void initGridRenderer(GridRenderer& renderer, int fd, const TerminalCaps& caps, int rows, int cols);
// A new terminal size: the next frame is drawn whole.
void resizeGridRenderer(GridRenderer& renderer, int rows, int cols);
void requestGridRedraw(GridRenderer& renderer);
void ringGridBell(GridRenderer& renderer);
// Writes sequences of the caller's own (terminal modes) in order with the frames.
void writeGridRaw(GridRenderer& renderer, std::string_view bytes);

// The terminal shows the grid as it stands (it had the bytes the grid was made of); the pen,
// the cursor and its visibility are not known.
void adoptShownGrid(GridRenderer& renderer, const CellGrid& grid);

// Draws the grid, with the overlay when it has a frame; returns 0 or the errno of a failed
// write.
int renderGrid(GridRenderer& renderer, const CellGrid& grid, const PcOverlay& overlay);

// The SGR sequence for a grid cell's attributes at the terminal's colour depth; exposed for
// the tests.
std::string gridAttributeSgr(ColorDepth depth, const CellAttr& attr);

}  // namespace host
