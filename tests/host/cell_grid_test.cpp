/*
 * Checks CellGrid in two ways. One test applies the same random edits to a grid and to a plain
 * array model, and compares the first character and background index of every cell after each
 * edit. The others set up what that walk leaves out: wide and combined characters, ASCII runs,
 * resizing, the alternate screen and the cursor. Rectangles are half-open, given as top, left,
 * bottom, right. A positive scroll distance moves content up or left, so the blank cells come in
 * at the bottom or right.
 */
#include "host/cell_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace host {
namespace {

// An erased cell holds no character, unlike a written space.
constexpr char32_t kErased = 0;

// The naive screen every terminal describes: a plain rows x cols array where scrolling copies
// each cell from its neighbour. The grid must always show the same.
struct ReferenceScreen {
  struct Mark {
    char32_t ch = kErased;
    uint8_t bg = 0;
    friend bool operator==(const Mark&, const Mark&) = default;
  };

  // Marks start erased on background 0, and a newly made grid must match that before its first
  // edit.
  ReferenceScreen(int r, int c) : rows(r), cols(c), marks(r, std::vector<Mark>(c)) {}

  bool inside(const CellRect& rect, int row, int col) const {
    return row >= rect.top && row < rect.bottom && col >= rect.left && col < rect.right;
  }

  void erase(CellRect rect, uint8_t bg) {
    for (int row = rect.top; row < rect.bottom; ++row) {
      for (int col = rect.left; col < rect.right; ++col) marks[row][col] = {kErased, bg};
    }
  }

  // Each cell takes the mark lying downward rows below it and rightward columns to its right. With
  // rows 0 to 4 and downward 2, row 0 takes row 2, while rows 3 and 4 look for rows 5 and 6 and
  // are blanked. A source outside the rectangle counts as blank even when it lies on the screen.
  void scroll(CellRect rect, int downward, int rightward, uint8_t bg) {
    // Sources are read from a copy, since with a negative distance they would be rows or columns
    // this loop has already overwritten.
    const auto old = marks;
    for (int row = rect.top; row < rect.bottom; ++row) {
      for (int col = rect.left; col < rect.right; ++col) {
        const int fromRow = row + downward;
        const int fromCol = col + rightward;
        marks[row][col] =
            inside(rect, fromRow, fromCol) ? old[fromRow][fromCol] : Mark{kErased, bg};
      }
    }
  }

  // The size comes from src alone and dest gives only the top left corner, so the caller must keep
  // the moved block on the screen.
  void move(CellRect dest, CellRect src) {
    // The copy keeps overlapping rectangles right, whichever way the block moves.
    const auto old = marks;
    for (int row = 0; row < src.bottom - src.top; ++row) {
      for (int col = 0; col < src.right - src.left; ++col) {
        marks[dest.top + row][dest.left + col] = old[src.top + row][src.left + col];
      }
    }
  }

  int rows;
  int cols;
  std::vector<std::vector<Mark>> marks;
};

CellAttr background(uint8_t index) {
  return {{}, {ColorKind::indexed, index, 0, 0, 0}, 0};
}

void putNarrow(CellGrid& grid, int row, int col, char32_t ch) {
  // The zero ends the list of code points; the 1 passed below is the width in columns.
  const uint32_t chars[2] = {ch, 0};
  grid.putGlyph(row, col, chars, 1, {});
}

void putWide(CellGrid& grid, int row, int col) {
  const uint32_t chars[2] = {0x4E2D, 0};
  grid.putGlyph(row, col, chars, 2, {});
}

std::string describe(const CellRect& r, int down, int right) {
  return "rect " + std::to_string(r.top) + "," + std::to_string(r.left) + "-" +
         std::to_string(r.bottom) + "," + std::to_string(r.right) + " by " + std::to_string(down) +
         "," + std::to_string(right);
}

// Only the background's index is compared, so a default background and indexed colour 0 count as
// equal here. A mismatch leaves this function at the first differing cell, but the calling test
// carries on.
void expectSame(const CellGrid& grid, const ReferenceScreen& ref, const std::string& step) {
  for (int row = 0; row < ref.rows; ++row) {
    for (int col = 0; col < ref.cols; ++col) {
      const GridCell& cell = grid.cell(row, col);
      ASSERT_EQ(cell.chars[0], ref.marks[row][col].ch) << step << " at " << row << "," << col;
      ASSERT_EQ(cell.attr.bg.index, ref.marks[row][col].bg) << step << " at " << row << "," << col;
    }
  }
}

// The rectangle has at least one row and one column and stays on the screen: with 12 rows and top
// 11, the remainder by 1 is 0 and bottom becomes 12.
CellRect randomRect(std::mt19937& random, int rows, int cols) {
  const int top = static_cast<int>(random() % rows);
  const int bottom = top + 1 + static_cast<int>(random() % (rows - top));
  if (random() % 2 == 0) return {top, 0, bottom, cols};  // whole rows: the row map turns
  const int left = static_cast<int>(random() % cols);
  const int right = left + 1 + static_cast<int>(random() % (cols - left));
  return {top, left, bottom, right};
}

TEST(CellGrid, AgreesWithTheNaiveScreenUnderRandomEdits) {
  // The fixed seed repeats the same edits on each run, so a step number in a failure message can
  // be reached again.
  std::mt19937 random(7);
  constexpr int kRows = 12;
  constexpr int kCols = 17;
  CellGrid grid(kRows, kCols);
  ReferenceScreen ref(kRows, kCols);
  for (int step = 0; step < 5000; ++step) {
    const uint8_t bg = static_cast<uint8_t>(random() % 200);
    const CellRect rect = randomRect(random, kRows, kCols);
    const int height = rect.bottom - rect.top;
    const int width = rect.right - rect.left;
    const std::string what = "step " + std::to_string(step) + " ";
    switch (random() % 4) {
      case 0: {
        const int row = static_cast<int>(random() % kRows);
        const int col = static_cast<int>(random() % kCols);
        const char32_t ch = U'a' + static_cast<char32_t>(random() % 26);
        putNarrow(grid, row, col, ch);
        // putNarrow writes with default attributes, so the model's background goes back to 0
        // whatever was there before.
        ref.marks[row][col] = {ch, 0};
        break;
      }
      case 1:
        grid.erase(rect, background(bg));
        ref.erase(rect, bg);
        break;
      case 2: {
        // The range takes in both full distances: for height 3 the remainder is 0 to 6 and down is
        // -3 to 3. At either end nothing of the old content remains.
        const int down = static_cast<int>(random() % (2 * height + 1)) - height;
        // Half of the whole-row scrolls are made purely vertical. Left to the draw below, a
        // sideways distance of 0 would come up only about once in 35 times at width 17.
        const int right = rect.left == 0 && rect.right == kCols && random() % 2 == 0
                              ? 0
                              : static_cast<int>(random() % (2 * width + 1)) - width;
        grid.scroll(rect, down, right, background(bg));
        ref.scroll(rect, down, right, bg);
        // Compared here as well, so that a failure names the rectangle and distances; the check
        // after the switch knows only the step.
        expectSame(grid, ref, what + describe(rect, down, right));
        break;
      }
      case 3: {
        // The destination has the source's size and stays on the screen: a block 12 rows high can
        // only get top 0. It may overlap the source.
        const int top = static_cast<int>(random() % (kRows - height + 1));
        const int left = static_cast<int>(random() % (kCols - width + 1));
        const CellRect dest{top, left, top + height, left + width};
        grid.move(dest, rect);
        ref.move(dest, rect);
        break;
      }
    }
    expectSame(grid, ref, what);
  }
}

TEST(CellGrid, ScrollingWholeRowsBlanksWhatComesIn) {
  CellGrid grid(5, 4);
  for (int row = 0; row < 5; ++row) putNarrow(grid, row, 0, U'0' + row);
  grid.scroll({0, 0, 5, 4}, 2, 0, background(9));
  const char32_t expected[5] = {U'2', U'3', U'4', kErased, kErased};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(grid.cell(row, 0).chars[0], expected[row]) << row;
  // Blank rows must carry the scroll's background in all four columns, including those that held
  // no character before.
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(grid.cell(3, col).attr, background(9));
    EXPECT_EQ(grid.cell(4, col).attr, background(9));
  }
  // This cell came up from row 2 without ever being written, so the scroll's colour must not have
  // reached it.
  EXPECT_EQ(grid.cell(0, 1).attr, CellAttr{});
}

TEST(CellGrid, ScrolledInRowsAreBlankAcrossTheWholeWidthAfterAResize) {
  CellGrid grid(2, 3);
  // Row 1 comes in blank while the grid is three columns wide; the next scroll needs a blank row
  // six columns wide.
  grid.scroll({0, 0, 2, 3}, 1, 0, background(5));
  grid.resize(2, 6);
  // Filling row 0 makes the check strict: an x left behind in any column after the scroll below
  // would show.
  for (int col = 0; col < 6; ++col) putNarrow(grid, 0, col, U'x');
  // A distance of -1 moves the x row down to row 1 and brings a blank row in at the top.
  grid.scroll({0, 0, 2, 6}, -1, 0, background(5));
  for (int col = 0; col < 6; ++col) {
    EXPECT_EQ(grid.cell(0, col).chars[0], kErased) << col;
    EXPECT_EQ(grid.cell(0, col).attr, background(5)) << col;
    EXPECT_EQ(grid.cell(1, col).chars[0], U'x') << col;
  }
}

// One row holding every kind of cell a run can land on: narrow, erased, both halves of wide
// characters (one at the row's end) and a character with a combining mark.
//   col: 0   1      2-3   4        5-6   7   8-9
//        a   erased wide  e+U+0301 wide  x   wide
CellGrid mixedRow() {
  CellGrid grid(2, 10);
  const uint32_t wide[2] = {0x4E2D, 0};
  const uint32_t composed[3] = {U'e', 0x0301, 0};
  putNarrow(grid, 0, 0, U'a');
  grid.erase({0, 1, 1, 2}, background(3));
  grid.putGlyph(0, 2, wide, 2, background(4));
  grid.putGlyph(0, 4, composed, 1, {});
  grid.putGlyph(0, 5, wide, 2, background(6));
  putNarrow(grid, 0, 7, U'x');
  grid.putGlyph(0, 8, wide, 2, background(8));
  putNarrow(grid, 1, 0, U'b');
  // Damage from the setup is dropped, so that the ranges compared later come from the writes under
  // test alone.
  grid.clearDamage();
  return grid;
}

TEST(CellGrid, AnAsciiRunWritesWhatAGlyphAtATimeWould) {
  struct Case {
    int col;
    int n;
    const char* what;
  };
  const Case cases[] = {
      {0, 10, "the whole row"},
      {0, 1, "the first column"},
      {2, 1, "a wide character's first half alone"},
      {3, 1, "a wide character's second half alone"},
      {3, 2, "a second half, then the combined character"},
      {4, 2, "the combined character, then a first half"},
      {5, 2, "exactly one wide character"},
      {6, 3, "from a second half onto a first half"},
      {8, 2, "the wide character at the row's end"},
      {9, 1, "the row's last column, a second half"},
      {1, 0, "nothing"},
  };
  // No cell of the mixed row has this pen, so a cell the run skipped or wrote with the wrong
  // attributes differs from its counterpart.
  const CellAttr pen{{ColorKind::rgb, 0, 1, 2, 3}, {ColorKind::indexed, 17, 0, 0, 0}, kAttrBold};
  const char text[] = "0123456789";
  for (const Case& c : cases) {
    CellGrid byGlyph = mixedRow();
    // With n 0 no glyph is put, so the run of length 0 is held to a row with neither cells nor
    // damage changed.
    for (int i = 0; i < c.n; ++i) {
      const uint32_t chars[2] = {static_cast<uint32_t>(text[i]), 0};
      byGlyph.putGlyph(0, c.col + i, chars, 1, pen);
    }
    CellGrid byRun = mixedRow();
    byRun.putAsciiRun(0, c.col, text, c.n, pen);
    // Row 1 is compared too, to show that a run at the row's end does not spill into the next row.
    for (int row = 0; row < 2; ++row) {
      for (int col = 0; col < 10; ++col) {
        EXPECT_EQ(byRun.cell(row, col), byGlyph.cell(row, col))
            << c.what << " at " << row << "," << col;
      }
      EXPECT_EQ(byRun.rowDamage(row).begin, byGlyph.rowDamage(row).begin) << c.what << " " << row;
      EXPECT_EQ(byRun.rowDamage(row).end, byGlyph.rowDamage(row).end) << c.what << " " << row;
    }
  }
}

TEST(CellGrid, CellsReadBackTheAttributesTheyWereWrittenIn) {
  // These cover both ends of the indexed range, all eight flag bits, and an RGB black that differs
  // from the default colour only in its kind.
  const CellAttr attrs[] = {
      {},
      {{ColorKind::indexed, 0, 0, 0, 0}, {ColorKind::indexed, 255, 0, 0, 0}, kAttrBold},
      {{ColorKind::rgb, 0, 0x12, 0x34, 0x56}, {ColorKind::rgb, 0, 0xFF, 0x00, 0x80}, 0xFF},
      {{ColorKind::rgb, 0, 0, 0, 0}, {}, kAttrUnderline | kAttrUnderlineCurly},
  };
  for (const CellAttr& attr : attrs) {
    CellGrid grid(1, 5);
    const uint32_t wide[2] = {0x4E2D, 0};
    grid.putGlyph(0, 0, wide, 2, attr);
    grid.putAsciiRun(0, 2, "ab", 2, attr);
    grid.erase({0, 4, 1, 5}, attr);
    // One glyph, one run and one erase fill the five columns, so each way of writing is checked,
    // and column 1 checks the wide character's second half.
    for (int col = 0; col < 5; ++col) EXPECT_EQ(grid.cell(0, col).attr, attr) << col;
    EXPECT_EQ(grid.cell(0, 1).width, 0);
    EXPECT_EQ(grid.cell(0, 3).chars[0], U'b');
  }
}

// Each call writes a combined character unlike the one before: a base letter and two marks.
std::array<char32_t, kCellChars> combinedNumber(int i) {
  // For i 100 this gives w, 0x303 and 0x341. The two marks together repeat only after 4850 numbers
  // and with the letter only after 63050, so the 20000 characters used below all differ.
  return {static_cast<char32_t>(U'a' + i % 26), static_cast<char32_t>(0x300 + i % 97),
          static_cast<char32_t>(0x340 + i / 97 % 50), 0};
}

TEST(CellGrid, CombinedCharactersOutliveTheirTableBeingCompacted) {
  CellGrid grid(3, 4);
  const uint32_t accented[3] = {U'e', 0x0301, 0};
  const uint32_t outOfRange[2] = {0x7FFFFFFF, 0};
  grid.putGlyph(0, 0, accented, 1, {});
  grid.move({1, 0, 2, 1}, {0, 0, 1, 1});  // two cells now hold the same character
  // A value beyond the Unicode range must come back unchanged and not be mistaken for something
  // the grid stores in its own way.
  grid.putGlyph(0, 1, outOfRange, 1, {});
  grid.useAlternateScreen(true);
  // The same character now stands on both screens, so it has to survive on whichever one is not in
  // use.
  grid.putGlyph(0, 0, accented, 1, {});

  std::array<std::array<char32_t, kCellChars>, 4> lastWritten{};
  for (int i = 0; i < 20000; ++i) {
    const std::array<char32_t, kCellChars> chars = combinedNumber(i);
    const uint32_t glyph[kCellChars + 1] = {chars[0], chars[1], chars[2], 0, 0};
    // Even numbers go to the alternate screen, so i % 4 is 0 or 2 there. Columns 1 and 3 are not
    // written, and their entries in lastWritten stay zero, as erased cells read.
    const bool alternate = i % 2 == 0;
    grid.useAlternateScreen(alternate);
    if (alternate) {
      grid.putGlyph(2, i % 4, glyph, 1, {});
      lastWritten[i % 4] = chars;
    } else {
      // Odd numbers overwrite a single cell of the normal screen, which therefore ends up holding
      // number 19999.
      grid.putGlyph(2, 3, glyph, 1, {});
    }
  }
  const std::array<char32_t, kCellChars> expectedAccent = {U'e', 0x0301, 0, 0};
  grid.useAlternateScreen(false);
  EXPECT_EQ(grid.cell(0, 0).chars, expectedAccent);
  EXPECT_EQ(grid.cell(1, 0).chars, expectedAccent);
  EXPECT_EQ(grid.cell(0, 1).chars, (std::array<char32_t, kCellChars>{0x7FFFFFFF, 0, 0, 0}));
  EXPECT_EQ(grid.cell(2, 3).chars, combinedNumber(19999));
  grid.useAlternateScreen(true);
  EXPECT_EQ(grid.cell(0, 0).chars, expectedAccent);
  for (int col = 0; col < 4; ++col) EXPECT_EQ(grid.cell(2, col).chars, lastWritten[col]) << col;
}

TEST(CellGrid, TheAlternateScreenHasItsOwnCells) {
  CellGrid grid(3, 3);
  putNarrow(grid, 1, 1, U'n');
  grid.useAlternateScreen(true);
  EXPECT_EQ(grid.cell(1, 1).chars[0], kErased);
  putNarrow(grid, 1, 1, U'a');
  // Scrolling the alternate screen must leave the normal one's rows in place as well as its
  // characters.
  grid.scroll({0, 0, 3, 3}, 1, 0, {});
  grid.useAlternateScreen(false);
  EXPECT_EQ(grid.cell(1, 1).chars[0], U'n');
}

TEST(CellGrid, ErasingHalfAWideCharacterBlanksTheOtherHalf) {
  CellGrid grid(1, 6);
  putWide(grid, 0, 2);
  ASSERT_EQ(grid.cell(0, 3).width, 0);
  grid.erase({0, 3, 1, 6}, {});
  EXPECT_EQ(grid.cell(0, 2).chars[0], kErased);
  // The half left over becomes an ordinary blank of width 1; width 2 would claim a column that has
  // been erased.
  EXPECT_EQ(grid.cell(0, 2).width, 1);

  putWide(grid, 0, 0);
  grid.resize(1, 1);  // the right edge cuts it
  EXPECT_EQ(grid.cell(0, 0).width, 1);
}

TEST(CellGrid, TheCursorStaysOnTheScreen) {
  CellGrid grid(4, 5);
  grid.setCursor(10, -3);
  EXPECT_EQ(grid.cursor().row, 3);
  EXPECT_EQ(grid.cursor().col, 0);
  // The last cell lies outside the smaller screen in both directions, so the resize has to bring
  // row 3 to 1 and column 4 to 2.
  grid.setCursor(3, 4);
  EXPECT_EQ(grid.resize(2, 3), 2);
  EXPECT_EQ(grid.cursor().row, 1);
  EXPECT_EQ(grid.cursor().col, 2);
}

}  // namespace
}  // namespace host
