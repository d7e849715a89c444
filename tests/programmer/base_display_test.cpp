/*
 * Checks how X is turned into the display line: digits in a base, the eight-digit window cut from
 * them, the sign, the marks for hidden digits and the annunciators. The tests set fields of a
 * calculator state on a DisplayRig, call a display or key function and read the screen row back,
 * along with the text buffers and window fields that the call updates. Functions that show
 * something for a pause are observed through the lines recorded at each clock tick, since the row
 * is back to X when they return.
 */
#include "programmer/base_display.h"

#include <gtest/gtest.h>

#include <string>

#include "display_rig.h"
#include "shell/pause.h"

namespace programmer {
namespace {

using testing::digitKeys;
using testing::DisplayRig;
using testing::ScriptedKeys;

// Columns 10..37 of row 6 built from their parts.
std::string lineOf(char left, char sign, const std::string& window, char right,
                   const std::string& annunciators) {
  // The first 14 characters are columns 10 to 23: left mark, sign, then the window, padded if it
  // is short. The right mark follows in column 24, a blank in 25 and the annunciators from 26 to
  // 37.
  std::string line;
  line += left;
  line += sign;
  line += window;
  line.resize(14, ' ');
  line += right;
  line += ' ';
  line += annunciators;
  line.resize(28, ' ');
  return line;
}

const std::string k64 = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";
const std::string k16 = "0123456789ABCDEF";

// Window n ends n * 8 digits from the right, and a positive offset moves the view further right.
// With 16 digits, window 0 covers digits 8 to 15; offset 1 asks for 9 to 16 and yields seven
// characters (w-4), and offset -9 starts one place before the number and yields a leading blank
// (w-8).
TEST(WindowExtraction, ShowsEightDigitsAndMarksWhatLiesBeyond) {
  struct Case {
    const char* id;
    const std::string* digits;
    std::string shortDigits;
    int window, offset;
    const char* text;   // as written from column 12
    const char* shown;  // the digits only
    bool left, right;
  };
  const Case cases[] = {
      {"w-1 64 digits window 0", &k64, "", 0, 0, "89ABCDEF", "89ABCDEF", true, false},
      {"w-2 64 digits window 7", &k64, "", 7, 0, "01234567", "01234567", false, true},
      {"w-3 short", nullptr, "5", 0, 0, "       5", "5", false, false},
      {"w-4 offset 1", &k16, "", 0, 1, "9ABCDEF", "9ABCDEF", true, false},
      {"w-5 offset -1", &k16, "", 0, -1, "789ABCDE", "789ABCDE", true, true},
      {"w-6 window past a short number", nullptr, "123", 1, 0, "        ", "", false, true},
      {"w-7 offset past the end", &k16, "", 0, 8, "", "", true, false},
      {"w-8 offset before the start", &k16, "", 0, -9, " 0123456", "0123456", false, true},
      {"w-9 window 1 of 16", &k16, "", 1, 0, "01234567", "01234567", false, true},
  };
  for (const Case& c : cases) {
    // A case either points at one of the shared strings or holds its own short number.
    const std::string& digits = c.digits ? *c.digits : c.shortDigits;
    const WindowView v =
        extractWindow(digits.c_str(), static_cast<int>(digits.size()), c.window, c.offset);
    EXPECT_STREQ(v.text, c.text) << c.id;
    // firstDigit counts the leading blanks, 7 for a lone 5, and reaches the end of the text when
    // the window holds no digit (w-6).
    EXPECT_STREQ(v.text + v.firstDigit, c.shown) << c.id;
    EXPECT_EQ(v.leftMark, c.left) << c.id;
    EXPECT_EQ(v.rightMark, c.right) << c.id;
  }
}

// One state of X and the line that showX should draw for it. The display text holds the visible
// digits alone, while the export text also carries the minus sign: 0xFFFF in 16-bit decimal gives
// "1" and "-1".
struct ShowCase {
  const char* id;
  int ws;
  Complement mode;
  Base base;
  bool leadingZeros;
  int window;
  Word x;
  char left, sign;
  const char* window8;  // columns 12..19
  char right;
  const char* annunciators;
  const char* displayText;
  const char* exportText;
};

constexpr Complement kU = Complement::unsignedMode, k1 = Complement::ones, k2 = Complement::twos;
// In the PC character set these codes are drawn as a left and a right arrow.
constexpr char kL = '\x1B', kR = '\x1A';

void PrintTo(const ShowCase& c, std::ostream* out) {
  *out << c.id;
}

class ShowX : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowX, DrawsSignWindowMarksAndAnnunciators) {
  const ShowCase& c = GetParam();
  DisplayRig rig;
  rig.state.ws = c.ws;
  rig.state.complement = c.mode;
  rig.state.base = c.base;
  rig.state.flags[kLeadingZerosFlag] = c.leadingZeros;
  rig.state.window.number = c.window;
  rig.state.x = c.x;
  showX(rig.shell, rig.state);
  EXPECT_EQ(rig.line(), lineOf(c.left, c.sign, c.window8, c.right, c.annunciators));
  EXPECT_STREQ(rig.shell.display.displayText, c.displayText);
  EXPECT_STREQ(rig.shell.display.exportText, c.exportText);
  EXPECT_EQ(rig.state.entry.negativeMark, c.sign == '-');
  EXPECT_EQ(rig.shell.video.cursorRow, kDisplayRow);
  // The last of the eight window columns, 12 to 19.
  EXPECT_EQ(rig.shell.video.cursorCol, 19);
}

// Leading zeros fill up to the word size, so 12 bits take three hex digits and 16 bits take six
// octal ones; decimal ignores the flag. In "bin 16 window 0" the zeros show with the flag off,
// because 0x0100 has nine binary digits and the 1 lies in window 1, which is also why the left
// mark is set.
const ShowCase kShowCases[] = {
    {"hex", 16, k2, Base::hex, false, 0, 0xFFFF, ' ', ' ', "    FFFF", ' ', "Hex", "FFFF", "FFFF"},
    {"hex zeros", 16, k2, Base::hex, true, 0, 0x5, ' ', ' ', "    0005", ' ', "Hex", "0005",
     "0005"},
    {"hex 12 bits 005", 12, k2, Base::hex, false, 0, 0x005, ' ', ' ', "       5", ' ', "Hex", "5",
     "5"},
    {"hex 12 bits zeros", 12, k2, Base::hex, true, 0, 0x005, ' ', ' ', "     005", ' ', "Hex",
     "005", "005"},
    {"dec negative", 16, k2, Base::dec, false, 0, 0xFFFF, ' ', '-', "       1", ' ', "Dec", "1",
     "-1"},
    {"dec zeros never", 16, k2, Base::dec, true, 0, 0x0005, ' ', ' ', "       5", ' ', "Dec", "5",
     "5"},
    {"dec unsigned", 16, kU, Base::dec, false, 0, 0xFFFF, ' ', ' ', "   65535", ' ', "Dec", "65535",
     "65535"},
    {"dec 1's -0", 8, k1, Base::dec, false, 0, 0xFF, ' ', '-', "       0", ' ', "Dec", "0", "-0"},
    {"dec 64 bits", 64, kU, Base::dec, false, 0, ~Word{0}, kL, ' ', "09551615", ' ', "Dec",
     "09551615", "09551615"},
    {"oct", 16, k2, Base::oct, true, 0, 0xFFFF, ' ', ' ', "  177777", ' ', "Oct", "177777",
     "177777"},
    {"bin 64 window 0", 64, k2, Base::bin, true, 0, ~Word{0}, kL, ' ', "11111111", ' ', "Bin",
     "11111111", "11111111"},
    {"bin 64 window 7", 64, k2, Base::bin, true, 7, 0x00FFFFFFFFFFFFFF, ' ', ' ', "00000000", kR,
     "Bin", "00000000", "00000000"},
    {"bin 16 window 1", 16, k2, Base::bin, false, 1, 0x0100, ' ', ' ', "       1", kR, "Bin", "1",
     "1"},
    {"bin 16 window 0", 16, k2, Base::bin, false, 0, 0x0100, kL, ' ', "00000000", ' ', "Bin",
     "00000000", "00000000"},
};

std::string showName(const ::testing::TestParamInfo<ShowCase>& p) {
  std::string name = p.param.id;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowX, ::testing::ValuesIn(kShowCases), showName);

TEST(Annunciators, ShowFlagsFloatAndProgramMode) {
  DisplayRig rig;
  rig.state.flags[kCarryFlag] = true;
  showX(rig.shell, rig.state);
  EXPECT_EQ(rig.row(26, 12), "Hex C       ");
  rig.state.flags[kOutOfRangeFlag] = true;
  rig.state.base = Base::oct;
  showAnnunciators(rig.shell, rig.state);
  EXPECT_EQ(rig.row(26, 12), "Oct C G     ");
  // Float mode takes the place of base and flags, although C and G are still set.
  rig.state.floatMode = true;
  showAnnunciators(rig.shell, rig.state);
  EXPECT_EQ(rig.row(26, 12), "       Float");
  parkCursor(rig.shell, rig.state);
  EXPECT_EQ(rig.shell.video.cursorCol, 12);
  // Float mode is still on here, so this also shows that PRGM takes precedence over Float, both in
  // the text and in the cursor column.
  rig.shell.programEntry = true;
  showAnnunciators(rig.shell, rig.state);
  EXPECT_EQ(rig.row(26, 12), "      PRGM  ");
  parkCursor(rig.shell, rig.state);
  EXPECT_EQ(rig.shell.video.cursorCol, 23);
}

TEST(BaseKeys, LeaveFloatModeAndShowXInTheNewBase) {
  DisplayRig rig;
  rig.state.floatMode = true;
  // Set to 1's complement so that the check below can tell whether leaving float mode disturbs the
  // mode.
  rig.state.complement = k1;
  rig.state.x = rig.state.workingX = 0x1234;
  EXPECT_EQ(setBase(rig.shell, rig.state, Base::dec), kNoError);
  EXPECT_FALSE(rig.state.floatMode);
  EXPECT_EQ(rig.state.complement, k1) << "the saved complement mode comes back";
  EXPECT_EQ(rig.state.base, Base::dec);
  EXPECT_EQ(rig.window(), "    4660");
  EXPECT_EQ(rig.state.x, Word{0x1234});
}

TEST(ShowInBase, ShowsTheOtherBaseForThePauseAndThenXAsBefore) {
  DisplayRig rig;
  // Must be set up before the call, because the whole pause runs inside showInBase.
  rig.watchTicks();
  rig.state.x = rig.state.workingX = 0xFFFF;
  showX(rig.shell, rig.state);
  EXPECT_EQ(showInBase(rig.shell, rig.state, Base::dec), kNoError);
  ASSERT_EQ(rig.linesAtTicks.size(), shell::kPauseTicks);
  EXPECT_EQ(rig.linesAtTicks.front(), lineOf(' ', '-', "       1", ' ', "Dec"));
  EXPECT_EQ(rig.linesAtTicks.back(), lineOf(' ', '-', "       1", ' ', "Dec"));
  EXPECT_EQ(rig.line(), lineOf(' ', ' ', "    FFFF", ' ', "Hex"));
  EXPECT_EQ(rig.state.base, Base::hex);
  // Showing 0xFFFF as -1 sets this mark, so the final redraw in hex has to clear it again.
  EXPECT_FALSE(rig.state.entry.negativeMark);
}

// Both functions return without an error, and the empty tick record shows that neither of them
// waited.
TEST(ShowInBase, DoesNothingInFloatMode) {
  DisplayRig rig;
  rig.watchTicks();
  rig.state.floatMode = true;
  EXPECT_EQ(showInBase(rig.shell, rig.state, Base::bin), kNoError);
  EXPECT_EQ(showStatus(rig.shell, rig.state), kNoError);
  EXPECT_TRUE(rig.linesAtTicks.empty()) << "no pause";
}

// The text is the mode digit, the word size in four digits, then the flags with the highest index
// first: flags 0 and 2 set read as 0101, and flag 3 alone as 1000.
TEST(ShowStatus, ShowsModeWordSizeAndFlagsForThePause) {
  struct Case {
    const char* id;
    Complement mode;
    int ws;
    bool flags[4];
    const char* text;
  };
  const Case cases[] = {
      {"stat-1", kU, 8, {false, false, false, true}, "0-0008-1000"},
      {"stat-2", k2, 16, {false, false, false, false}, "2-0016-0000"},
      {"stat-3", k1, 64, {true, false, true, false}, "1-0064-0101"},
  };
  for (const Case& c : cases) {
    DisplayRig rig;
    rig.watchTicks();
    rig.state.complement = c.mode;
    rig.state.ws = c.ws;
    for (int i = 0; i < 4; ++i) rig.state.flags[i] = c.flags[i];
    rig.state.x = 0x2A;
    EXPECT_EQ(showStatus(rig.shell, rig.state), kNoError) << c.id;
    ASSERT_EQ(rig.linesAtTicks.size(), shell::kPauseTicks) << c.id;
    // Sixteen characters cover columns 10 to 25: blank mark and sign, the 11 characters of status,
    // and three blanks. The annunciators after them are left out of the comparison.
    EXPECT_EQ(rig.linesAtTicks.front().substr(0, 16), std::string("  ") + c.text + "   ") << c.id;
    EXPECT_EQ(rig.window(), "      2A") << c.id << ": X again";
  }
}

TEST(Window, WndoSelectsAWindowAndRefusesDigitsAboveSeven) {
  struct Case {
    const char* id;
    std::vector<shell::KeyWord> keys;
    int error;
    int window;
    bool putBack;
  };
  // Hex digits above 7 are refused with an error and the window stays at 0. Enter is no digit: it
  // cancels without an error and goes back to the queue for the next reader.
  const Case cases[] = {
      {"wndo-1", digitKeys("1"), kNoError, 1, false},
      {"wndo-2", digitKeys("7"), kNoError, 7, false},
      {"wndo-3", digitKeys("8"), kErrorDigit, 0, false},
      {"wndo-4", digitKeys("9"), kErrorDigit, 0, false},
      {"wndo-5", digitKeys("A"), kErrorDigit, 0, false},
      {"wndo-6", {testing::kEnterKey}, kNoError, 0, true},
  };
  for (const Case& c : cases) {
    DisplayRig rig;
    rig.state.base = Base::bin;
    // In binary this is 1010010111000011, so window 1 shows the upper half, 10100101.
    rig.state.x = 0xA5C3;
    // A nonzero offset at the start makes it visible that choosing a window resets scrolling.
    rig.state.window.scrollOffset = 3;
    ScriptedKeys keys(c.keys);
    EXPECT_EQ(selectWindow(rig.shell, rig.state, keys.source()), c.error) << c.id;
    EXPECT_EQ(rig.state.window.number, c.window) << c.id;
    EXPECT_EQ(keys.queue.size(), c.putBack ? 1u : 0u) << c.id;
    if (c.window == 1) {
      EXPECT_EQ(rig.state.window.scrollOffset, 0) << c.id;
      EXPECT_EQ(rig.window(), "10100101") << c.id;
      EXPECT_TRUE(rig.state.window.rightMark) << c.id << ": the low eight digits lie right";
      EXPECT_FALSE(rig.state.window.leftMark) << c.id;
    }
  }
}

TEST(Window, ScrollKeysMoveOneStepWithinTheirLimits) {
  DisplayRig rig;
  rig.state.base = Base::bin;
  rig.state.x = 0xA5C3;
  // The low eight digits are 11000011. One step right drops the first of them and leaves a blank
  // at the end; the two steps left that follow end one place beyond the start, at 11100001.
  scrollRight(rig.shell, rig.state);
  EXPECT_EQ(rig.state.window.scrollOffset, 1);
  EXPECT_EQ(rig.window(), "1000011 ");
  EXPECT_TRUE(rig.state.window.leftMark);
  scrollLeft(rig.shell, rig.state);
  scrollLeft(rig.shell, rig.state);
  EXPECT_EQ(rig.state.window.scrollOffset, -1);
  EXPECT_EQ(rig.window(), "11100001");
  EXPECT_TRUE(rig.state.window.rightMark);
  // Starting from -1, 70 steps would reach -71, so the limit of -64 has to stop them. The 140
  // steps back would likewise go on to 76 without the limit at 64.
  for (int i = 0; i < 70; ++i) scrollLeft(rig.shell, rig.state);
  EXPECT_EQ(rig.state.window.scrollOffset, -64);
  for (int i = 0; i < 140; ++i) scrollRight(rig.shell, rig.state);
  EXPECT_EQ(rig.state.window.scrollOffset, 64);
}

TEST(SquareRootKey, ShowsWorkingAndTakesTheRoot) {
  DisplayRig rig;
  rig.state.x = rig.state.workingX = 16;
  EXPECT_EQ(squareRootKey(rig.shell, rig.state), kNoError);
  // The message is still in the window columns when the key returns, so drawing the new X is left
  // to the caller.
  EXPECT_EQ(rig.row(12, 10), "Working...");
  EXPECT_EQ(rig.state.x, Word{4});
}

}  // namespace
}  // namespace programmer
