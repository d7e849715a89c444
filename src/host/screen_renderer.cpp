/*
 * Turns the PC's text screen into terminal output, sending little more than what changed.
 * readMachineFrame copies video memory, cursor and colour model into a Frame; renderFrame compares
 * it with r.shown, the cells the terminal already has, and draws the difference or the whole. The
 * drawing steps share the pen, the cursor position and r.shown, and must keep them true to the
 * terminal, with -1 for an unknown pen or position. setRendererStyles prepares the escape strings
 * they look up, so it has to run before the first frame.
 */
#include "host/screen_renderer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/cp437.h"
#include "host/xterm_palette.h"
#include "platform/machine.h"

namespace host {
namespace {

constexpr size_t kOutputCapacity = 128 * 1024;  // a worst-case 80 x 25 truecolor frame fits
constexpr int kMaxGapRewrite = 4;               // unchanged cells rewritten instead of a move

constexpr uint32_t kCgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int channel(uint32_t rgb, int shift) {
  return static_cast<int>((rgb >> shift) & 0xFF);
}

// For each CGA colour, the entry of the xterm 256-colour palette (cube and grey ramp) nearest
// to it.
constexpr std::array<int, 16> kCgaNearest256 = [] {
  std::array<int, 16> nearest{};
  for (size_t c = 0; c < nearest.size(); ++c) {
    const uint32_t rgb = kCgaPalette[c];
    // Entries 0 to 15 are left out because users can recolour them in their terminals.
    nearest[c] = nearestXtermIndex({channel(rgb, 16), channel(rgb, 8), channel(rgb, 0)}, 16, 256);
  }
  return nearest;
}();

// CGA colour bits are I R G B (blue lowest); ANSI colour numbers have red lowest.
int ansiColour(int cga) {
  // Bits 0 and 2 change places: CGA 1 (blue) becomes 4, and CGA 6 becomes 3.
  return ((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2);
}

int luminance(int cga) {
  const uint32_t rgb = kCgaPalette[cga];
  // A rough weighting, good only for comparing: 0xAA5500 gives 3 * 170 + 6 * 85 + 0 = 1020.
  return 3 * channel(rgb, 16) + 6 * channel(rgb, 8) + channel(rgb, 0);
}

struct Style {
  int foreground = -1;  // CGA colour, -1: the terminal's default
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;
};

Style monochromeStyle(uint8_t attr) {
  Style s;
  // Bits 3 and 7 are masked out here and in the next test, so 0x08 and 0x80 are invisible too, and
  // 0xF8 is reversed. Of the rest, 0x09 comes out bold and underlined.
  if ((attr & 0x77) == 0) {
    s.invisible = true;
    return s;
  }
  if ((attr & 0x77) == 0x70) {
    s.reverse = true;
    return s;
  }
  s.underline = (attr & 0x07) == 0x01;
  s.bold = (attr & 0x08) != 0;
  return s;
}

// A colour attribute on a terminal without colours: the lighter of the two colours decides
// whether the cell is shown reversed.
Style colourOnMonoTerminal(int foreground, int background) {
  Style s;
  if (foreground == background) {
    s.invisible = true;
    return s;
  }
  // Attribute 0x70 compares 1700 with 0 and is reversed; 0x1F compares 170 with 2550, stays normal
  // and becomes bold.
  s.reverse = luminance(background) > luminance(foreground);
  s.bold = !s.reverse && foreground >= 8;
  return s;
}

Style styleFor(ColorDepth depth, AttributeModel model, uint8_t attr) {
  if (model == AttributeModel::monochrome) return monochromeStyle(attr);
  const int foreground = attr & 0x0F;
  int background = (attr >> 4) & 0x07;
  // Bit 7 brightens the background in this model only: 0xF1 gives background 15 here, but 7 under
  // colourBlink, where the bit leaves no trace in the style.
  if (model == AttributeModel::colourBrightBackground && (attr & 0x80)) background |= 8;
  if (depth == ColorDepth::mono) return colourOnMonoTerminal(foreground, background);
  Style s;
  s.foreground = foreground;
  s.background = background;
  // Eight colours: bold stands in for the bright half of the foregrounds.
  if (depth == ColorDepth::colors8 && foreground >= 8) s.bold = true;
  return s;
}

void appendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

void appendAnsiColour(std::string& out, ColorDepth depth, int colour, bool background) {
  switch (depth) {
    case ColorDepth::mono:
      return;
    case ColorDepth::direct: {
      const uint32_t rgb = kCgaPalette[colour];
      out += background ? ";48;2;" : ";38;2;";
      appendNumber(out, channel(rgb, 16));
      out += ';';
      appendNumber(out, channel(rgb, 8));
      out += ';';
      appendNumber(out, channel(rgb, 0));
      return;
    }
    case ColorDepth::colors256:
      out += background ? ";48;5;" : ";38;5;";
      appendNumber(out, kCgaNearest256[static_cast<size_t>(colour)]);
      return;
    case ColorDepth::colors16:
      out += ';';
      // The bright half has its own ranges: foreground 12 has low bits 4, which map to 1, giving
      // 91.
      appendNumber(out, (colour >= 8 ? (background ? 100 : 90) : (background ? 40 : 30)) +
                            ansiColour(colour & 7));
      return;
    case ColorDepth::colors8:
      out += ';';
      appendNumber(out, (background ? 40 : 30) + ansiColour(colour & 7));
      return;
  }
}

std::string ansiSgr(ColorDepth depth, const Style& s) {
  // The leading 0 clears the previous style, so setPen can go from any style to any other without
  // switching attributes off. At 16 colours, 0x1F gives the parameters 0;97;44.
  std::string out = "\x1b[0";
  if (s.bold) out += ";1";
  if (s.underline) out += ";4";
  if (s.reverse) out += ";7";
  if (s.foreground >= 0) appendAnsiColour(out, depth, s.foreground, false);
  if (s.background >= 0) appendAnsiColour(out, depth, s.background, true);
  out += 'm';
  return out;
}

// The colour number setaf/setab take for a CGA colour at this depth.
int terminfoColourIndex(ColorDepth depth, int colour) {
  if (depth == ColorDepth::colors256) return kCgaNearest256[static_cast<size_t>(colour)];
  // The bright bit keeps its place while the low three are reordered: CGA 9 becomes 4 | 8 = 12.
  if (depth == ColorDepth::colors16) return ansiColour(colour & 7) | (colour & 8);
  return ansiColour(colour & 7);
}

std::string terminfoSgr(const TerminalCaps& caps, const Style& s) {
  // Like the 0 in ansiSgr, sgr0 comes first so that nothing of the old style is left.
  std::string out = caps.sgr0;
  if (s.bold) out += caps.bold;
  if (s.underline) out += caps.smul;
  if (s.reverse) out += caps.rev;
  if (s.foreground >= 0)
    out += formatColor(caps.setaf, terminfoColourIndex(caps.colorDepth, s.foreground));
  if (s.background >= 0)
    out += formatColor(caps.setab, terminfoColourIndex(caps.colorDepth, s.background));
  return out;
}

// Direct colour must take the ANSI way: terminfoColourIndex would reduce it to eight colours.
bool usesAnsiSgr(const TerminalCaps& caps) {
  // COLORTERM promises the 24-bit SGR forms whatever the description says.
  return caps.ansiColors || !caps.fromDatabase || caps.colorDepth == ColorDepth::direct;
}

// ---- drawing ----

int styleIndex(AttributeModel model, uint8_t attr) {
  // Index into r.sgr and r.invisible, 256 entries to a model: model 1 with attribute 7 is 263.
  return static_cast<int>(model) * 256 + attr;
}

void setPen(ScreenRenderer& r, int style) {
  if (style == r.pen) return;
  // The test for an unknown pen must come first, as -1 is no index. Styles with equal strings,
  // such as attributes differing only in bit 7 under colourBlink, cost no output.
  if (r.pen < 0 || r.sgr[static_cast<size_t>(style)] != r.sgr[static_cast<size_t>(r.pen)])
    put(r.out, r.sgr[static_cast<size_t>(style)]);
  r.pen = style;
}

std::string_view glyphOf(const ScreenRenderer& r, int style, uint8_t ch) {
  // The escape strings carry nothing for invisible, so the character itself has to be replaced by
  // a blank.
  return r.invisible[static_cast<size_t>(style)] ? std::string_view(" ") : cp437Utf8(ch);
}

void drawCell(ScreenRenderer& r, const Frame& frame, int row, int column) {
  const Cell cell = frame.at(row, column);
  const int style = styleIndex(frame.model, cell.attr);
  setPen(r, style);
  put(r.out, glyphOf(r, style, cell.ch));
  r.shown.at(row, column) = cell;
  // After the last column the terminal waits to wrap: its cursor position is not to be relied on.
  r.cursorColumn = column + 1;
  if (r.cursorColumn >= r.terminalColumns) r.cursorRow = -1;
}

// Rewriting a few unchanged cells in the current pen is cheaper than a cursor move.
bool rewriteGap(ScreenRenderer& r, const Frame& frame, int row, int column, size_t moveBytes) {
  // The gap must lie ahead on the same row. From column 10 to 13, three ASCII cells (3 bytes) beat
  // a 7-byte address, but three line-drawing characters (9 bytes) do not. Nothing is written until
  // the whole gap has passed.
  if (r.cursorRow != row || r.pen < 0 || column <= r.cursorColumn ||
      column - r.cursorColumn > kMaxGapRewrite)
    return false;
  size_t bytes = 0;
  for (int c = r.cursorColumn; c < column; ++c) {
    const int style = styleIndex(frame.model, frame.at(row, c).attr);
    if (r.sgr[static_cast<size_t>(style)] != r.sgr[static_cast<size_t>(r.pen)]) return false;
    bytes += glyphOf(r, style, frame.at(row, c).ch).size();
  }
  if (bytes > moveBytes) return false;
  for (int c = r.cursorColumn; c < column; ++c) drawCell(r, frame, row, c);
  return true;
}

void moveCursor(ScreenRenderer& r, const Frame& frame, int row, int column) {
  if (r.cursorRow == row && r.cursorColumn == column) return;
  char move[32];
  const size_t n = formatCursorAddress(r.caps, row, column, move, sizeof move);
  // drawCell has then already brought cursorColumn to the target.
  if (rewriteGap(r, frame, row, column, n)) return;
  put(r.out, {move, n});
  r.cursorRow = row;
  r.cursorColumn = column;
}

void resetPen(ScreenRenderer& r) {
  put(r.out, r.caps.sgr0);
  r.pen = -1;
}

void drawWhole(ScreenRenderer& r, const Frame& frame, int rows, int columns) {
  // Copied first so that r.shown has the frame's size before drawCell stores cells in it.
  r.shown = frame;
  r.pen = -1;
  r.cursorRow = r.cursorColumn = -1;
  for (int row = 0; row < rows; ++row) {
    moveCursor(r, frame, row, 0);
    for (int column = 0; column < columns; ++column) drawCell(r, frame, row, column);
    if (r.terminalColumns > columns) {
      // Many terminals erase with the current background, so without this the last cell's colour
      // would run on to the right edge.
      resetPen(r);
      put(r.out, r.caps.el);
    }
  }
  if (r.terminalRows > rows) {
    // This row may lie past the frame's end; the cursor is on no such row yet, so rewriteGap
    // refuses before reading a cell.
    moveCursor(r, frame, rows, 0);
    resetPen(r);
    put(r.out, r.caps.ed);
  }
}

void drawChanges(ScreenRenderer& r, const Frame& frame, int rows, int columns) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (frame.at(row, column) == r.shown.at(row, column)) continue;
      // Cells further left in the row already match r.shown, so a gap rewritten on the way looks
      // the same as before.
      moveCursor(r, frame, row, column);
      drawCell(r, frame, row, column);
    }
  }
}

void placeCursor(ScreenRenderer& r, const Frame& frame, int rows, int columns) {
  // Comes after the cells, since drawing moves the cursor. On a 24-row terminal a cursor in row 24
  // is cut off and therefore hidden.
  const bool visible = frame.cursorVisible && frame.cursorRow >= 0 && frame.cursorRow < rows &&
                       frame.cursorColumn >= 0 && frame.cursorColumn < columns;
  if (!visible) {
    // cursorShown is -1 after a redraw request, which differs from both states and so forces the
    // sequence out.
    if (r.cursorShown != 0) put(r.out, r.caps.civis);
    r.cursorShown = 0;
    return;
  }
  moveCursor(r, frame, frame.cursorRow, frame.cursorColumn);
  if (r.cursorShown != 1) put(r.out, r.caps.cnorm);
  r.cursorShown = 1;
}

bool sameShape(const Frame& a, const Frame& b) {
  // The model counts because the same attribute looks different under another one, although the
  // cells compare equal.
  return a.rows == b.rows && a.columns == b.columns && a.model == b.model;
}

}  // namespace

void resizeFrame(Frame& frame, int rows, int columns) {
  frame.rows = rows;
  frame.columns = columns;
  frame.cells.assign(static_cast<size_t>(rows * columns), Cell{});
}

void readMachineFrame(const platform::Machine& machine, Frame& frame) {
  constexpr uint16_t kBios = 0x0040;
  constexpr int kRows = 25;
  const uint8_t mode = machine.read8(kBios, 0x49);
  int columns = machine.read16(kBios, 0x4A);
  // A width of 0 or 132 is read as 80; 40 stays 40.
  if (columns <= 0 || columns > 80) columns = 80;
  if (frame.rows != kRows || frame.columns != columns) resizeFrame(frame, kRows, columns);

  const bool mono = mode == 7;
  const bool blinkEnabled = (machine.read8(kBios, 0x65) & 0x20) != 0;
  frame.model = mono           ? AttributeModel::monochrome
                : blinkEnabled ? AttributeModel::colourBlink
                               : AttributeModel::colourBrightBackground;

  const uint16_t segment = mono ? 0xB000 : 0xB800;
  const uint16_t start = machine.read16(kBios, 0x4E);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Two bytes a cell, character first: at 80 columns, row 2, column 5 lies 2 * 165 = 330 bytes
      // past the start. The cast wraps the offset within the segment.
      const auto offset = static_cast<uint16_t>(start + 2 * (row * columns + column));
      Cell& cell = frame.at(row, column);
      cell.ch = machine.read8(segment, offset);
      cell.attr = machine.read8(segment, static_cast<uint16_t>(offset + 1));
    }
  }

  const uint8_t page = machine.read8(kBios, 0x62) & 7;
  const uint16_t cursor = machine.read16(kBios, static_cast<uint16_t>(0x50 + 2 * page));
  // Column in the low byte, row in the high one: 0x0C28 is row 12, column 40.
  frame.cursorColumn = cursor & 0xFF;
  frame.cursorRow = cursor >> 8;
  // Start line bit 5 set (cursor shape 20xxh) is the BIOS's way of hiding the cursor.
  const uint8_t startLine = machine.read8(kBios, 0x61);
  frame.cursorVisible = (startLine & 0x20) == 0;
}

void initRenderer(ScreenRenderer& r, int fd, const TerminalCaps& caps, int terminalRows,
                  int terminalColumns) {
  makeOutput(r.out, fd, kOutputCapacity);
  setRendererStyles(r, caps);
  // This also requests a full redraw, so the first frame does not rely on r.shown.
  resizeRenderer(r, terminalRows, terminalColumns);
}

void setRendererStyles(ScreenRenderer& r, const TerminalCaps& caps) {
  r.caps = caps;
  for (int model = 0; model < 3; ++model) {
    for (int attr = 0; attr < 256; ++attr) {
      const auto m = static_cast<AttributeModel>(model);
      const size_t i = static_cast<size_t>(styleIndex(m, static_cast<uint8_t>(attr)));
      r.sgr[i] = attributeSgr(caps, m, static_cast<uint8_t>(attr));
      r.invisible[i] = styleFor(caps.colorDepth, m, static_cast<uint8_t>(attr)).invisible;
    }
  }
}

void resizeRenderer(ScreenRenderer& r, int terminalRows, int terminalColumns) {
  r.terminalRows = terminalRows;
  r.terminalColumns = terminalColumns;
  requestFullRedraw(r);
}

void requestFullRedraw(ScreenRenderer& r) {
  r.redrawPending = true;
  r.cursorShown = -1;
}

void ringBell(ScreenRenderer& r) {
  // A flag, not a count: several calls before the next renderFrame ring once.
  r.bellPending = true;
}

int renderFrame(ScreenRenderer& r, const Frame& frame) {
  const int rows = std::min(frame.rows, r.terminalRows);
  const int columns = std::min(frame.columns, r.terminalColumns);
  if (r.redrawPending || !sameShape(frame, r.shown)) {
    drawWhole(r, frame, rows, columns);
    r.redrawPending = false;
  } else {
    drawChanges(r, frame, rows, columns);
  }
  placeCursor(r, frame, rows, columns);
  if (r.bellPending) put(r.out, r.caps.bel);
  r.bellPending = false;
  flush(r.out);
  return r.out.error;
}

uint32_t cgaRgb(int colour) {
  // The mask keeps the index inside the table: 17 gives colour 1.
  return kCgaPalette[colour & 15];
}

std::string attributeSgr(const TerminalCaps& caps, AttributeModel model, uint8_t attr) {
  const Style s = styleFor(caps.colorDepth, model, attr);
  return usesAnsiSgr(caps) ? ansiSgr(caps.colorDepth, s) : terminfoSgr(caps, s);
}

}  // namespace host
