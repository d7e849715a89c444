/*
 * Plays scripts of keys through whole sessions and checks what is left: the integer or float
 * stack, row 6 of the Face, the tape or the export text. Tables of cases feed parameterised tests,
 * and each case gets a fresh SessionRig, so none sees another's state. Tests about the next pop-up
 * call session() twice on one rig, because the calculator's state lives in the rig and carries
 * over from one call to the next.
 */
#include "programmer/session.h"

#include <gtest/gtest.h>

#include <optional>

#include "session_rig.h"

namespace programmer {
namespace {

using testing::SessionRig;

// One session over a script, in HEX at 16 bits; X, Y and what row 6 shows afterwards.
struct StackCase {
  // The part before the first blank becomes the test's name and has to be unique in its table:
  // "lift-1 ENTER then + lifts" runs as lift_1.
  const char* id;
  const char* keys;
  Word x;
  std::optional<Word> y;
  const char* line;  // columns 10-37, trailing blanks removed; nullptr: not checked
};

// In lift-1, 2 ENTER 3 + leaves 5 and the 4 typed next pushes it up, so X is 4 and Y is 5. In
// equal-1 the ignored key does not end the entry, so 3 and 4 join to 34. In wsize-1 the sum 1 + FF
// is 100, which 8 bits cut to 0 with a carry.
const StackCase kStackCases[] = {
    {"lift-1 ENTER then + lifts", "2 ENTER 3 + 4", 4, 5, nullptr},
    {"lift-2 ENTER lifts twice", "5 ENTER ENTER", 5, 5, nullptr},
    {"lstx-1 after +", "6 ENTER 7 + Lstx", 7, 0xD, nullptr},
    {"lstx-2 after x (saves LstX too)", "6 ENTER 7 * Lstx", 7, 0x2A, nullptr},
    {"lstx-3 after -", "9 ENTER 4 - Lstx", 4, 5, nullptr},
    {"clx-1 the next number replaces X", "5 ENTER 6 Clx 7", 7, 5, nullptr},
    {"bsp-1 with no digit acts as CLx", "3 ENTER 4 ENTER Bsp 7", 7, 4, nullptr},
    {"bsp-2 the PC Backspace key too", "3 ENTER 4 ENTER <Backspace> 7", 7, 4, nullptr},
    {"bsp-3 with digits removes one", "12 Bsp", 1, 0, nullptr},
    {"keypad-1 keypad + adds", "2 ENTER 3 <KP+>", 5, 0, nullptr},
    {"keypad-2 keypad * and - and /", "6 ENTER 3 <KP*> 2 <KP-> 4 <KP/>", 4, 0, nullptr},
    {"keypad-3 keypad Enter is ENTER", "2 <KPEnter> 3 +", 5, 0, nullptr},
    {"keypad-4 the Enter key is ENTER", "2 <Enter> 3 +", 5, 0, nullptr},
    {"equal-1 = alone is no key", "2 ENTER 3 <=> 4", 0x34, 2, nullptr},
    {"equal-2 + with Shift adds", "2 ENTER 3 <+>", 5, 0, nullptr},
    {"xy-1", "1 ENTER 2 x\x1Dy", 1, 2, nullptr},
    {"roll-1 down", "1 ENTER 2 ENTER 3 ENTER 4 R\x19", 3, 2, nullptr},
    {"roll-2 up", "1 ENTER 2 ENTER 3 ENTER 4 R\x18", 1, 4, nullptr},
    {"chs-1 while typing", "5 ChS", 0xFFFB, 0, nullptr},
    {"chs-2 after ENTER", "5 ENTER ChS", 0xFFFB, 5, nullptr},
    {"keep-1 PSE keeps the typed number", "5 Pse", 5, 0, nullptr},
    {"keep-2 PSE after a lift", "2 ENTER 3 + 5 Pse", 5, 5, nullptr},
    {"keep-3 RTN keeps it", "2 ENTER 3 + 5 Rtn", 5, 5, nullptr},
    {"keep-4 BST keeps it", "5 Bst", 5, 0, nullptr},
    {"keep-5 a blank box keeps it", "2 ENTER 3 + 5 <c> <9>", 5, 5, nullptr},
    {"keep-6 a base key keeps it", "12 Dec", 0x12, 0, "        18      Dec"},
    {"keep-7 LBL keeps it", "5 Lbl 1", 5, 0, nullptr},
    {"keep-8 1/x keeps it in the integer modes", "2 ENTER 3 + 5 1/x", 5, 5, nullptr},
    {"error-1 division by zero", "6 ENTER 0 \xF6", 6, 6, "   Error 0      Hex"},
    {"error-2 the next key shows X again", "6 ENTER 0 \xF6 ENTER", 6, 6, "         6      Hex"},
    {"wsize-1", "8 Wsize 1 ENTER F F +", 0, 0, "         0      Hex C"},
    {"display-1", "2 ENTER 3 +", 5, 0, "         5      Hex"},
    {"bits-1 SL saves LstX", "8 Wsize 8 1 SL Lstx", 0x81, 2, "        81      Hex C"},
    {"bits-2 RLn count too large", "8 Wsize 8 1 ENTER 9 RLn", 0x81, 0x81, "   Error 2      Hex"},
};

class StackTest : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackTest, LeavesTheStackAndTheDisplay) {
  const StackCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  EXPECT_EQ(rig.state().x, c.x);
  // The working copy has to agree with X once the session is over, whichever key came last.
  EXPECT_EQ(rig.state().workingX, c.x);
  if (c.y) {
    EXPECT_EQ(rig.state().y, *c.y);
  }
  if (c.line) {
    EXPECT_EQ(rig.faceLine(), c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(Session, StackTest, ::testing::ValuesIn(kStackCases), testing::CaseName());

// What the tape records, dot leaders written as ".".
struct TapeCase {
  const char* id;
  const char* keys;
  const char* tape;
};

// A typed number stands at the left of the line of the key that ends it; a result gets its own
// line. The empty text of tape-5 demands that nothing was recorded. In tape-6 the keys typed in
// program mode leave no lines: Gsb 1 comes first, then the steps as they run.
const TapeCase kTapeCases[] = {
    {"tape-1 the loop records the key and the result", "2 ENTER 3 +",
     "2 ................ ENTER\n"
     "             2\n"
     "3 .................... +\n"
     "             5\n"},
    {"tape-2 STO and RCL record themselves", "5 Sto 3 Rcl 3",
     "5 .................. Sto\n"
     " ..................... 3\n"
     "             5\n"
     " ................... Rcl\n"
     " ..................... 3\n"
     "             5\n"},
    {"tape-3 an error", "6 ENTER 0 \xF6",
     "6 ................ ENTER\n"
     "             6\n"
     "0 .................... \xF6\n"
     "       Error 0\n"},
    {"tape-4 a negative number typed", "Dec 5 ChS ENTER",
     " ................... Dec\n"
     "             0\n"
     "-5 ................ ENTER\n"
     "            -5\n"},
    {"tape-5 Show is not recorded", "12 <x> Hex", ""},
    {"tape-6 a program's steps", "P/R Lbl 1 5 Rtn P/R Gsb 1",
     " ................... Gsb\n"
     " ..................... 1\n"
     " ................... Lbl\n"
     " ..................... 1\n"
     "5 .................. Rtn\n"
     "             5\n"},
};

class TapeTest : public ::testing::TestWithParam<TapeCase> {};

TEST_P(TapeTest, RecordsTheSteps) {
  const TapeCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  std::string tape = rig.tape;
  // The cast keeps a leader code above 0x7F from comparing as a negative number where char is
  // signed.
  for (char& ch : tape)
    if (static_cast<unsigned char>(ch) == shell::kDotLeader) ch = '.';
  EXPECT_EQ(tape, c.tape);
}

INSTANTIATE_TEST_SUITE_P(Session, TapeTest, ::testing::ValuesIn(kTapeCases), testing::CaseName());

// Stops in the middle of a number and goes on in a second session on the same rig. The + gives 12
// + 2 = 14 in hexadecimal, which needs both the typed 12 and the 2 in Y to have survived.
TEST(Session, OffDuringAnEntryKeepsTheNumberForTheNextPopUp) {
  SessionRig rig;
  rig.session("2 ENTER 12");
  EXPECT_EQ(rig.state().x, 0x12u);
  EXPECT_EQ(rig.faceLine(), "        12      Hex");
  rig.session("+");
  EXPECT_EQ(rig.state().x, 0x14u);
}

// WNDO does not keep the window: its window lasts until the next key. The scroll keys keep
// theirs for the key after them.
TEST(Session, WndoLastsUntilTheNextKeyAndTheScrollKeysKeepTheirWindow) {
  SessionRig rig;
  // Filled by the looks while run() plays the script, so the array has to outlive that call.
  std::string lines[5];
  rig.type("Bin 1 0 0 0 0 0 0 0 0 0 Wndo 1");
  rig.look([&] { lines[0] = rig.screenLine(); });
  rig.type("\xAE");
  rig.look([&] { lines[1] = rig.screenLine(); });
  rig.type("\xAE");
  rig.look([&] { lines[2] = rig.screenLine(); });
  rig.type("ENTER");
  rig.look([&] { lines[3] = rig.screenLine(); });
  rig.type("ENTER");
  rig.look([&] { lines[4] = rig.screenLine(); });
  rig.run();
  EXPECT_EQ(lines[0], "        10    \x1A Bin");
  // The number is 1000000000 in binary, and window 1 showed the 10 above its low eight digits. The
  // first scroll key starts again from window 0: one of the eight zeros is gone, and the next
  // press takes another.
  EXPECT_EQ(lines[1], "\x1B 0000000       Bin");
  EXPECT_EQ(lines[2], "\x1B 000000        Bin");
  // The first ENTER still shows the six zeros the scrolling left; the second brings back all eight
  // low digits.
  EXPECT_EQ(lines[3], "\x1B 000000        Bin");
  EXPECT_EQ(lines[4], "\x1B 00000000      Bin");
}

// The request comes while 42 is still being typed. X has to hold it, over the 5 in Y, and the text
// is in the base shown, Dec.
TEST(Session, TheExportRequestKeepsTheTypedNumberAndLeavesTheFrame) {
  SessionRig rig;
  rig.session("Dec 5 ENTER 42 <F10>");
  EXPECT_EQ(rig.state().x, 42u);
  EXPECT_EQ(rig.state().y, 5u);
  EXPECT_STREQ(rig.calc.shell.display.exportText, "42");
}

TEST(Session, RegClearsTheRegistersAndIOfTheIntegerMode) {
  SessionRig rig;
  rig.session("5 Sto 3 7 Sto I 9 Sto F Reg");
  for (Word r : rig.state().registers) EXPECT_EQ(r, 0u);
  EXPECT_EQ(rig.state().index, 0u);
  EXPECT_EQ(rig.state().x, 9u);
}

// The point has no use in Bin. The digits around it have to join to 11, which is 3; had the key
// ended the entry, the second 1 would have begun a new number.
TEST(Session, AKeyOutsideTheModeIsIgnoredWhileANumberIsTyped) {
  SessionRig rig;
  rig.session("Bin 1 . 1");
  EXPECT_EQ(rig.state().x, 3u);
}

}  // namespace
}  // namespace programmer

namespace programmer {
namespace {

using testing::SessionRig;

// Float mode through the key loop: X and what row 6 shows.
struct FloatCase {
  const char* id;
  const char* keys;
  double x;
  const char* line;
};

const FloatCase kFloatCases[] = {
    {"float-1 FLOAT 4, 1 ENTER 3 /", "Float 4 1 ENTER 3 \xF6", 1.0 / 3,
     "  0.3333               Float"},
    {"float-2 the integer X waits", "1 2 3 4 Float 2", 0, "  0.00                 Float"},
    {"float-3 LstX", "Float 2 6 ENTER 7 * Lstx", 7, "  7.00                 Float"},
    {"float-4 STO and RCL through I", "Float 2 3 Sto I 5 Sto (i) Clx Rcl 3", 5,
     "  5.00                 Float"},
    {"float-5 I not whole is Error 3", "Float 2 3 . 5 Sto I Rcl (i)", 3.5,
     "   Error 3             Float"},
    {"float-6 I out of reach recalls nothing", "Float 2 2 0 Sto I 7 Rcl (i)", 7,
     "  7.00                 Float"},
    {"float-7 DSZ in a program", "Float 2 1 Sto I P/R Lbl 1 Dsz 7 8 Rtn P/R Gsb 1", 8,
     "  8.00                 Float"},
    {"float-8 x=y in a program", "Float 2 5 ENTER P/R Lbl 1 x=y 7 8 Rtn P/R Gsb 1", 78,
     "  78.00                Float"},
    {"float-9 REG clears the float registers", "Float 2 5 Sto 1 Reg Rcl 1", 0,
     "  0.00                 Float"},
    {"float-10 integer keys are ignored", "Float 2 5 SL 1", 51, "  51.                  Float"},
    {"float-11 SST while a number is typed", "Float 0 P/R + P/R 2 ENTER 3 + 7 Sst", 12,
     "  12.                  Float"},
    // A failing function leaves X as it was; a typed 0 does not take its place.
    {"float-12 1/x of a typed 0", "Float 2 7 ENTER 1 + 0 1/x", 8, "   Error 0             Float"},
    {"float-13 / by a typed 0", "Float 2 7 ENTER 1 + 0 \xF6", 8, "   Error 0             Float"},
    // A number typed away and another typed in its place lifts X as any typed number does.
    {"float-14 a number typed away keeps X", "Float 2 7 ENTER 3 + 5 Bsp 2 +", 12,
     "  12.00                Float"},
    {"float-15 typed away, then a function", "Float 2 7 ENTER 3 + 5 Bsp ENTER +", 20,
     "  20.00                Float"},
};

class FloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatTest, LeavesFloatX) {
  const FloatCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  EXPECT_TRUE(rig.state().floatMode);
  EXPECT_DOUBLE_EQ(rig.state().floats.x, c.x);
  EXPECT_DOUBLE_EQ(rig.state().floats.workingX, c.x);
  EXPECT_EQ(rig.faceLine(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Session, FloatTest, ::testing::ValuesIn(kFloatCases), testing::CaseName());

// The 5 ENTER works on the float stack alone, so Hex has to bring back the 1234 typed before
// Float.
TEST(Session, FloatModeLeavesTheIntegerWordsAsTheyWere) {
  SessionRig rig;
  rig.session("1 2 3 4 Float 2 5 ENTER Hex");
  EXPECT_FALSE(rig.state().floatMode);
  EXPECT_EQ(rig.state().x, 0x1234u);
  EXPECT_DOUBLE_EQ(rig.state().floats.y, 5);
  EXPECT_EQ(rig.faceLine(), "      1234      Hex");
}

// A float number left half typed by a session is dropped when the next one starts; the
// integer stack is no part of it.
TEST(Session, AnOpenFloatEntryIsDiscardedAtTheNextSessionStart) {
  SessionRig rig;
  rig.session("7 ENTER Float 2 3 ENTER 5 6");
  EXPECT_DOUBLE_EQ(rig.state().floats.x, 56);
  // An empty script still starts a session, which Esc then ends. The 56 is there before this call
  // and gone after it, so the drop belongs to the start and not to OFF.
  rig.session("");
  EXPECT_DOUBLE_EQ(rig.state().floats.x, 0);
  EXPECT_DOUBLE_EQ(rig.state().floats.y, 3);
  EXPECT_EQ(rig.state().x, 7u);
  EXPECT_EQ(rig.state().y, 7u);
  EXPECT_EQ(rig.faceLine(), "  0.00                 Float");
}

// Float X when the next session has started: only a number still being typed at OFF or at
// the export request is dropped; one that a key has finished stays.
struct NextSessionCase {
  const char* id;
  const char* keys;
  double x;
};

// The first and third cases differ only in the ENTER, which finishes the 5 and so saves it. In
// next-6 the stack held 3 + 1 = 4 before the 5 was typed; X has to be 5, neither 0 nor 4.
const NextSessionCase kNextSessionCases[] = {
    {"next-1 typed at OFF", "Float 2 5", 0},
    {"next-2 typed at the export request", "Float 2 5 <F10>", 0},
    {"next-3 finished by ENTER", "Float 2 5 ENTER", 5},
    {"next-4 finished by HEX", "Float 2 5 Hex", 5},
    {"next-5 finished by BIN", "Float 2 5 Bin", 5},
    {"next-6 finished by DEC after a lift", "Float 2 3 ENTER 1 + 5 Dec", 5},
};

class NextSessionTest : public ::testing::TestWithParam<NextSessionCase> {};

TEST_P(NextSessionTest, KeepsFloatXUnlessItWasBeingTyped) {
  const NextSessionCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  // The start of this second session decides whether the number is dropped, so the checks come
  // after it.
  rig.session("");
  EXPECT_DOUBLE_EQ(rig.state().floats.x, c.x);
  EXPECT_DOUBLE_EQ(rig.state().floats.workingX, c.x);
}

INSTANTIATE_TEST_SUITE_P(Session, NextSessionTest, ::testing::ValuesIn(kNextSessionCases),
                         testing::CaseName());

}  // namespace
}  // namespace programmer
