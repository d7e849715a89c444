#include "host/vterm_pane.h"

#include <vterm.h>

#include <algorithm>
#include <cassert>
#include <string>

#include "host/cp437.h"
#include "host/pen_sgr.h"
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
    if (!pane.catchingUp_) pane.putGlyph(pos.row, pos.col, info->chars, info->width);
    return 1;
  }

  static int movecursor(VTermPos pos, VTermPos, int visible, void* user) {
    VtermPane& pane = paneOf(user);
    if (!pane.catchingUp_) pane.moveCursor(pos.row, pos.col, visible != 0);
    return 1;
  }

  static int scrollrect(VTermRect rect, int downward, int rightward, void* user) {
    paneOf(user).scrollRect(toCellRect(rect), downward, rightward);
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
        paneOf(user).font_ = val->number;
        break;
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

VtermPane::VtermPane(int rows, int cols, Parsing parsing)
    : parsing_(parsing), vterm_(vterm_new(rows, cols)), grid_(rows, cols), tracker_(rows) {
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

void VtermPane::putGlyph(int row, int col, const uint32_t* chars, int width) {
  grid_.putGlyph(row, col, chars, width, pen_);
  // A character that ends on the last column leaves the cursor on it, and the next character
  // wraps first; libvterm reports the cursor's move after the run's last character.
  pendingWrap_ = col + width >= grid_.cols();
  lastGlyph_ = {row, col};
  lastGlyphWidth_ = width;
}

void VtermPane::moveCursor(int row, int col, bool visible) {
  if (row != lastGlyph_.row || col != lastGlyph_.col) pendingWrap_ = false;
  grid_.setCursor(row, col);
  grid_.setCursorVisible(visible);
}

void VtermPane::scrollRect(CellRect rect, int downward, int rightward) {
  pendingWrap_ = false;  // a line feed on the last row scrolls without moving the cursor
  if (rect.top == 0 && rect.left == 0 && rect.right == grid_.cols() && downward > 0 &&
      !grid_.alternateScreen()) {
    unknownRows_ = std::max(0, unknownRows_ - downward);
  }
  grid_.scroll(rect, downward, rightward, blank());
}

// libvterm 0.1 decodes a run of text into an array on the stack, four bytes per input byte,
// so one unbounded write can overflow the stack: it is given bounded pieces (it keeps any
// sequence or character cut at a piece's end for the next one).
constexpr size_t kFeedPieceBytes = 4096;

void VtermPane::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kFeedPieceBytes);
    if (parsing_ == Parsing::libvtermOnly) {
      writeGuarded(piece);
    } else {
      feedPiece(piece);
    }
    bytes.remove_prefix(piece.size());
  }
}

void VtermPane::resize(int rows, int cols) {
  if (rows == grid_.rows() && cols == grid_.cols()) return;
  if (vtermBehind_) catchUpVterm();
  vterm_set_size(vterm_, rows, cols);
  tracker_.resize(rows);
  if (tracker_.scrollRegionEmpty() && tracker_.inGround()) {
    // A scroll region the screen no longer holds is reset, as terminals do on a resize (left
    // to libvterm it scrolls outside its line table); the cursor stays where it is. (Not in
    // the middle of a sequence, which the reset would break.)
    VTermPos pos;
    vterm_state_get_cursorpos(state_, &pos);
    writeToVterm("\x1b[r\x1b[" + std::to_string(pos.row + 1) + ';' + std::to_string(pos.col + 1) +
                 'H');
  }
}

// The direct writing of plain text.

namespace {

bool isPrintable(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

bool isPlain(unsigned char c) {
  return isPrintable(c) || c == '\r' || c == '\n';
}

// Fewer characters than this after the first of a run are left to libvterm: bringing it up to
// date afterwards costs about as much.
constexpr size_t kMinDirectRun = 8;

// The length of the SGR sequence at the start of bytes, 0 when there is none complete there
// (libvterm holds at most 16 parameters).
size_t sgrLength(std::string_view bytes) {
  if (bytes.size() < 3 || bytes[0] != '\x1b' || bytes[1] != '[') return 0;
  int separators = 0;
  for (size_t i = 2; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == 'm') return i + 1;
    if (c == ';' || c == ':') {
      if (++separators >= 16) return 0;
    } else if (c < '0' || c > '9') {
      return 0;
    }
  }
  return 0;
}

}  // namespace

// libvterm decodes a run of text into an array on the stack as long as what is left of the
// write, and a run that starts while a UTF-8 character is owed bytes can decode into one
// element more (a replacement character and the character): each write ends with a NUL,
// which libvterm ignores in every state, so that the array always has that element.
//
// libvterm 0.1.4 also misreads a string's terminator cut between its ESC and its backslash
// (it takes the string's length as one less than nothing): an ESC ending a write inside a
// string is held back for the next write.
void VtermPane::writeVterm(const char* bytes, size_t size) {
  vtermInput_.clear();
  if (std::exchange(escapeOwed_, false)) vtermInput_ += '\x1b';
  vtermInput_.append(bytes, size);
  if (!vtermInput_.empty() && vtermInput_.back() == '\x1b' && tracker_.inStringEscape()) {
    vtermInput_.pop_back();
    escapeOwed_ = true;
  }
  vtermInput_.push_back('\0');
  vterm_input_write(vterm_, vtermInput_.data(), vtermInput_.size());
}

// Steps the tracker over one byte libvterm is to be given, flushing what it has been given of
// the write so far when the byte must be dropped or when libvterm must act right after it.
void VtermPane::stepGuarded(std::string_view bytes, size_t& start, size_t i) {
  if (tracker_.endsRepeat(static_cast<unsigned char>(bytes[i]))) {
    // libvterm repeats its last character by its width, forever when that is 0 (a combining
    // mark with nothing to join): it places what came before (inside the sequence, nothing is
    // cut), and a REP of such a character is cancelled instead (CAN drops the sequence).
    writeVterm(bytes.data() + start, i - start);
    start = i;
    if (lastGlyphWidth_ == 0) {
      start = i + 1;
      writeToVterm("\x18");
      return;
    }
  }
  if (!tracker_.step(static_cast<unsigned char>(bytes[i]))) {
    writeVterm(bytes.data() + start, i - start);  // inside a sequence: nothing is cut
    start = i + 1;
    return;
  }
  if (tracker_.takeCursorRestore()) {
    writeVterm(bytes.data() + start, i + 1 - start);
    tracker_.endWrite();
    start = i + 1;
    keepCursorOnScreen();
  }
}

// libvterm leaves a cursor put back off the screen there (after a resize that cut the screen
// below it) and then reads past its line table: any control sequence brings it back inside, as
// terminals keep a restored cursor on the screen. A harmless one is used, an unknown private
// mode set.
void VtermPane::keepCursorOnScreen() {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  if (pos.row < grid_.rows() && pos.col < grid_.cols()) return;
  writeToVterm("\x1b[?0h");
}

void VtermPane::writeGuarded(std::string_view bytes) {
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) stepGuarded(bytes, start, i);
  writeVterm(bytes.data() + start, bytes.size() - start);
  tracker_.endWrite();
}

void VtermPane::writeToVterm(std::string_view bytes) {
  tracker_.write(bytes);
  writeVterm(bytes.data(), bytes.size());
}

bool VtermPane::noDoubleLines() const {
  for (int row = 0; row < grid_.rows(); ++row) {
    const VTermLineInfo* info = vterm_state_get_lineinfo(state_, row);
    if (info->doublewidth != 0 || info->doubleheight != 0) return false;
  }
  return true;
}

// Whether plain text may be written directly now, by what the tracker knows and the screen's
// size; double lines are looked up in libvterm, which must then have seen every byte the
// tracker has.
bool VtermPane::directTextAllowed(bool vtermUpToDate) {
  if (grid_.rows() < 2 || grid_.cols() < 2) return false;
  if (tracker_.mayHaveDoubleLines()) {
    if (!vtermUpToDate || !noDoubleLines()) return false;
    tracker_.clearDoubleLines();
  }
  return tracker_.plainTextSafe();
}

// Where the run of plain text at begin ends for the direct writing. When it ends at a high
// byte that libvterm's decoder would take on in the same run of text (a combining mark joins
// the character before it), the run's last line is left to libvterm.
size_t VtermPane::directRunEnd(std::string_view piece, size_t begin) const {
  size_t end = begin;
  for (;;) {
    while (end < piece.size() && isPrintable(static_cast<unsigned char>(piece[end]))) ++end;
    if (end == piece.size() || (piece[end] != '\r' && piece[end] != '\n')) break;
    ++end;
  }
  if (end == piece.size() || static_cast<unsigned char>(piece[end]) < 0x80) return end;
  size_t afterLastBreak = end;
  while (afterLastBreak > begin && piece[afterLastBreak - 1] != '\r' &&
         piece[afterLastBreak - 1] != '\n') {
    --afterLastBreak;
  }
  if (afterLastBreak == end) return end;
  const bool goesOnInUtf8 =
      afterLastBreak == begin ? tracker_.textGoesOnInUtf8() : tracker_.newTextInUtf8();
  return goesOnInUtf8 ? afterLastBreak : end;
}

void VtermPane::feedPiece(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size()) {
    if (vtermBehind_) {
      // Further plain text and changes of pen may go by while libvterm lags behind.
      if (isPlain(static_cast<unsigned char>(piece[i]))) {
        const size_t written = writeDirectText(piece.substr(i), tracker_.textGoesOnInUtf8());
        if (written > 0) {
          i += written;
          continue;
        }
      } else if (const size_t sgr = sgrLength(piece.substr(i)); sgr > 0) {
        // A plain SGR changes the pen here, and libvterm's later; libvterm reads any other.
        if (applyPlainSgr(piece.substr(i + 2, sgr - 3), pen_, font_)) {
          vtermPenBehind_ = true;
          tracker_.write(piece.substr(i, sgr));  // libvterm's parameters as it would keep them
        } else {
          if (vtermPenBehind_) catchUpVtermPen();
          writeToVterm(piece.substr(i, sgr));  // the tracker keeps libvterm's parameters
        }
        i += sgr;
        continue;
      }
      catchUpVterm();
    }
    // libvterm takes the bytes, up to a run of plain text worth writing directly: the run's
    // first character still goes to libvterm, which then knows its own wrap state.
    size_t start = i;
    size_t directEnd = 0;
    while (i < piece.size()) {
      if (!isPlain(static_cast<unsigned char>(piece[i])) || !tracker_.inGround()) {
        stepGuarded(piece, start, i++);
        continue;
      }
      if (tracker_.mayHaveDoubleLines() && i > start && !tracker_.inText()) {
        // libvterm must have seen all before its lines are looked up; no run of text is cut.
        writeVterm(piece.data() + start, i - start);
        tracker_.endWrite();
        start = i;
      }
      if (directTextAllowed(i == start)) {
        const size_t end = directRunEnd(piece, i);
        size_t first = i;
        while (first < end && !isPrintable(static_cast<unsigned char>(piece[first]))) ++first;
        if (first < end && end - first > kMinDirectRun) {
          for (; i <= first; ++i) tracker_.step(static_cast<unsigned char>(piece[i]));
          directEnd = end;
          break;
        }
      }
      for (; i < piece.size() && isPlain(static_cast<unsigned char>(piece[i])); ++i) {
        tracker_.step(static_cast<unsigned char>(piece[i]));
      }
    }
    writeVterm(piece.data() + start, i - start);
    tracker_.endWrite();
    if (directEnd > i) {
      beginDirectText();
      writeDirectText(piece.substr(i, directEnd - i), false);  // the end is where it may go
      i = directEnd;
    }
  }
}

void VtermPane::beginDirectText() {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  // Right after a character libvterm's phantom state is whether it ended on the last column.
  directCursor_ = {pos.row, pos.col, pendingWrap_};
  directLast_.pending = false;
  vtermBehind_ = true;
}

void VtermPane::lineFeed(int& row) {
  if (row == grid_.rows() - 1) {
    scrollRect({0, 0, grid_.rows(), grid_.cols()}, 1, 0);
  } else {
    ++row;
  }
}

// Plain text as libvterm places it: a character after the last column's wraps first, a line
// feed on the last row scrolls the screen, and the cursor is reported moved at the end of each
// run of characters and after each CR or LF that moves it. Characters go into the grid a row's
// stretch at a time, as libvterm's callbacks would put them one by one. The text is written up
// to its first byte that is not plain, less a last line that a UTF-8 decoder would take on
// into the high byte after it (firstInUtf8: the decoder of the first line, which may continue
// a run of text); returns how much was written.
size_t VtermPane::writeDirectText(std::string_view text, bool firstInUtf8) {
  int row = directCursor_.row;
  int col = directCursor_.col;
  bool phantom = directCursor_.phantom;
  const int cols = grid_.cols();
  const bool visible = grid_.cursor().visible;
  size_t i = 0;
  while (i < text.size()) {
    if (isPrintable(static_cast<unsigned char>(text[i]))) {
      size_t end = i;
      while (end < text.size() && isPrintable(static_cast<unsigned char>(text[end]))) ++end;
      if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80 &&
          (i == 0 ? firstInUtf8 : tracker_.newTextInUtf8())) {
        break;
      }
      const int textRow = row;
      const int textCol = col;
      while (i < end) {
        if (phantom) {
          lineFeed(row);
          col = 0;
          phantom = false;
        }
        const int n = static_cast<int>(std::min<size_t>(end - i, static_cast<size_t>(cols - col)));
        grid_.putAsciiRun(row, col, text.data() + i, n, pen_);
        i += static_cast<size_t>(n);
        col += n - 1;  // on the stretch's last character
        pendingWrap_ = col + 1 >= cols;
        lastGlyph_ = {row, col};
        lastGlyphWidth_ = 1;
        directLast_ = {true, row, col, text[i - 1]};
        if (col + 1 >= cols) {
          phantom = true;
        } else {
          ++col;
        }
      }
      if (row != textRow || col != textCol) moveCursor(row, col, visible);
      continue;
    }
    if (text[i] != '\r' && text[i] != '\n') break;
    const int oldRow = row;
    const int oldCol = col;
    if (text[i] == '\n') {
      lineFeed(row);
    } else {
      col = 0;
    }
    if (row != oldRow || col != oldCol) {
      phantom = false;
      moveCursor(row, col, visible);
    }
    ++i;
  }
  directCursor_ = {row, col, phantom};
  directTextBytes_ += i;
  return i;
}

// libvterm is shown the last character written directly where it stands (so it remembers it
// and its own wrap state is right) and then put where the cursor is; the callbacks ignore all
// of it, the grid holds it already.
void VtermPane::catchUpVtermPen() {
  writeToVterm(penSgr(pen_, font_) + tracker_.parameterArray());
  vtermPenBehind_ = false;
}

void VtermPane::catchUpVterm() {
  const std::string parameters = tracker_.parameterArray();
  std::string sync = vtermPenBehind_ ? penSgr(pen_, font_) : std::string();
  vtermPenBehind_ = false;
  const auto moveTo = [&sync](int row, int col) {
    sync += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
  };
  bool atCursor = false;
  if (directLast_.pending) {
    moveTo(directLast_.row, directLast_.col);
    sync += directLast_.c;
    const bool lastColumn = directLast_.col + 1 >= grid_.cols();
    const int afterCol = lastColumn ? directLast_.col : directLast_.col + 1;
    atCursor = directCursor_.row == directLast_.row && directCursor_.col == afterCol &&
               directCursor_.phantom == lastColumn;
  } else {
    // Without a character only line ends were written directly: libvterm's phantom state
    // holds only where the cursor did not move.
    VTermPos pos;
    vterm_state_get_cursorpos(state_, &pos);
    atCursor =
        directCursor_.phantom && pos.row == directCursor_.row && pos.col == directCursor_.col;
  }
  if (!atCursor) moveTo(directCursor_.row, directCursor_.col);
  sync += parameters;
  catchingUp_ = true;
  writeToVterm(sync);
  catchingUp_ = false;
  vtermBehind_ = false;
  directLast_.pending = false;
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
