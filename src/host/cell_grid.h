#pragma once
// The hosted application's screen as a grid of cells, with the damage a renderer needs to draw
// only what changed.
//
// Invariants:
// - The grid is rows x cols cells on each of two screens (the normal one and the alternate one
//   full-screen programs switch to); exactly one is active and all reads and writes go to it.
// - A screen keeps its rows in storage slots and maps each screen row to the start of a slot
//   (rowStart is a permutation of the slots). Scrolling whole-width rows rotates that map and
//   blanks the recycled slots by copying a prepared blank row: the other cells never move.
//   (The map points into the grid's own storage, so a grid is moved, never copied.)
// - A cell holds up to kCellChars codepoints (a base character and combining marks, NUL-ended
//   when shorter); an erased cell holds none (chars[0] == 0), which a terminal keeps apart
//   from a written space (selection, trailing blanks) and shows the same. A wide character occupies
//   its cell (width 2) and the one to its right (width 0, no codepoints).
// - Cells are stored packed, 12 bytes each: one word holds the code point, the width and the
//   attribute flags, one word each colour. A cell with combining marks (or a value too large
//   for the word) holds instead an index into the grid's table of combined characters; an
//   entry never changes once written (cells copied by moves share it), and the table is
//   compacted to the entries still referred to when it outgrows the cells. Readers get cells
//   unpacked as GridCell values, where a colour keeps only what its kind uses.
// - Every change to the active screen's cells widens the damage span of the screen row it
//   touched; damage says nothing about which slot holds the row. Cursor moves and visibility
//   changes set cursorDamaged. Nothing clears damage but clearDamage.
// - The cursor is always inside the grid.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace host {

enum class ColorKind : uint8_t { terminalDefault, indexed, rgb };

struct CellColor {
  ColorKind kind = ColorKind::terminalDefault;
  uint8_t index = 0;  // indexed: 0..255, the xterm palette
  uint8_t red = 0;    // rgb
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const CellColor&, const CellColor&) = default;
};

// Bits of CellAttr::flags.
inline constexpr uint8_t kAttrBold = 1;
inline constexpr uint8_t kAttrUnderline = 2;
inline constexpr uint8_t kAttrItalic = 4;
inline constexpr uint8_t kAttrBlink = 8;
inline constexpr uint8_t kAttrReverse = 16;
inline constexpr uint8_t kAttrStrike = 32;
// The underline's style, set together with kAttrUnderline (single when neither).
inline constexpr uint8_t kAttrUnderlineDouble = 64;
inline constexpr uint8_t kAttrUnderlineCurly = 128;

struct CellAttr {
  CellColor fg;
  CellColor bg;
  uint8_t flags = 0;
  friend bool operator==(const CellAttr&, const CellAttr&) = default;
};

inline constexpr int kCellChars = 4;

struct GridCell {
  std::array<char32_t, kCellChars> chars = {};  // none: erased
  CellAttr attr;
  uint8_t width = 1;  // 1 normal, 2 first half of a wide character, 0 its second half
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// Half-open rectangle of screen cells.
struct CellRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Columns [begin, end) of one screen row changed since the last clearDamage; empty when
// begin >= end (an undamaged row holds begin = cols, end = 0, so damage only takes the
// minimum and maximum).
struct DamageSpan {
  int begin = 0;
  int end = 0;
  bool empty() const { return begin >= end; }
};

struct GridCursor {
  int row = 0;
  int col = 0;
  bool visible = true;
};

class CellGrid {
 public:
  CellGrid(int rows, int cols);
  CellGrid(const CellGrid&) = delete;
  CellGrid& operator=(const CellGrid&) = delete;
  CellGrid(CellGrid&&) = default;
  CellGrid& operator=(CellGrid&&) = default;

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  GridCell cell(int row, int col) const { return unpack(screens_[active_].rowStart[row][col]); }

  // One character as the parser delivers it: its codepoints, NUL-ended (the first kCellChars
  // are kept), width 1 or 2.
  void putGlyph(int row, int col, const uint32_t* chars, int width, const CellAttr& attr) {
    if (static_cast<unsigned>(row) >= static_cast<unsigned>(rows_) ||
        static_cast<unsigned>(col) >= static_cast<unsigned>(cols_)) {
      return;
    }
    StoredCell& target = screens_[active_].rowStart[row][col];
    if (width != 1 || widthOf(target) != 1 || chars[1] != 0 || chars[0] > kCodeMask) {
      putComposedOrWide(row, col, chars, width, attr);
      return;
    }
    // The common case, a plain character over a plain character, inline: it runs for almost
    // every byte the application writes.
    target = pack(attr, chars[0], 1);
    damage(row, col, col + 1);
  }
  // n printable ASCII characters (0x20..0x7E) from col on, as n putGlyph calls would write
  // them; the caller makes sure the run fits on the row (col + n <= cols), so nothing wraps.
  void putAsciiRun(int row, int col, const char* text, int n, const CellAttr& attr);
  // Blanks the rectangle with the attributes given (the pen's colours, as terminals erase).
  void erase(CellRect rect, const CellAttr& blank);
  // Moves the rectangle's contents up (downward > 0) or down (downward < 0) by that many rows
  // and left (rightward > 0) or right (rightward < 0) by that many columns; what is uncovered
  // is blanked with the given attributes.
  void scroll(CellRect rect, int downward, int rightward, const CellAttr& blank);
  // Copies the cells of src onto dest (same size; they may overlap).
  void move(CellRect dest, CellRect src);

  void useAlternateScreen(bool on);
  bool alternateScreen() const { return active_ == 1; }
  void setReverseVideo(bool on);
  bool reverseVideo() const { return reverseVideo_; }

  const GridCursor& cursor() const { return cursor_; }
  void setCursor(int row, int col);
  void setCursorVisible(bool visible);

  // New size for both screens. Rows are dropped from the top when that keeps the cursor's row
  // on the screen, from the bottom otherwise; columns are cut or added on the right. Returns
  // how many rows the content moved up (what the cursor must move up too).
  int resize(int rows, int cols);

  const DamageSpan& rowDamage(int row) const { return damage_[row]; }
  bool cursorDamaged() const { return cursorDamaged_; }
  bool damaged() const { return anyDamage_ || cursorDamaged_; }
  void clearDamage();

 private:
  // text: bits 0-20 the code point, or with kCombined the index of its combined character;
  // bits 22-23 the width; bits 24-31 CellAttr::flags. A colour: bits 24-25 its ColorKind,
  // below them the palette index or the red, green and blue bytes.
  struct StoredCell {
    uint32_t text = kWidthOne;  // erased
    uint32_t fg = 0;
    uint32_t bg = 0;
    friend bool operator==(const StoredCell&, const StoredCell&) = default;
  };
  static constexpr uint32_t kCodeMask = 0x1FFFFF;
  static constexpr uint32_t kCombined = 1u << 21;
  static constexpr int kWidthShift = 22;
  static constexpr uint32_t kWidthOne = 1u << kWidthShift;
  static constexpr int kFlagsShift = 24;
  static constexpr uint32_t kFlagsMask = 0xFFu << kFlagsShift;

  using Chars = std::array<char32_t, kCellChars>;

  struct Screen {
    std::vector<StoredCell> cells;      // slot s holds cells [s * cols, (s + 1) * cols)
    std::vector<StoredCell*> rowStart;  // screen row -> its slot's first cell
  };

  static uint32_t packColor(const CellColor& color) {
    switch (color.kind) {
      case ColorKind::terminalDefault:
        return 0;
      case ColorKind::indexed:
        return 1u << 24 | color.index;
      case ColorKind::rgb:
        return 2u << 24 | uint32_t{color.red} << 16 | uint32_t{color.green} << 8 | color.blue;
    }
    return 0;
  }
  static CellColor unpackColor(uint32_t packed);
  // A cell of code (a code point or a combined index with kCombined) in the attributes given.
  static StoredCell pack(const CellAttr& attr, uint32_t code, int width) {
    return {code | static_cast<uint32_t>(width) << kWidthShift |
                static_cast<uint32_t>(attr.flags) << kFlagsShift,
            packColor(attr.fg), packColor(attr.bg)};
  }
  static int widthOf(const StoredCell& cell) { return (cell.text >> kWidthShift) & 3; }
  static StoredCell erased(StoredCell cell);
  static void repairWideBoundary(StoredCell* cells, int cols, int col);
  GridCell unpack(const StoredCell& cell) const;

  StoredCell* mutableRow(int row);
  uint32_t storeCombined(const Chars& chars);
  void collectCombined();
  void putComposedOrWide(int row, int col, const uint32_t* chars, int width, const CellAttr& attr);
  void damage(int row, int begin, int end) {
    DamageSpan& span = damage_[row];
    span.begin = std::min(span.begin, begin);
    span.end = std::max(span.end, end);
    anyDamage_ = true;
  }
  void damageAll();
  void blankRow(int row, int left, int right, const CellAttr& blank);
  void blankWholeRow(int row, const CellAttr& blank);
  void scrollRows(CellRect rect, int downward, const CellAttr& blank);
  void scrollColumns(CellRect rect, int rightward, const CellAttr& blank);
  void resizeScreen(Screen& screen, int rows, int cols, int dropTop) const;
  CellRect clip(CellRect rect) const;

  int rows_;
  int cols_;
  std::array<Screen, 2> screens_;
  int active_ = 0;
  bool reverseVideo_ = false;
  GridCursor cursor_;
  std::vector<StoredCell> blankRow_;  // cols erased cells alike, copied into new rows
  std::vector<Chars> combined_;       // the combined characters cells refer to
  size_t combinedLimit_ = 0;          // combined_ is compacted before it grows past this
  std::vector<DamageSpan> damage_;
  bool anyDamage_ = false;
  bool cursorDamaged_ = false;
};

}  // namespace host
