/*
 * Draws a grid of character cells, with an optional PC screen laid over it, by sending the
 * terminal only what changed. For each row that may differ, wantedRow composes the cells to show
 * and drawRow compares them with r.shown, the record of what the terminal holds, writing the
 * differing ones and updating the record. The cursor position, pen and cursor visibility are
 * remembered too, so that needless sequences are left out. Whatever changes the terminal by
 * another route must therefore be followed by requestGridRedraw or adoptShownGrid.
 */
#include "host/grid_renderer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/cp437.h"
#include "host/xterm_palette.h"
#include "platform/utf8.h"

namespace host {
namespace {

constexpr size_t kOutputCapacity = 256 * 1024;

void appendNumber(std::string& out, int n) {
  // Twelve bytes hold the longest int, -2147483648, and its terminator.
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", n);
  out.append(digits, static_cast<size_t>(length));
}

// One of the 16 ANSI colours at the terminal's depth; the bright half is bold on eight-colour
// terminals.
void appendAnsi16(std::string& out, ColorDepth depth, int index, bool background) {
  if (depth == ColorDepth::mono) return;
  const int base = background ? 40 : 30;
  out += ';';
  // Colour 1 gives 31 as foreground and 41 as background. Bright colour 9 gives 31;1 on
  // eight-colour terminals and 91 on deeper ones.
  if (index < 8) return appendNumber(out, base + index);
  if (depth == ColorDepth::colors8) {
    appendNumber(out, base + index - 8);
    // Bold would alter the text and not the background, so a bright background falls back to its
    // plain colour here.
    if (!background) out += ";1";
    return;
  }
  appendNumber(out, base + 60 + index - 8);
}

int paletteSize(ColorDepth depth) {
  return depth == ColorDepth::colors8 ? 8 : 16;
}

void appendColor(std::string& out, ColorDepth depth, const CellColor& color, bool background) {
  const bool wide = depth == ColorDepth::colors256 || depth == ColorDepth::direct;
  switch (color.kind) {
    case ColorKind::terminalDefault:
      // appendSgr begins with a reset, so the default colours are already in force.
      return;
    case ColorKind::indexed:
      // The first 16 colours use the short ANSI codes at every depth but mono, where appendAnsi16
      // adds nothing.
      if (color.index < 16) return appendAnsi16(out, depth, color.index, background);
      if (wide) {
        out += background ? ";48;5;" : ";38;5;";
        return appendNumber(out, color.index);
      }
      return appendAnsi16(
          out, depth, nearestXtermIndex(xtermRgb(color.index), 0, paletteSize(depth)), background);
    case ColorKind::rgb: {
      const Rgb rgb{color.red, color.green, color.blue};
      if (depth == ColorDepth::direct) {
        out += background ? ";48;2;" : ";38;2;";
        appendNumber(out, rgb.red);
        out += ';';
        appendNumber(out, rgb.green);
        out += ';';
        return appendNumber(out, rgb.blue);
      }
      if (depth == ColorDepth::colors256) {
        out += background ? ";48;5;" : ";38;5;";
        // The search starts at 16 because terminals commonly let users redefine the first 16
        // colours, so their real values are not known.
        return appendNumber(out, nearestXtermIndex(rgb, 16, 256));
      }
      return appendAnsi16(out, depth, nearestXtermIndex(rgb, 0, paletteSize(depth)), background);
    }
  }
}

// Builds a complete attribute sequence: the leading 0 clears whatever was set before, so the
// result never depends on the previous pen. Bold text in colour 1 gives ESC[0;1;31m.
void appendSgr(std::string& out, ColorDepth depth, const CellAttr& attr) {
  out += "\x1b[0";
  if (attr.flags & kAttrBold) out += ";1";
  if (attr.flags & kAttrItalic) out += ";3";
  // One underline style is sent at most: curly wins over double, and double over single.
  if (attr.flags & kAttrUnderlineCurly) {
    out += ";4:3";
  } else if (attr.flags & kAttrUnderlineDouble) {
    out += ";4:2";
  } else if (attr.flags & kAttrUnderline) {
    out += ";4";
  }
  if (attr.flags & kAttrBlink) out += ";5";
  if (attr.flags & kAttrReverse) out += ";7";
  if (attr.flags & kAttrStrike) out += ";9";
  appendColor(out, depth, attr.fg, false);
  appendColor(out, depth, attr.bg, true);
  out += 'm';
}

void putUtf8(OutputBuffer& out, char32_t c) {
  char bytes[4];
  put(out, {bytes, platform::encodeUtf8(c, bytes)});
}

// ---- the cells a frame wants ----

bool covers(const PcOverlay& overlay, int row, int col) {
  return overlay.frame != nullptr && row >= overlay.top &&
         row < overlay.top + overlay.frame->rows && col >= overlay.left &&
         col < overlay.left + overlay.frame->columns;
}

bool coversRow(const PcOverlay& overlay, int row) {
  return overlay.frame != nullptr && row >= overlay.top && row < overlay.top + overlay.frame->rows;
}

// The caller must have checked covers first, since the frame is dereferenced and the position is
// taken relative to the overlay's corner. chars holds a CP437 code here, not a Unicode character.
ShownCell pcCell(const PcOverlay& overlay, int row, int col) {
  const Frame& frame = *overlay.frame;
  const Cell cell = frame.at(row - overlay.top, col - overlay.left);
  ShownCell shown;
  shown.chars = {cell.ch};
  // Model and attribute form one index into the pcStyles tables: model 1 with attribute 07h gives
  // 263.
  shown.pcStyle = static_cast<int16_t>(static_cast<int>(frame.model) * 256 + cell.attr);
  return shown;
}

// A grid cell as the terminal is to show it; the terminal applies a reverse screen itself when
// it was given the application's own bytes.
ShownCell gridCell(const CellGrid& grid, int row, int col, bool exactCells) {
  const GridCell& cell = grid.cell(row, col);
  ShownCell shown;
  shown.chars = cell.chars;
  shown.attr = cell.attr;
  // The flag is flipped, not set, so a reversed cell on a reversed screen comes out normal.
  if (grid.reverseVideo() && !exactCells) shown.attr.flags ^= kAttrReverse;
  shown.width = cell.width;
  return shown;
}

ShownCell blankLike(const ShownCell& cell) {
  ShownCell blank;
  blank.attr = cell.attr;
  return blank;
}

// A negative pcStyle marks a grid cell; overlay cells carry a style index from 0 up.
bool isGridCell(const ShownCell& cell) {
  return cell.pcStyle < 0;
}

// The row as the terminal should show it, wide characters kept only whole.
void wantedRow(GridRenderer& r, const CellGrid& grid, const PcOverlay& overlay, int row) {
  std::vector<ShownCell>& wanted = r.wanted;
  for (int col = 0; col < r.cols; ++col) {
    if (covers(overlay, row, col)) {
      wanted[col] = pcCell(overlay, row, col);
    } else if (row < grid.rows() && col < grid.cols()) {
      wanted[col] = gridCell(grid, row, col, r.exactCells);
    } else {
      wanted[col] = ShownCell{};
    }
  }
  // A second pass is needed because a cell can be judged only once its neighbours are known. If a
  // wide character sits in columns 4 and 5 and the overlay begins at 5, its lead in column 4
  // becomes a blank in the same colours; a tail whose lead is covered is treated likewise.
  for (int col = 0; col < r.cols; ++col) {
    ShownCell& cell = wanted[col];
    if (!isGridCell(cell)) continue;
    // The column test comes first, so the cell after the last column is never read.
    const bool leadAlone = cell.width == 2 && (col + 1 >= r.cols || !isGridCell(wanted[col + 1]) ||
                                               wanted[col + 1].width != 0);
    const bool tailAlone = cell.width == 0 && (col == 0 || wanted[col - 1].width != 2);
    if (leadAlone || tailAlone) cell = blankLike(cell);
  }
}

// ---- drawing ----

void moveCursor(GridRenderer& r, int row, int col) {
  // A recorded position of -1 matches no real cell, so it forces the move to be sent.
  if (r.cursorRow == row && r.cursorCol == col) return;
  char move[32];
  const size_t n = formatCursorAddress(r.caps, row, col, move, sizeof move);
  put(r.out, {move, n});
  r.cursorRow = row;
  r.cursorCol = col;
}

void setPen(GridRenderer& r, const ShownCell& cell) {
  if (!isGridCell(cell)) {
    if (r.penKnown && r.penPcStyle == cell.pcStyle) return;
    put(r.out, r.pcStyles.sgr[static_cast<size_t>(cell.pcStyle)]);
    r.penPcStyle = cell.pcStyle;
  } else {
    // penPcStyle must be negative as well: after an overlay cell, penAttr still holds an older
    // grid attribute that the terminal no longer has.
    if (r.penKnown && r.penPcStyle < 0 && r.penAttr == cell.attr) return;
    std::string& sgr = r.sgrScratch;
    sgr.clear();
    appendSgr(sgr, r.exactCells ? ColorDepth::direct : r.caps.colorDepth, cell.attr);
    put(r.out, sgr);
    r.penPcStyle = -1;
    r.penAttr = cell.attr;
  }
  r.penKnown = true;
}

void putGlyph(GridRenderer& r, const ShownCell& cell) {
  if (!isGridCell(cell)) {
    const auto style = static_cast<size_t>(cell.pcStyle);
    const auto code = static_cast<uint8_t>(cell.chars[0]);
    put(r.out, r.pcStyles.invisible[style] ? std::string_view(" ") : cp437Utf8(code));
    return;
  }
  if (cell.chars[0] == 0) {
    // An erased cell: erased again (in the pen's colours) where the terminal keeps the two
    // apart, and the cursor moved on past it.
    return put(r.out, r.exactCells ? std::string_view("\x1b[X\x1b[C") : std::string_view(" "));
  }
  // The first zero ends the character list of the cell, which may hold several code points drawn
  // together.
  for (const char32_t c : cell.chars) {
    if (c == 0) break;
    putUtf8(r.out, c);
  }
}

void drawRow(GridRenderer& r, int row) {
  ShownCell* shown = r.shown.data() + static_cast<size_t>(row) * r.cols;
  const std::vector<ShownCell>& wanted = r.wanted;
  for (int col = 0; col < r.cols;) {
    const ShownCell& cell = wanted[col];
    if (cell.width == 0) {  // the tail of a wide character, drawn with its lead
      ++col;
      continue;
    }
    const int span = cell.width == 2 ? 2 : 1;
    // The tail is compared too, because a change there alone still requires the whole wide
    // character to be drawn again from its lead.
    const bool differs = cell != shown[col] || (span == 2 && wanted[col + 1] != shown[col + 1]);
    if (differs) {
      moveCursor(r, row, col);
      setPen(r, cell);
      putGlyph(r, cell);
      shown[col] = cell;
      if (span == 2) shown[col + 1] = wanted[col + 1];
      // Records where the terminal's cursor went by itself: after a wide character in column 4 it
      // stands at 6, so a change in column 6 needs no move.
      r.cursorCol = col + span;
      // After the last column the terminal waits to wrap: its cursor is not to be relied on.
      if (r.cursorCol >= r.cols) r.cursorRow = -1;
    }
    col += span;
  }
}

void clearTerminal(GridRenderer& r) {
  // The attributes are reset first so that the erase uses the default colours. The cursor is then
  // marked unknown, which makes moveCursor really send the move home that the erase has to start
  // from.
  put(r.out, r.caps.sgr0);
  r.penKnown = false;
  r.cursorRow = r.cursorCol = -1;
  moveCursor(r, 0, 0);
  put(r.out, r.caps.ed);
  // The record must match the emptied screen, or drawRow would skip cells whose old content has
  // just been erased.
  std::fill(r.shown.begin(), r.shown.end(), ShownCell{});
}

bool overlayMoved(const GridRenderer& r, const PcOverlay& overlay) {
  const bool present = overlay.frame != nullptr;
  if (present != r.overlayShown) return true;
  return present && (overlay.top != r.lastOverlay.top || overlay.left != r.lastOverlay.left);
}

// While an overlay is present its own cursor replaces the grid's. cursorShown is 1 for shown, 0
// for hidden and -1 for unknown; unknown makes the next frame send the visibility again.
void placeCursor(GridRenderer& r, const CellGrid& grid, const PcOverlay& overlay) {
  int row = grid.cursor().row;
  int col = grid.cursor().col;
  bool visible = grid.cursor().visible;
  if (overlay.frame != nullptr) {
    row = overlay.top + overlay.frame->cursorRow;
    col = overlay.left + overlay.frame->cursorColumn;
    visible = overlay.frame->cursorVisible && covers(overlay, row, col);
  }
  visible = visible && row >= 0 && row < r.rows && col >= 0 && col < r.cols;
  if (!visible) {
    if (r.cursorShown != 0) put(r.out, r.caps.civis);
    r.cursorShown = 0;
    return;
  }
  moveCursor(r, row, col);
  if (r.cursorShown != 1) put(r.out, r.caps.cnorm);
  r.cursorShown = 1;
}

}  // namespace

void initGridRenderer(GridRenderer& r, int fd, const TerminalCaps& caps, int rows, int cols) {
  r.caps = caps;
  makeOutput(r.out, fd, kOutputCapacity);
  setRendererStyles(r.pcStyles, caps);
  // Comes last because it sizes the cell records and requests the redraw that makes the first
  // frame clear the terminal.
  resizeGridRenderer(r, rows, cols);
}

void resizeGridRenderer(GridRenderer& r, int rows, int cols) {
  // At least one row and one column are kept, so a reported size of 0 still leaves usable buffers.
  r.rows = std::max(rows, 1);
  r.cols = std::max(cols, 1);
  r.shown.assign(static_cast<size_t>(r.rows) * r.cols, ShownCell{});
  r.wanted.assign(static_cast<size_t>(r.cols), ShownCell{});
  requestGridRedraw(r);
}

// Only sets flags; the clearing and drawing happen in the next renderGrid.
void requestGridRedraw(GridRenderer& r) {
  r.redrawPending = true;
  r.cursorShown = -1;
}

void ringGridBell(GridRenderer& r) {
  // Several rings before a frame come out as a single bell.
  r.bellPending = true;
}

// The bytes share the frames' buffer and so keep their order with them. The pen, cursor and cell
// records are not updated.
void writeGridRaw(GridRenderer& r, std::string_view bytes) {
  put(r.out, bytes);
}

int renderGrid(GridRenderer& r, const CellGrid& grid, const PcOverlay& overlay) {
  // Must be worked out before redrawPending is cleared below. An overlay that appears, moves or
  // goes uncovers grid cells that carry no damage of their own, so every row is compared.
  const bool everyRow = r.redrawPending || overlayMoved(r, overlay);
  if (r.redrawPending) clearTerminal(r);
  r.redrawPending = false;
  for (int row = 0; row < r.rows; ++row) {
    const bool damaged = row < grid.rows() && !grid.rowDamage(row).empty();
    // Overlay rows are compared in each frame, since a PC frame is not asked for damage. The grid
    // is const here, so clearing its damage is left to the caller.
    if (!everyRow && !damaged && !coversRow(overlay, row)) continue;
    wantedRow(r, grid, overlay, row);
    drawRow(r, row);
  }
  placeCursor(r, grid, overlay);
  if (r.bellPending) put(r.out, r.caps.bel);
  r.bellPending = false;
  r.overlayShown = overlay.frame != nullptr;
  // Only the position is kept; the null frame pointer avoids holding on to a frame the caller may
  // free.
  r.lastOverlay = {nullptr, overlay.top, overlay.left};
  flush(r.out);
  return r.out.error;
}

// For a terminal that already shows the grid: fills the record from it without writing anything
// and cancels a pending redraw. Pen and cursor become unknown, so the next frame sends them
// afresh. If the screen does not really match, the differing cells stay wrong until they change or
// a redraw is requested.
void adoptShownGrid(GridRenderer& r, const CellGrid& grid) {
  r.redrawPending = false;
  r.overlayShown = false;
  r.penKnown = false;
  r.cursorRow = r.cursorCol = -1;
  r.cursorShown = -1;
  for (int row = 0; row < r.rows; ++row) {
    for (int col = 0; col < r.cols; ++col) {
      const bool inGrid = row < grid.rows() && col < grid.cols();
      r.shown[static_cast<size_t>(row) * r.cols + col] =
          inGrid ? gridCell(grid, row, col, r.exactCells) : ShownCell{};
    }
  }
}

// Gives the same sequence the renderer uses, reset included, so default attributes yield ESC[0m.
std::string gridAttributeSgr(ColorDepth depth, const CellAttr& attr) {
  std::string sgr;
  appendSgr(sgr, depth, attr);
  return sgr;
}

}  // namespace host
