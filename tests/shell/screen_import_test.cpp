/*
 * Tests taking a number off the application's screen and queueing it as keystrokes. ImportRig
 * draws the text, places the cursor and pops the Shell up over it. The tests then feed PC keys and
 * call importScreenNumber directly, or reach it through nextKey. Keys are fed before the call
 * because the import reads them while it runs, until Enter, F9 or Esc ends it. One table covers
 * which keys get queued, a second how far the arrows can move the cursor.
 */
#include "shell/screen_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/key_input.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using rig::PcKey;
using rig::ShellRig;

// The high byte is the scan code and the low byte the ASCII code: 34h with 2Eh, the point.
// Imported digits are expected with a zero high byte, so '5' is 0035h.
constexpr KeyWord kPoint = 0x342E;  // the programmer's "." box
constexpr KeyWord kChs = 0x332C;    // and its ChS box

struct ScreenText {
  int row, col;
  const char* text;
};

// The application's screen with some text and its cursor, then the pop-up over it.
struct ImportRig : ShellRig {
  // Text and cursor go in before popUp because the import works on the application's screen and
  // starts at its cursor. A cell takes two bytes, so row 10, column 20 begins at 2 * (10 * 80 +
  // 20) = 1640; the attribute byte after it is left alone.
  ImportRig(const std::vector<ScreenText>& texts, int cursorRow, int cursorCol) {
    for (const ScreenText& t : texts)
      for (int i = 0; t.text[i]; ++i)
        pc.machine.write8(0xB800, static_cast<uint16_t>(2 * (t.row * 80 + t.col + i)),
                          static_cast<uint8_t>(t.text[i]));
    platform::Regs regs;
    regs.setAh(0x02);
    regs.setDh(static_cast<uint8_t>(cursorRow));
    regs.setDl(static_cast<uint8_t>(cursorCol));
    pc.machine.intr(0x10, regs);
    EXPECT_TRUE(popUp());
  }

  // Empties the queue as it reads, so a second call would return nothing.
  std::vector<KeyWord> queued() {
    std::vector<KeyWord> keys;
    while (queuedKeyCount(shell) > 0) keys.push_back(nextKey(shell));
    return keys;
  }
};

struct ImportCase {
  const char* id;
  std::vector<ScreenText> texts;
  int cursorRow, cursorCol;
  std::vector<PcKey> keys;  // typed in the import, ending it
  int alreadyQueued;
  // An empty list also means that importScreenNumber must return false, whether the number was
  // refused or Esc was pressed.
  std::vector<KeyWord> expected;  // the keys queued by the import (after those already there)
  int beeps;
  // Taking a number moves the row one down, but not past 24. Otherwise the row stays where the
  // arrows left it.
  int importRowAfter;
};

// The minus sign on the left of the number becomes a ChS after the last digit.
const std::vector<KeyWord> kMinus1234point5{'1', '2', '3', '4', kPoint, '5', kChs};

// The queue cases rest on a limit of ten keys. Nine digits and ChS fit an empty queue, eleven
// digits do not. With three keys waiting, seven digits fit (3 + 7 = 10), while eight are refused
// whole (3 + 8 = 11).
const ImportCase kImportCases[] = {
    {"im-1 on the last digit",
     {{10, 20, "-1234.5"}},
     10,
     26,
     {PcKey::enter},
     0,
     kMinus1234point5,
     0,
     11},
    {"im-2 one cell right of it",
     {{10, 20, "-1234.5"}},
     10,
     27,
     {PcKey::enter},
     0,
     kMinus1234point5,
     0,
     11},
    {"im-3 two cells right fails", {{10, 20, "-1234.5"}}, 10, 28, {PcKey::enter}, 0, {}, 1, 10},
    {"im-4 the number ends at a comma",
     {{3, 0, "12,345"}},
     3,
     5,
     {PcKey::enter},
     0,
     {'3', '4', '5'},
     0,
     4},
    {"im-5 arrows move the cursor onto it",
     {{10, 20, "-1234.5"}},
     9,
     28,
     {PcKey::down, PcKey::left, PcKey::left, PcKey::enter},
     0,
     kMinus1234point5,
     0,
     11},
    {"im-6 keypad arrows under Num Lock",
     {{10, 20, "-1234.5"}},
     11,
     24,
     {PcKey::kp8, PcKey::kp6, PcKey::kp6, PcKey::kp4, PcKey::kp2, PcKey::kp8, PcKey::enter},
     0,
     kMinus1234point5,
     0,
     11},
    {"im-7 F9 takes it like Enter", {{0, 70, "7"}}, 0, 70, {PcKey::f9}, 0, {'7'}, 0, 1},
    {"im-8 Esc takes nothing", {{10, 20, "-1234.5"}}, 10, 26, {PcKey::esc}, 0, {}, 0, 10},
    {"im-9 other keys are ignored",
     {{5, 5, "42"}},
     5,
     6,
     {PcKey::f1, PcKey::tab, PcKey::enter},
     0,
     {'4', '2'},
     0,
     6},
    {"im-10 a point under the cursor",
     {{5, 5, "1.5"}},
     5,
     6,
     {PcKey::enter},
     0,
     {'1', kPoint, '5'},
     0,
     6},
    {"im-11 at the left edge", {{5, 0, "42 x"}}, 5, 1, {PcKey::enter}, 0, {'4', '2'}, 0, 6},
    {"im-12 at the right edge", {{5, 77, " 99"}}, 5, 79, {PcKey::enter}, 0, {'9', '9'}, 0, 6},
    {"im-13 ten keys fit the queue",
     {{8, 0, "-123456789"}},
     8,
     9,
     {PcKey::enter},
     0,
     {'1', '2', '3', '4', '5', '6', '7', '8', '9', kChs},
     0,
     9},
    {"im-14 eleven keys are refused whole",
     {{8, 0, "12345678901"}},
     8,
     3,
     {PcKey::enter},
     0,
     {},
     1,
     8},
    {"im-15 refused when the queue cannot take it all",
     {{8, 0, "12345678"}},
     8,
     3,
     {PcKey::enter},
     3,
     {},
     1,
     8},
    {"im-16 taken when the rest of the queue can",
     {{8, 0, "1234567"}},
     8,
     3,
     {PcKey::enter},
     3,
     {'1', '2', '3', '4', '5', '6', '7'},
     0,
     9},
    {"im-17 the last row stays the last", {{24, 0, "5"}}, 24, 0, {PcKey::enter}, 0, {'5'}, 0, 24},
};

TEST(ScreenImport, Table) {
  for (const ImportCase& c : kImportCases) {
    SCOPED_TRACE(c.id);
    ImportRig r(c.texts, c.cursorRow, c.cursorCol);
    for (int i = 0; i < c.alreadyQueued; ++i) queueKey(r.shell, 0x0100);
    for (PcKey k : c.keys) r.key(k);
    EXPECT_EQ(importScreenNumber(r.shell), !c.expected.empty());
    std::vector<KeyWord> keys = r.queued();
    // Keys that were waiting come out first, so cutting them off the front leaves those of the
    // import.
    keys.erase(keys.begin(), keys.begin() + c.alreadyQueued);
    EXPECT_EQ(keys, c.expected);
    EXPECT_EQ(r.beeps(), c.beeps);
    EXPECT_EQ(r.shell.keys.importRow, c.importRowAfter);
    EXPECT_EQ(r.charAt(24, 67), 'F') << "the Face is back on screen";
  }
}

struct MoveCase {
  const char* id;
  int row, col;
  std::vector<PcKey> keys;
  int rowAfter, colAfter;
};

const MoveCase kMoves[] = {
    {"mv-1 down stops at row 24", 23, 5, {PcKey::down, PcKey::down, PcKey::down}, 24, 5},
    {"mv-2 up stops at row 0", 1, 5, {PcKey::up, PcKey::up, PcKey::kp8}, 0, 5},
    {"mv-3 left stops at column 0", 5, 1, {PcKey::left, PcKey::kp4, PcKey::left}, 5, 0},
    {"mv-4 right stops at column 79", 5, 78, {PcKey::right, PcKey::kp6, PcKey::right}, 5, 79},
};

TEST(ScreenImport, TheCursorStaysOnTheScreen) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.id);
    ImportRig r({}, c.row, c.col);
    for (PcKey k : c.keys) r.key(k);
    // Esc ends the import without the step down that a taken number causes, so the row and column
    // still show where the arrows stopped.
    r.key(PcKey::esc);
    importScreenNumber(r.shell);
    EXPECT_EQ(r.shell.keys.importRow, c.rowAfter);
    EXPECT_EQ(r.shell.keys.importCol, c.colAfter);
  }
}

TEST(ScreenImport, TheApplicationScreenIsShownWithTheImportCursor) {
  ImportRig r({{10, 20, "-1234.5"}}, 10, 26);
  r.key(PcKey::up);
  char seen[8] = {};
  int cursorRow = -1;
  // The Face is back once the import returns, so the application's screen has to be looked at from
  // a callback, before the later Esc ends the call.
  r.source.then([&](platform::Pc&) {
    for (int i = 0; i < 7; ++i) seen[i] = static_cast<char>(r.charAt(10, 20 + i));
    cursorRow = r.shell.video.cursorRow;
  });
  r.later(PcKey::esc);
  importScreenNumber(r.shell);
  EXPECT_STREQ(seen, "-1234.5");
  EXPECT_EQ(cursorRow, 9);
}

TEST(ScreenImport, F9InTheKeyLoopDeliversTheNumberAsTypedKeys) {
  ImportRig r({{12, 30, "256"}}, 12, 32);
  r.key(PcKey::f9);
  // This Enter is used up by the import that F9 starts inside nextKey, so the digits come out
  // ahead of the 'a' typed after it.
  r.key(PcKey::enter);
  r.type("a");
  EXPECT_EQ(nextKey(r.shell), '2');
  EXPECT_EQ(nextKey(r.shell), '5');
  EXPECT_EQ(nextKey(r.shell), '6');
  EXPECT_EQ(nextKey(r.shell), 0x1E61);
}

TEST(ScreenImport, F9IsDroppedWhileHelpIsShown) {
  ImportRig r({{12, 30, "256"}}, 12, 32);
  r.key(PcKey::f1);
  r.key(PcKey::f9);
  r.key(PcKey::enter);
  r.key(PcKey::esc);
  r.type("a");
  // Had F9 started an import, Enter would have taken 256 and '2' would come out first.
  EXPECT_EQ(nextKey(r.shell), 0x1E61);
  EXPECT_EQ(queuedKeyCount(r.shell), 0);
}

}  // namespace
}  // namespace shell
