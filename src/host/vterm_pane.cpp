#include "host/vterm_pane.h"

#include <vterm.h>

#include <algorithm>
#include <cassert>

#include "host/cp437.h"
#include "host/screen_renderer.h"
#include "host/xterm_palette.h"
#include "platform/utf8.h"

namespace host {

namespace {

CellColor toCellColor(const VTermColor& color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return {};
  if (VTERM_COLOR_IS_INDEXED(&color)) return {ColorKind::indexed, color.indexed.idx, 0, 0, 0};
  return {ColorKind::rgb, 0, color.rgb.red, color.rgb.green, color.rgb.blue};
}

void setFlag(CellAttr& attr, uint8_t flag, bool on) {
  attr.flags = static_cast<uint8_t>(on ? attr.flags | flag : attr.flags & ~flag);
}

CellRect toCellRect(VTermRect rect) {
  return {rect.start_row, rect.start_col, rect.end_row, rect.end_col};
}

VtermPane& paneOf(void* user) {
  return *static_cast<VtermPane*>(user);
}

}  // namespace

// libvterm's state layer calls these while it parses; each only records into the pane.
struct VtermPane::Callbacks {
  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    VtermPane& pane = paneOf(user);
    pane.grid_.putGlyph(pos.row, pos.col, info->chars, info->width, pane.pen_);
    // A character that ends on the last column leaves the cursor on it, and the next character
    // wraps first; libvterm reports the cursor's move after the run's last character.
    pane.pendingWrap_ = pos.col + info->width >= pane.grid_.cols();
    pane.lastGlyph_ = {pos.row, pos.col};
    return 1;
  }

  static int movecursor(VTermPos pos, VTermPos, int visible, void* user) {
    VtermPane& pane = paneOf(user);
    if (pos.row != pane.lastGlyph_.row || pos.col != pane.lastGlyph_.col) pane.pendingWrap_ = false;
    pane.grid_.setCursor(pos.row, pos.col);
    pane.grid_.setCursorVisible(visible != 0);
    return 1;
  }

  static int scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    VtermPane& pane = paneOf(user);
    pane.pendingWrap_ = false;  // a line feed on the last row scrolls without moving the cursor
    if (rect.start_row == 0 && rect.start_col == 0 && rect.end_col == pane.grid_.cols() &&
        downward > 0 && !pane.grid_.alternateScreen()) {
      pane.unknownRows_ = std::max(0, pane.unknownRows_ - downward);
    }
    pane.grid_.scroll(toCellRect(rect), downward, rightward, pane.blank());
    return 1;
  }

  static int moverect(VTermRect dest, VTermRect src, void* user) {
    paneOf(user).grid_.move(toCellRect(dest), toCellRect(src));
    return 1;
  }

  static int erase(VTermRect rect, int, void* user) {
    VtermPane& pane = paneOf(user);
    if (rect.start_row == 0 && rect.start_col == 0 && rect.end_col == pane.grid_.cols() &&
        rect.end_row >= pane.unknownRows_ && !pane.grid_.alternateScreen()) {
      pane.unknownRows_ = 0;
    }
    pane.grid_.erase(toCellRect(rect), pane.blank());
    return 1;
  }

  static int initpen(void* user) {
    paneOf(user).pen_ = {};
    return 1;
  }

  static int setpenattr(VTermAttr attr, VTermValue* val, void* user) {
    CellAttr& pen = paneOf(user).pen_;
    switch (attr) {
      case VTERM_ATTR_BOLD:
        setFlag(pen, kAttrBold, val->boolean != 0);
        break;
      case VTERM_ATTR_UNDERLINE:
        setFlag(pen, kAttrUnderline, val->number != VTERM_UNDERLINE_OFF);
        setFlag(pen, kAttrUnderlineDouble, val->number == VTERM_UNDERLINE_DOUBLE);
        setFlag(pen, kAttrUnderlineCurly, val->number == VTERM_UNDERLINE_CURLY);
        break;
      case VTERM_ATTR_ITALIC:
        setFlag(pen, kAttrItalic, val->boolean != 0);
        break;
      case VTERM_ATTR_BLINK:
        setFlag(pen, kAttrBlink, val->boolean != 0);
        break;
      case VTERM_ATTR_REVERSE:
        setFlag(pen, kAttrReverse, val->boolean != 0);
        break;
      case VTERM_ATTR_FOREGROUND:
        pen.fg = toCellColor(val->color);
        break;
      case VTERM_ATTR_BACKGROUND:
        pen.bg = toCellColor(val->color);
        break;
      case VTERM_ATTR_STRIKE:
        setFlag(pen, kAttrStrike, val->boolean != 0);
        break;
      case VTERM_ATTR_FONT:
      case VTERM_N_ATTRS:
        break;
    }
    return 1;
  }

  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    CellGrid& grid = paneOf(user).grid_;
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        grid.setCursorVisible(val->boolean != 0);
        break;
      case VTERM_PROP_ALTSCREEN:
        grid.useAlternateScreen(val->boolean != 0);
        break;
      case VTERM_PROP_REVERSE:
        grid.setReverseVideo(val->boolean != 0);
        break;
      case VTERM_PROP_CURSORBLINK:
      case VTERM_PROP_TITLE:
      case VTERM_PROP_ICONNAME:
      case VTERM_PROP_CURSORSHAPE:
      case VTERM_PROP_MOUSE:
      case VTERM_N_PROPS:
        break;
    }
    return 1;
  }

  static int bell(void* user) {
    ++paneOf(user).bells_;
    return 1;
  }

  static int resize(int rows, int cols, VTermPos* delta, void* user) {
    delta->row = -paneOf(user).grid_.resize(rows, cols);
    return 1;
  }

  static void output(const char* bytes, size_t length, void* user) {
    paneOf(user).replies_.append(bytes, length);
  }
};

namespace {

constexpr VTermStateCallbacks kStateCallbacks = {
    .putglyph = VtermPane::Callbacks::putglyph,
    .movecursor = VtermPane::Callbacks::movecursor,
    .scrollrect = VtermPane::Callbacks::scrollrect,
    .moverect = VtermPane::Callbacks::moverect,
    .erase = VtermPane::Callbacks::erase,
    .initpen = VtermPane::Callbacks::initpen,
    .setpenattr = VtermPane::Callbacks::setpenattr,
    .settermprop = VtermPane::Callbacks::settermprop,
    .bell = VtermPane::Callbacks::bell,
    .resize = VtermPane::Callbacks::resize,
    .setlineinfo = nullptr,
};

}  // namespace

VtermPane::VtermPane(int rows, int cols) : vterm_(vterm_new(rows, cols)), grid_(rows, cols) {
  assert(vterm_ != nullptr && "libvterm allocates only memory");
  vterm_set_utf8(vterm_, 1);
  state_ = vterm_obtain_state(vterm_);
  vterm_state_set_callbacks(state_, &kStateCallbacks, this);
  vterm_output_set_callback(vterm_, Callbacks::output, this);
  vterm_state_reset(state_, 1);
}

VtermPane::~VtermPane() {
  vterm_free(vterm_);
}

// libvterm 0.1 decodes a run of text into an array on the stack, four bytes per input byte,
// so one unbounded write can overflow the stack: it is given bounded pieces (it keeps any
// sequence or character cut at a piece's end for the next one).
constexpr size_t kFeedPieceBytes = 4096;

void VtermPane::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kFeedPieceBytes);
    vterm_input_write(vterm_, piece.data(), piece.size());
    bytes.remove_prefix(piece.size());
  }
}

void VtermPane::resize(int rows, int cols) {
  if (rows == grid_.rows() && cols == grid_.cols()) return;
  vterm_set_size(vterm_, rows, cols);
}

std::string VtermPane::rowText(int row) const {
  std::string text;
  for (int col = 0; col < grid_.cols(); ++col) {
    const GridCell cell = grid_.cell(row, col);
    if (cell.width == 1 && cell.chars[0] == 0) text += ' ';  // erased
    for (char32_t c : cell.chars) {
      if (c == 0) break;
      platform::appendUtf8(text, c);
    }
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

PumpResult pumpOutput(PtyProcess& process, VtermPane& pane, size_t maxBytes) {
  std::array<char, 64 * 1024> buffer;
  PumpResult result;
  while (result.bytes < maxBytes) {
    const ReadResult read = process.readOutput(buffer);
    if (read.status == ReadStatus::ended) {
      result.ended = true;
      break;
    }
    if (read.status == ReadStatus::wouldBlock) break;
    pane.feed({buffer.data(), read.bytes});
    result.bytes += read.bytes;
  }
  if (!pane.replies().empty()) {
    process.writeInput(pane.replies());
    pane.clearReplies();
  }
  return result;
}

// The machine's window.

std::optional<MachineWindow> machineWindow(const CellGrid& grid) {
  if (grid.rows() < kMachineRows || grid.cols() < kMachineCols) return std::nullopt;
  const GridCursor& cursor = grid.cursor();
  MachineWindow window;
  window.top = std::clamp(cursor.row - (kMachineRows - 1), 0, grid.rows() - kMachineRows);
  window.left = std::clamp(cursor.col - (kMachineCols - 1), 0, grid.cols() - kMachineCols);
  window.cursorRow = cursor.row - window.top;
  window.cursorCol = cursor.col - window.left;
  return window;
}

namespace {

// ANSI colour order (black red green yellow blue magenta cyan white) to PC order.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kPcDefaultFg = 7;
constexpr uint8_t kUnknownCp437 = '?';
constexpr uint8_t kPcDefaultBg = 0;

// The nearest of the 16 colours of a PC colour adapter.
uint8_t nearestPcColor(Rgb rgb) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const uint32_t pc = cgaRgb(i);
    const int dr = rgb.red - static_cast<int>(pc >> 16);
    const int dg = rgb.green - static_cast<int>((pc >> 8) & 0xFF);
    const int db = rgb.blue - static_cast<int>(pc & 0xFF);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t pcColor(const CellColor& color, uint8_t defaultColor) {
  switch (color.kind) {
    case ColorKind::terminalDefault:
      return defaultColor;
    case ColorKind::indexed:
      if (color.index < 16) {
        return static_cast<uint8_t>(kAnsiToPc[color.index & 7] | (color.index & 8));
      }
      return nearestPcColor(xtermRgb(color.index));
    case ColorKind::rgb:
      return nearestPcColor({color.red, color.green, color.blue});
  }
  return defaultColor;
}

constexpr uint8_t kPcIntensity = 0x08;
constexpr uint8_t kPcBlink = 0x80;
constexpr uint8_t kMonoNormal = 0x07;
constexpr uint8_t kMonoUnderline = 0x01;
constexpr uint8_t kMonoReverse = 0x70;

uint8_t monochromeAttribute(const CellAttr& attr, bool reverse) {
  uint8_t pc = kMonoNormal;
  if ((attr.flags & kAttrUnderline) != 0) pc = kMonoUnderline;
  if ((attr.flags & kAttrBold) != 0) pc |= kPcIntensity;
  if (reverse) pc = kMonoReverse;
  if ((attr.flags & kAttrBlink) != 0) pc |= kPcBlink;
  return pc;
}

uint8_t colourAttribute(const CellAttr& attr, bool reverse) {
  uint8_t fg = pcColor(attr.fg, kPcDefaultFg);
  uint8_t bg = pcColor(attr.bg, kPcDefaultBg);
  if ((attr.flags & kAttrBold) != 0) fg |= kPcIntensity;
  if (reverse) std::swap(fg, bg);
  uint8_t pc = static_cast<uint8_t>(((bg & 7) << 4) | fg);
  if ((attr.flags & kAttrBlink) != 0) pc |= kPcBlink;
  return pc;
}

}  // namespace

uint8_t pcAttribute(const CellAttr& attr, bool reverseScreen, platform::VideoAdapterKind adapter) {
  const bool reverse = ((attr.flags & kAttrReverse) != 0) != reverseScreen;
  switch (adapter) {
    case platform::VideoAdapterKind::mda:
    case platform::VideoAdapterKind::hercules:
      return monochromeAttribute(attr, reverse);
    case platform::VideoAdapterKind::cga:
      return colourAttribute(attr, reverse);
  }
  return kMonoNormal;
}

void copyMachineWindow(const CellGrid& grid, const MachineWindow& window,
                       platform::VideoAdapterKind adapter, PcTextPage& page) {
  for (int row = 0; row < kMachineRows; ++row) {
    for (int col = 0; col < kMachineCols; ++col) {
      const GridCell cell = grid.cell(window.top + row, window.left + col);
      const size_t at = 2 * static_cast<size_t>(row * kMachineCols + col);
      page[at] = cell.width == 0 || cell.chars[0] == 0
                     ? uint8_t{' '}
                     : unicodeToCp437(cell.chars[0]).value_or(kUnknownCp437);
      page[at + 1] = pcAttribute(cell.attr, grid.reverseVideo(), adapter);
    }
  }
}

}  // namespace host
