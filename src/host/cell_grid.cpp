#include "host/cell_grid.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// Row r of a fresh screen starts at slot r.
template <typename Cell>
void mapRowsInOrder(std::vector<Cell>& cells, std::vector<Cell*>& rowStart, int rows, int cols) {
  rowStart.resize(rows);
  for (int row = 0; row < rows; ++row) {
    rowStart[row] = cells.data() + static_cast<size_t>(row) * cols;
  }
}

// The table of combined characters may grow to at least this many entries, and to at least
// as many as both screens have cells, before it is compacted: compaction visits every cell,
// so spacing it so costs a bounded number of visits per combined character written.
constexpr size_t kMinCombinedLimit = 256;

}  // namespace

CellGrid::CellGrid(int rows, int cols) : rows_(rows), cols_(cols) {
  assert(rows > 0 && cols > 0 && "a screen has at least one cell");
  for (Screen& screen : screens_) {
    screen.cells.assign(static_cast<size_t>(rows) * cols, StoredCell{});
    mapRowsInOrder(screen.cells, screen.rowStart, rows, cols);
  }
  blankRow_.assign(cols, StoredCell{});
  combinedLimit_ = std::max(kMinCombinedLimit, 2 * static_cast<size_t>(rows) * cols);
  damage_.assign(rows, DamageSpan{});
  damageAll();
}

CellGrid::StoredCell* CellGrid::mutableRow(int row) {
  return screens_[active_].rowStart[row];
}

CellColor CellGrid::unpackColor(uint32_t packed) {
  const auto byte = [packed](int shift) { return static_cast<uint8_t>(packed >> shift); };
  switch (static_cast<ColorKind>(packed >> 24)) {
    case ColorKind::terminalDefault:
      return {};
    case ColorKind::indexed:
      return {ColorKind::indexed, byte(0), 0, 0, 0};
    case ColorKind::rgb:
      return {ColorKind::rgb, 0, byte(16), byte(8), byte(0)};
  }
  return {};
}

CellGrid::StoredCell CellGrid::erased(StoredCell cell) {
  cell.text = (cell.text & kFlagsMask) | kWidthOne;
  return cell;
}

// A wide character cut in two by an edit keeps neither half: the orphan becomes a space in
// its own colours, so every column on the screen still holds exactly one cell's worth.
void CellGrid::repairWideBoundary(StoredCell* cells, int cols, int col) {
  if (col < cols && widthOf(cells[col]) == 0 && (col == 0 || widthOf(cells[col - 1]) != 2)) {
    cells[col] = erased(cells[col]);
  }
  if (col > 0 && widthOf(cells[col - 1]) == 2 && (col == cols || widthOf(cells[col]) != 0)) {
    cells[col - 1] = erased(cells[col - 1]);
  }
}

GridCell CellGrid::unpack(const StoredCell& stored) const {
  GridCell cell;
  const uint32_t code = stored.text & kCodeMask;
  if ((stored.text & kCombined) != 0) {
    cell.chars = combined_[code];
  } else {
    cell.chars[0] = code;
  }
  cell.attr = {unpackColor(stored.fg), unpackColor(stored.bg),
               static_cast<uint8_t>(stored.text >> kFlagsShift)};
  cell.width = static_cast<uint8_t>(widthOf(stored));
  return cell;
}

// The packed code for chars: the index of a table entry holding them, with kCombined (a run
// of the same combined character shares one entry). Should the table be full even after
// compaction, the cell keeps its base character if that fits the word, U+FFFD otherwise.
uint32_t CellGrid::storeCombined(const Chars& chars) {
  if (!combined_.empty() && combined_.back() == chars) {
    return static_cast<uint32_t>(combined_.size() - 1) | kCombined;
  }
  if (combined_.size() >= combinedLimit_) collectCombined();
  if (combined_.size() > kCodeMask) return chars[0] <= kCodeMask ? chars[0] : 0xFFFD;
  combined_.push_back(chars);
  return static_cast<uint32_t>(combined_.size() - 1) | kCombined;
}

// Keeps the entries some cell of either screen refers to, renumbered in the order met.
void CellGrid::collectCombined() {
  constexpr uint32_t kUnseen = UINT32_MAX;
  std::vector<uint32_t> renumbered(combined_.size(), kUnseen);
  std::vector<Chars> kept;
  for (Screen& screen : screens_) {
    for (StoredCell& cell : screen.cells) {
      if ((cell.text & kCombined) == 0) continue;
      uint32_t& index = renumbered[cell.text & kCodeMask];
      if (index == kUnseen) {
        index = static_cast<uint32_t>(kept.size());
        kept.push_back(combined_[cell.text & kCodeMask]);
      }
      cell.text = (cell.text & ~kCodeMask) | index;
    }
  }
  combined_ = std::move(kept);
  const size_t cells = 2 * static_cast<size_t>(rows_) * cols_;
  combinedLimit_ = std::max({kMinCombinedLimit, cells, 2 * combined_.size()});
}

void CellGrid::damageAll() {
  std::fill(damage_.begin(), damage_.end(), DamageSpan{0, cols_});
  anyDamage_ = true;
  cursorDamaged_ = true;
}

void CellGrid::clearDamage() {
  std::fill(damage_.begin(), damage_.end(), DamageSpan{cols_, 0});
  anyDamage_ = false;
  cursorDamaged_ = false;
}

CellRect CellGrid::clip(CellRect rect) const {
  rect.top = std::clamp(rect.top, 0, rows_);
  rect.bottom = std::clamp(rect.bottom, rect.top, rows_);
  rect.left = std::clamp(rect.left, 0, cols_);
  rect.right = std::clamp(rect.right, rect.left, cols_);
  return rect;
}

void CellGrid::putComposedOrWide(int row, int col, const uint32_t* chars, int width,
                                 const CellAttr& attr) {
  uint32_t code = chars[0];
  if (chars[1] != 0 || code > kCodeMask) {
    Chars all = {};
    for (int i = 0; i < kCellChars && chars[i] != 0; ++i) all[i] = chars[i];
    code = storeCombined(all);
  }
  StoredCell* cells = mutableRow(row);
  cells[col] = pack(attr, code, width == 2 ? 2 : 1);
  int end = col + 1;
  if (width == 2 && end < cols_) cells[end++] = pack(attr, 0, 0);
  repairWideBoundary(cells, cols_, col);
  repairWideBoundary(cells, cols_, end);
  damage(row, std::max(col - 1, 0), std::min(end + 1, cols_));
}

void CellGrid::putAsciiRun(int row, int col, const char* text, int n, const CellAttr& attr) {
  assert(row >= 0 && row < rows_ && col >= 0 && n >= 0 && col + n <= cols_ &&
         "the run fits on its row");
  if (n == 0) return;
  StoredCell* cells = mutableRow(row);
  // A glyph written over either half of a wide character also damages its neighbours: the
  // first cell when it is such a half, the last when it is a wide character's first half (or
  // the only one, a second half).
  const int last = col + n - 1;
  const int begin = widthOf(cells[col]) != 1 ? std::max(col - 1, 0) : col;
  const bool pastEnd = widthOf(cells[last]) == 2 || (n == 1 && widthOf(cells[col]) == 0);
  const int end = pastEnd ? std::min(col + n + 1, cols_) : col + n;
  const StoredCell pen = pack(attr, 0, 1);
  for (int i = 0; i < n; ++i) {
    cells[col + i] = {pen.text | static_cast<unsigned char>(text[i]), pen.fg, pen.bg};
  }
  repairWideBoundary(cells, cols_, col);
  repairWideBoundary(cells, cols_, col + n);
  damage(row, begin, end);
}

// A whole row never cuts a wide character, so it needs no repair at its ends.
void CellGrid::blankWholeRow(int row, const CellAttr& blank) {
  const StoredCell blankOne = pack(blank, 0, 1);
  if (!(blankRow_[0] == blankOne)) std::fill(blankRow_.begin(), blankRow_.end(), blankOne);
  std::copy(blankRow_.begin(), blankRow_.end(), mutableRow(row));
}

void CellGrid::blankRow(int row, int left, int right, const CellAttr& blank) {
  StoredCell* cells = mutableRow(row);
  const StoredCell blankOne = pack(blank, 0, 1);
  for (int col = left; col < right; ++col) cells[col] = blankOne;
  repairWideBoundary(cells, cols_, left);
  repairWideBoundary(cells, cols_, right);
  damage(row, std::max(left - 1, 0), std::min(right + 1, cols_));
}

void CellGrid::erase(CellRect rect, const CellAttr& blank) {
  rect = clip(rect);
  if (rect.left == rect.right) return;
  for (int row = rect.top; row < rect.bottom; ++row) blankRow(row, rect.left, rect.right, blank);
}

void CellGrid::move(CellRect dest, CellRect src) {
  src = clip(src);
  const int height = std::min(src.bottom - src.top, rows_ - std::max(dest.top, 0));
  const int width = std::min(src.right - src.left, cols_ - std::max(dest.left, 0));
  if (dest.top < 0 || dest.left < 0 || height <= 0 || width <= 0) return;
  const bool upward = dest.top <= src.top;
  for (int i = 0; i < height; ++i) {
    const int offset = upward ? i : height - 1 - i;
    StoredCell* to = mutableRow(dest.top + offset);
    const StoredCell* from = mutableRow(src.top + offset);
    std::memmove(to + dest.left, from + src.left, sizeof(StoredCell) * width);
    repairWideBoundary(to, cols_, dest.left);
    repairWideBoundary(to, cols_, dest.left + width);
    damage(dest.top + offset, std::max(dest.left - 1, 0), std::min(dest.left + width + 1, cols_));
  }
}

// Whole-width rows: the row map turns, the rows that come in at the far edge are blanked.
void CellGrid::scrollRows(CellRect rect, int downward, const CellAttr& blank) {
  std::vector<StoredCell*>& slots = screens_[active_].rowStart;
  const auto first = slots.begin() + rect.top;
  const auto last = slots.begin() + rect.bottom;
  const int count = std::abs(downward);
  if (downward > 0) {
    std::rotate(first, first + count, last);
    for (int row = rect.bottom - count; row < rect.bottom; ++row) blankWholeRow(row, blank);
  } else {
    std::rotate(first, last - count, last);
    for (int row = rect.top; row < rect.top + count; ++row) blankWholeRow(row, blank);
  }
  for (int row = rect.top; row < rect.bottom; ++row) damage(row, 0, cols_);
}

void CellGrid::scroll(CellRect rect, int downward, int rightward, const CellAttr& blank) {
  rect = clip(rect);
  const int height = rect.bottom - rect.top;
  const int width = rect.right - rect.left;
  if (height == 0 || width == 0 || (downward == 0 && rightward == 0)) return;
  if (std::abs(downward) >= height || std::abs(rightward) >= width) {
    erase(rect, blank);
    return;
  }
  if (rightward == 0 && rect.left == 0 && rect.right == cols_) {
    scrollRows(rect, downward, blank);
    return;
  }
  CellRect src = rect;
  CellRect dest = rect;
  if (downward >= 0) {
    src.top += downward;
  } else {
    dest.top -= downward;
  }
  if (rightward >= 0) {
    src.left += rightward;
  } else {
    dest.left -= rightward;
  }
  src.bottom = src.top + height - std::abs(downward);
  src.right = src.left + width - std::abs(rightward);
  move(dest, src);
  if (downward > 0) erase({rect.bottom - downward, rect.left, rect.bottom, rect.right}, blank);
  if (downward < 0) erase({rect.top, rect.left, rect.top - downward, rect.right}, blank);
  if (rightward > 0) erase({rect.top, rect.right - rightward, rect.bottom, rect.right}, blank);
  if (rightward < 0) erase({rect.top, rect.left, rect.bottom, rect.left - rightward}, blank);
}

void CellGrid::useAlternateScreen(bool on) {
  const int wanted = on ? 1 : 0;
  if (active_ == wanted) return;
  active_ = wanted;
  damageAll();
}

void CellGrid::setReverseVideo(bool on) {
  if (reverseVideo_ == on) return;
  reverseVideo_ = on;
  damageAll();
}

void CellGrid::setCursor(int row, int col) {
  row = std::clamp(row, 0, rows_ - 1);
  col = std::clamp(col, 0, cols_ - 1);
  if (row == cursor_.row && col == cursor_.col) return;
  cursor_.row = row;
  cursor_.col = col;
  cursorDamaged_ = true;
}

void CellGrid::setCursorVisible(bool visible) {
  if (cursor_.visible == visible) return;
  cursor_.visible = visible;
  cursorDamaged_ = true;
}

void CellGrid::resizeScreen(Screen& screen, int rows, int cols, int dropTop) const {
  std::vector<StoredCell> cells(static_cast<size_t>(rows) * cols, StoredCell{});
  const int keepCols = std::min(cols, cols_);
  for (int row = 0; row < rows && row + dropTop < rows_; ++row) {
    const StoredCell* from = screen.rowStart[row + dropTop];
    StoredCell* to = cells.data() + static_cast<size_t>(row) * cols;
    std::copy(from, from + keepCols, to);
    repairWideBoundary(to, cols, keepCols);
  }
  screen.cells = std::move(cells);
  mapRowsInOrder(screen.cells, screen.rowStart, rows, cols);
}

int CellGrid::resize(int rows, int cols) {
  assert(rows > 0 && cols > 0 && "a screen has at least one cell");
  const int dropTop = std::max(0, cursor_.row - rows + 1);
  for (Screen& screen : screens_) resizeScreen(screen, rows, cols, dropTop);
  rows_ = rows;
  cols_ = cols;
  cursor_.row = std::min(cursor_.row - dropTop, rows - 1);
  cursor_.col = std::min(cursor_.col, cols - 1);
  blankRow_.assign(cols, blankRow_[0]);
  damage_.assign(rows, DamageSpan{});
  damageAll();
  return dropTop;
}

}  // namespace host
