/*
 * Checks where the calculator face puts its labels and which screen cells change colour as keys
 * and prefixes are used. A test pops up the shell, copies the attributes of the 25 by 80 screen,
 * feeds keys through nextKey, and compares a second copy with the first. The expected cells come
 * from the same label geometry and key records that the shell uses, so the first test pins that
 * geometry to fixed numbers. Characters are not compared, just attributes.
 */
#include "shell/face.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/key_input.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using rig::PcKey;
using rig::ShellRig;
namespace scan = rig::scan;

// Labels stand in four groups of three rows with a blank row between groups, hence the jumps from
// 10 to 12 and 14 to 16. Rows and columns count from 1 on the face but from 0 on the screen: box
// column 7 starts at 2 + 8 * 6 = 50.
TEST(FaceGeometry, LabelRowsAndBoxColumnsOnTheScreen) {
  constexpr int kRows[12] = {8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22};
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(labelScreenRow(r), kRows[r - 1]) << r;
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(labelScreenColumn(c), 2 + 8 * (c - 1)) << c;
  EXPECT_EQ(labelKind(4), LabelKind::upper);
  EXPECT_EQ(labelKind(8), LabelKind::main);
  EXPECT_EQ(labelKind(12), LabelKind::lower);
}

using Attrs = std::array<std::array<uint8_t, 80>, 25>;

Attrs screenAttrs(ShellRig& r) {
  Attrs a{};
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) a[row][col] = r.attrAt(row, col);
  return a;
}

// Swaps foreground and background colour but leaves the bright and blink bits where they are: 07h
// becomes 70h, and 1Eh becomes 69h. Applying it twice gives the first value back.
uint8_t inverted(uint8_t a) {
  return static_cast<uint8_t>(((a & 0x07) << 4) | ((a & 0x70) >> 4) | (a & 0x88));
}

struct Cell {
  int row, col;
};

// Exactly the listed cells differ from before, each inverted.
void expectOnlyInverted(const Attrs& before, const Attrs& after, const std::vector<Cell>& cells) {
  Attrs expected = before;
  // Taken from before, not from expected, so a cell listed twice still counts as inverted once.
  for (Cell c : cells) expected[c.row][c.col] = inverted(before[c.row][c.col]);
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col)
      EXPECT_EQ(after[row][col], expected[row][col]) << "row " << row << " column " << col;
}

// The last row is included; a one-row label passes the same number twice.
std::vector<Cell> labelCells(int row, int col, int lastRow) {
  std::vector<Cell> cells;
  for (int r = row; r <= lastRow; ++r)
    for (int c = col; c < col + kLabelCells; ++c) cells.push_back({r, c});
  return cells;
}

// Walks the key records up to the one whose key is 0, which ends the table. Columns without a
// record of this kind are left out.
std::vector<Cell> rowsOf(LabelKind kind) {
  std::vector<Cell> cells;
  for (const KeyRecord* k = rig::kTestProgram.keys; k->key != 0; ++k)
    if (labelKind(k->labelRow) == kind)
      for (Cell c : labelCells(labelScreenRow(k->labelRow), labelScreenColumn(k->boxColumn),
                               labelScreenRow(k->labelRow)))
        cells.push_back(c);
  return cells;
}

std::vector<Cell> join(std::vector<Cell> a, const std::vector<Cell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Since inverting twice restores a cell, highlighting the same key again without care would switch
// its box off.
TEST(Highlight, TheSameKeyTwiceStaysHighlighted) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  const Attrs before = screenAttrs(r);
  r.type("77");
  EXPECT_EQ(nextKey(r.shell), 0x0837);
  EXPECT_EQ(nextKey(r.shell), 0x0837);
  expectOnlyInverted(before, screenAttrs(r), labelCells(9, 50, 9));
  EXPECT_EQ(r.shell.face.currentKey, 0x0837);
}

TEST(Highlight, MovesFromKeyToKey) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  const Attrs before = screenAttrs(r);
  r.type("7a");
  nextKey(r.shell);
  nextKey(r.shell);
  // The 7 box must be back to its old colours; just the box of a, on row 17, differs now.
  expectOnlyInverted(before, screenAttrs(r), labelCells(17, 2, 17));
}

TEST(Highlight, EnterIsAFiveByFiveBlock) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  const Attrs before = screenAttrs(r);
  r.type("h");
  EXPECT_EQ(nextKey(r.shell), 0x2368);
  expectOnlyInverted(before, screenAttrs(r), labelCells(17, 42, 21));
  r.type("h");
  nextKey(r.shell);
  expectOnlyInverted(before, screenAttrs(r), labelCells(17, 42, 21));
}

TEST(Highlight, AKeyWithoutRecordChangesNothing) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  r.type("7");
  nextKey(r.shell);
  const Attrs before = screenAttrs(r);
  r.key(PcKey::kp7);  // 0037h: no record without the calculator's normalisation
  // The key is still delivered, although the highlight stays on the 7 pressed before.
  EXPECT_EQ(nextKey(r.shell), 0x0037);
  expectOnlyInverted(before, screenAttrs(r), {});
  EXPECT_EQ(r.shell.face.currentKey, 0x0837);
}

TEST(Prefix, ShiftSwitchingRestoresTheUpperRowsThenInvertsTheLower) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  const Attrs before = screenAttrs(r);
  Attrs withLeft{}, withRight{};
  r.later({scan::kLeftShift});
  // The steps queued here run one after another while nextKey waits, so each copy shows the screen
  // while that Shift key is down.
  r.source.then([&](platform::Pc&) { withLeft = screenAttrs(r); });
  r.later({scan::kLeftShift | scan::kBreak, scan::kRightShift});
  r.source.then([&](platform::Pc&) { withRight = screenAttrs(r); });
  r.later({scan::kRightShift | scan::kBreak});
  r.later(*rig::kbd::character('7'));
  EXPECT_EQ(nextKey(r.shell), 0x8837);
  const std::vector<Cell> fBox = labelCells(21, 10, 21), gBox = labelCells(21, 18, 21);
  // Beside the label rows, the box of the prefix key itself is inverted: column 10 for f, column
  // 18 for g.
  expectOnlyInverted(before, withLeft, join(rowsOf(LabelKind::upper), fBox));
  expectOnlyInverted(before, withRight, join(rowsOf(LabelKind::lower), gBox));
}

TEST(Prefix, ClearingKeepsTheKeyHighlight) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  const Attrs before = screenAttrs(r);
  r.type("x7");
  EXPECT_EQ(nextKey(r.shell), 0x4837);
  // Mask lies on the inverted upper rows: inverted twice, it reads as before.
  std::vector<Cell> upper = rowsOf(LabelKind::upper);
  // Row 8, columns 50 to 54 is the upper label of the 7 key. The highlight has moved there from
  // the f box, so that box is not expected either.
  std::erase_if(upper, [](Cell c) { return c.row == 8 && c.col >= 50 && c.col < 55; });
  expectOnlyInverted(before, screenAttrs(r), upper);
  clearPrefix(r.shell);
  // With the rows turned back, the single inversion left on this label becomes visible as the
  // highlight.
  expectOnlyInverted(before, screenAttrs(r), labelCells(8, 50, 8));
  EXPECT_EQ(r.shell.face.prefix, PrefixState::none);
}

TEST(Prefix, HoldingShiftWhileHelpIsShownChangesNothing) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  r.key(PcKey::f1);
  Attrs withHelp{}, withShift{};
  r.source.then([&](platform::Pc&) { withHelp = screenAttrs(r); });
  r.later({scan::kLeftShift});
  r.source.then([&](platform::Pc&) { withShift = screenAttrs(r); });
  r.later({scan::kLeftShift | scan::kBreak});
  // No queued step ends the wait. Esc keys follow once the steps run out: one closes help and the
  // next is OFF.
  EXPECT_EQ(nextKey(r.shell), kOffKey);
  expectOnlyInverted(withHelp, withShift, {});
  EXPECT_EQ(r.shell.face.prefix, PrefixState::none);
}

}  // namespace
}  // namespace shell
