#include "host/cell_grid.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

GridCell blankCell(const CellAttr& attr) {
  GridCell cell;
  cell.attr = attr;
  return cell;
}

// A wide character cut in two by an edit keeps neither half: the orphan becomes a space in
// its own colours, so every column on the screen still holds exactly one cell's worth.
void repairWideBoundary(GridCell* cells, int cols, int col) {
  if (col < cols && cells[col].width == 0 && (col == 0 || cells[col - 1].width != 2)) {
    cells[col] = blankCell(cells[col].attr);
  }
  if (col > 0 && cells[col - 1].width == 2 && (col == cols || cells[col].width != 0)) {
    cells[col - 1] = blankCell(cells[col - 1].attr);
  }
}

// Row r of a fresh screen starts at slot r.
void mapRowsInOrder(std::vector<GridCell>& cells, std::vector<GridCell*>& rowStart, int rows,
                    int cols) {
  rowStart.resize(rows);
  for (int row = 0; row < rows; ++row) {
    rowStart[row] = cells.data() + static_cast<size_t>(row) * cols;
  }
}

}  // namespace

CellGrid::CellGrid(int rows, int cols) : rows_(rows), cols_(cols) {
  assert(rows > 0 && cols > 0 && "a screen has at least one cell");
  for (Screen& screen : screens_) {
    screen.cells.assign(static_cast<size_t>(rows) * cols, GridCell{});
    mapRowsInOrder(screen.cells, screen.rowStart, rows, cols);
  }
  blankRow_.assign(cols, GridCell{});
  damage_.assign(rows, DamageSpan{});
  damageAll();
}

const GridCell* CellGrid::rowCells(int row) const {
  return screens_[active_].rowStart[row];
}

GridCell* CellGrid::mutableRow(int row) {
  return screens_[active_].rowStart[row];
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
  GridCell* cells = mutableRow(row);
  GridCell& target = cells[col];
  int i = 0;
  for (; i < kCellChars && chars[i] != 0; ++i) target.chars[i] = chars[i];
  for (; i < kCellChars; ++i) target.chars[i] = 0;
  target.attr = attr;
  target.width = static_cast<uint8_t>(width == 2 ? 2 : 1);
  int end = col + 1;
  if (width == 2 && end < cols_) {
    GridCell& tail = cells[end++];
    tail.chars = {};
    tail.attr = attr;
    tail.width = 0;
  }
  repairWideBoundary(cells, cols_, col);
  repairWideBoundary(cells, cols_, end);
  damage(row, std::max(col - 1, 0), std::min(end + 1, cols_));
}

void CellGrid::putAsciiRun(int row, int col, const char* text, int n, const CellAttr& attr) {
  assert(row >= 0 && row < rows_ && col >= 0 && n >= 0 && col + n <= cols_ &&
         "the run fits on its row");
  if (n == 0) return;
  GridCell* cells = mutableRow(row);
  // A glyph written over either half of a wide character also damages its neighbours: the
  // first cell when it is such a half, the last when it is a wide character's first half (or
  // the only one, a second half).
  const int last = col + n - 1;
  const int begin = cells[col].width != 1 ? std::max(col - 1, 0) : col;
  const bool pastEnd = cells[last].width == 2 || (n == 1 && cells[col].width == 0);
  const int end = pastEnd ? std::min(col + n + 1, cols_) : col + n;
  for (int i = 0; i < n; ++i) {
    GridCell& cell = cells[col + i];
    cell.chars = {static_cast<unsigned char>(text[i])};
    cell.attr = attr;
    cell.width = 1;
  }
  repairWideBoundary(cells, cols_, col);
  repairWideBoundary(cells, cols_, col + n);
  damage(row, begin, end);
}

// A whole row never cuts a wide character, so it needs no repair at its ends.
void CellGrid::blankWholeRow(int row, const CellAttr& blank) {
  if (!(blankRowAttr_ == blank)) {
    std::fill(blankRow_.begin(), blankRow_.end(), blankCell(blank));
    blankRowAttr_ = blank;
  }
  std::copy(blankRow_.begin(), blankRow_.end(), mutableRow(row));
}

void CellGrid::blankRow(int row, int left, int right, const CellAttr& blank) {
  GridCell* cells = mutableRow(row);
  const GridCell blankOne = blankCell(blank);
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
    GridCell* to = mutableRow(dest.top + offset);
    const GridCell* from = rowCells(src.top + offset);
    std::memmove(to + dest.left, from + src.left, sizeof(GridCell) * width);
    repairWideBoundary(to, cols_, dest.left);
    repairWideBoundary(to, cols_, dest.left + width);
    damage(dest.top + offset, std::max(dest.left - 1, 0), std::min(dest.left + width + 1, cols_));
  }
}

// Whole-width rows: the row map turns, the rows that come in at the far edge are blanked.
void CellGrid::scrollRows(CellRect rect, int downward, const CellAttr& blank) {
  std::vector<GridCell*>& slots = screens_[active_].rowStart;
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
  std::vector<GridCell> cells(static_cast<size_t>(rows) * cols, GridCell{});
  const int keepCols = std::min(cols, cols_);
  for (int row = 0; row < rows && row + dropTop < rows_; ++row) {
    const GridCell* from = screen.rowStart[row + dropTop];
    GridCell* to = cells.data() + static_cast<size_t>(row) * cols;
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
  blankRow_.assign(cols, blankCell(blankRowAttr_));
  damage_.assign(rows, DamageSpan{});
  damageAll();
  return dropTop;
}

}  // namespace host
