/*
 * Exercises float mode from typed keys to the display line and back to integer mode. keysOf turns
 * a text into key words, and readFloatEntry collects them into floats.workingX; the key functions
 * take that as their operand and leave the result in both floats.x and workingX, and showFloatX
 * draws floats.x. selectFloat and setBase switch between the float stack and the integer stack,
 * which share no registers, so many tests plant integer values and check that they survive.
 * floatCycles joins these calls in the order of the key loop, for the tests that need whole
 * calculations.
 */
#include "programmer/float_mode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "calculator_rig.h"
#include "programmer/base_display.h"

namespace programmer {
namespace {

using testing::CalculatorRig;
using testing::kEnterKey;
using testing::kNotAKey;
using testing::ScriptedKeys;

constexpr shell::KeyWord kDivideKey = 0x352F;
// The same word that digitKeys makes of "A": scan code 2 with the character 1.
constexpr shell::KeyWord kTopRowA = 0x0231;

// Keys from a script of words: digits, ".", "EEx", "ChS", "BSP", "Bksp" (the PC Backspace key),
// "ENTER", "OFF", "SST", "/", "A" (the top-row hexadecimal digit) and "bad" (no key of the
// mode).
std::vector<shell::KeyWord> keysOf(const std::string& script) {
  std::vector<shell::KeyWord> keys;
  // Words are split at white space, so neighbouring digits need a space: "12" would be an unknown
  // word, not two keys.
  std::istringstream words(script);
  for (std::string w; words >> w;) {
    // One-character words that are not digits, such as ".", "/" and "A", fall through to the
    // branches below.
    if (w.size() == 1 && w[0] >= '0' && w[0] <= '9') {
      keys.push_back(static_cast<shell::KeyWord>(w[0]));
    } else if (w == ".") {
      keys.push_back(kPointKey);
    } else if (w == "EEx") {
      keys.push_back(kEExKey);
    } else if (w == "ChS") {
      keys.push_back(kChsKey);
    } else if (w == "BSP") {
      keys.push_back(kBspKey);
    } else if (w == "Bksp") {
      keys.push_back(kBackspaceKey);
    } else if (w == "ENTER") {
      keys.push_back(kEnterKey);
    } else if (w == "OFF") {
      keys.push_back(shell::kOffKey);
    } else if (w == "SST") {
      keys.push_back(kSstKey);
    } else if (w == "/") {
      keys.push_back(kDivideKey);
    } else if (w == "A") {
      keys.push_back(kTopRowA);
    } else if (w == "bad") {
      keys.push_back(kNotAKey);
    } else {
      // This marks the test as failed but does not stop it; the word is left out and the rest of
      // the script is still built.
      ADD_FAILURE() << "unknown key word " << w;
    }
  }
  return keys;
}

// Columns 11..25 of the display line as a number text puts them: sign, mantissa from column
// 12, exponent from column 23.
std::string numberLine(char sign, const std::string& mantissa, const std::string& exponent) {
  // Index 0 is column 11, so padding to 12 characters puts the exponent at column 23, and padding
  // to 15 ends the text at column 25. The padding only lengthens: "12,345,678." with its sign
  // fills the 12 exactly, while "1,234,567.89" runs one column further, which works because it has
  // no exponent.
  std::string line = std::string(1, sign) + mantissa;
  if (line.size() < 12) line.resize(12, ' ');
  line += exponent;
  if (line.size() < 15) line.resize(15, ' ');
  return line;
}

// Defaults of 0 let a test name just the values it needs. Designated initializers must follow the
// declaration order, so moving a field here breaks the calls that name them.
struct FloatValues {
  double x = 0, y = 0, z = 0, t = 0, workingX = 0, lstX = 0, index = 0;
};

// The members not copied here, such as the decimals, the registers and the entry, keep the
// defaults of FloatState.
FloatState floatsOf(const FloatValues& v) {
  FloatState f;
  f.x = v.x;
  f.y = v.y;
  f.z = v.z;
  f.t = v.t;
  f.workingX = v.workingX;
  f.lstX = v.lstX;
  f.index = v.index;
  return f;
}

// Returns the same rig, so that a caller can switch the mode and set a value in one expression.
CalculatorRig& inFloatMode(CalculatorRig& rig) {
  rig.state.floatMode = true;
  return rig;
}

TEST(FloatEntry, TypedTextIsShownAndReadAsANumber) {
  struct Case {
    const char* id;
    const char* keys;  // each ends with ENTER
    std::string line;
    double value;
    const char* tapeText;
    bool open;  // a digit was typed: the open mark stays when OFF ends the entry
  };
  // Digits past the eighth are dropped, but a point after the eighth is still taken: f-2 and f-4
  // look alike on the display and differ in the tape text. EEx with no mantissa supplies a 1, so
  // f-7 is 1 although no digit was typed. In f-17 the first BSP removes the 5, the second leaves
  // the exponent, and the 2 then extends the mantissa 1 to 12. In f-18 BSP removes the point that
  // ends the mantissa and the exponent 5 stays, giving 1e5.
  const Case cases[] = {
      {"f-1", "1 2 . 5 ENTER", numberLine(' ', "12.5", ""), 12.5, "12.5", true},
      {"f-2 at most eight digits", "1 2 3 4 5 6 7 8 9 ENTER", numberLine(' ', "12,345,678.", ""),
       12345678, "12345678", true},
      {"f-3 eight digits and the point", "1 2 3 4 5 6 7 . 8 9 ENTER",
       numberLine(' ', "1,234,567.8", ""), 1234567.8, "1234567.8", true},
      {"f-4 point after eight digits", "1 2 3 4 5 6 7 8 . 9 ENTER",
       numberLine(' ', "12,345,678.", ""), 12345678, "12345678.", true},
      {"f-5 point first", ". 5 ENTER", numberLine(' ', ".5", ""), 0.5, ".5", true},
      {"f-6 one point only", "1 . 2 . 3 ENTER", numberLine(' ', "1.23", ""), 1.23, "1.23", true},
      {"f-7 EEx alone", "EEx ENTER", numberLine(' ', "1.", "+00"), 1, "1+00", false},
      {"f-8 EEx digits", "EEx 5 ENTER", numberLine(' ', "1.", "+05"), 1e5, "1+05", true},
      {"f-9 one exponent digit", "2 EEx 7 ENTER", numberLine(' ', "2.", "+07"), 2e7, "2+07", true},
      {"f-10 negative exponent", "1 . 5 EEx ChS 1 2 ENTER", numberLine(' ', "1.5", "-12"), 1.5e-12,
       "1.5-12", true},
      {"f-11 two exponent digits", "EEx 1 2 3 ENTER", numberLine(' ', "1.", "+12"), 1e12, "1+12",
       true},
      {"f-12 negative mantissa", "5 ChS ENTER", numberLine('-', "5.", ""), -5, "-5", true},
      {"f-13 ChS twice", "5 ChS ChS ENTER", numberLine(' ', "5.", ""), 5, "5", true},
      {"f-14 ChS in the exponent", "5 EEx 2 ChS ENTER", numberLine(' ', "5.", "-02"), 5e-2, "5-02",
       true},
      {"f-15 BSP a digit", "1 2 BSP ENTER", numberLine(' ', "1.", ""), 1, "1", true},
      {"f-16 BSP the point", "1 . BSP 5 ENTER", numberLine(' ', "15.", ""), 15, "15", true},
      {"f-17 BSP out of the exponent", "1 EEx 5 BSP BSP 2 ENTER", numberLine(' ', "12.", ""), 12,
       "12", true},
      {"f-18 BSP takes a last point first", "1 . EEx 5 BSP ENTER", numberLine(' ', "1.", "+05"),
       1e5, "1+05", true},
      {"f-19 the PC Backspace key", "1 2 Bksp ENTER", numberLine(' ', "1.", ""), 1, "1", true},
      {"f-20 hexadecimal digits ignored", "1 A 2 ENTER", numberLine(' ', "12.", ""), 12, "12",
       true},
      {"f-21 keys of no mode ignored", "1 bad 2 ENTER", numberLine(' ', "12.", ""), 12, "12", true},
      {"f-22 only a point", ". ENTER", numberLine(' ', ".", ""), 0, ".", false},
      {"f-23 large", "9 9 EEx 9 9 ENTER", numberLine(' ', "99.", "+99"), 99e99, "99+99", true},
  };
  for (const Case& c : cases) {
    CalculatorRig rig;
    // A value that no case types, so that an early write to X would show.
    inFloatMode(rig).state.floats.x = 7;
    ScriptedKeys keys(keysOf(c.keys));
    const EntryResult r = readFloatEntry(rig.shell, rig.state, keys.source());
    EXPECT_EQ(r.key, kEnterKey) << c.id;
    EXPECT_TRUE(r.digitsEntered) << c.id;
    EXPECT_EQ(rig.row(11, 15), c.line) << c.id;
    EXPECT_DOUBLE_EQ(rig.state.floats.workingX, c.value) << c.id;
    EXPECT_EQ(rig.state.floats.x, 7) << c.id << ": X waits for the key loop";
    EXPECT_STREQ(floatEntryText(rig.state), c.tapeText) << c.id;
    EXPECT_FALSE(rig.state.floats.entry.open) << c.id << ": ENTER has finished the number";

    // Runs the same keys again with OFF in place of the last ENTER, to see the open mark before
    // ENTER clears it. A second rig keeps the first entry from leaking into this one.
    std::string atOff = c.keys;
    atOff.replace(atOff.rfind("ENTER"), 5, "OFF");
    CalculatorRig offRig;
    ScriptedKeys offKeys(keysOf(atOff));
    readFloatEntry(offRig.shell, inFloatMode(offRig).state, offKeys.source());
    EXPECT_EQ(offRig.state.floats.entry.open, c.open) << c.id << ": ended by OFF";
  }
}

TEST(FloatEntry, NothingTypedEndsWithXInWorkingX) {
  struct Case {
    const char* id;
    const char* keys;
    shell::KeyWord key;
    double workingX;
    double x;
  };
  // In n-2 CHS finds no number to edit, so it negates working X and ends the entry, leaving X for
  // the key function to update. In n-4 the typed 1 is removed again, and working X returns to the
  // 7 held in X.
  const Case cases[] = {
      {"n-1", "ENTER", kEnterKey, 7, 7},
      {"n-2 ChS negates at once", "ChS", kChsKey, -7, 7},
      {"n-3 BSP does nothing", "BSP Bksp ENTER", kEnterKey, 7, 7},
      {"n-4 a number typed away leaves X", "1 BSP ENTER", kEnterKey, 7, 7},
      {"n-5 keys of no mode", "bad A ENTER", kEnterKey, 7, 7},
  };
  for (const Case& c : cases) {
    CalculatorRig rig;
    inFloatMode(rig).state.floats.x = 7;
    rig.state.floats.workingX = 7;
    ScriptedKeys keys(keysOf(c.keys));
    const EntryResult r = readFloatEntry(rig.shell, rig.state, keys.source());
    EXPECT_EQ(r.key, c.key) << c.id;
    EXPECT_FALSE(r.digitsEntered) << c.id;
    EXPECT_EQ(rig.state.floats.workingX, c.workingX) << c.id;
    EXPECT_EQ(rig.state.floats.x, c.x) << c.id;
    EXPECT_FALSE(rig.state.floats.entry.open) << c.id;
  }
}

TEST(FloatEntry, EmptiedEntryShowsXAsZero) {
  CalculatorRig rig;
  inFloatMode(rig).state.floats.x = 7;
  ScriptedKeys keys(keysOf("5 BSP ENTER"));
  readFloatEntry(rig.shell, rig.state, keys.source());
  // The display reads 0.00 while X still holds 7, so the emptied line must not be taken for the
  // value of X; the key loop draws X afterwards.
  EXPECT_EQ(rig.row(11, 15), numberLine(' ', "0.00", ""));
}

TEST(FloatEntry, SingleStepRunsAStepAndTheEntryGoesOn) {
  CalculatorRig rig;
  inFloatMode(rig);
  ScriptedKeys keys(keysOf("1 SST 2 ENTER"));
  const EntryResult r = readFloatEntry(rig.shell, rig.state, keys.source());
  // SST runs through its own callback and is not returned as a closing key, so the 1 and the 2
  // make one number, 12.
  EXPECT_EQ(keys.singleSteps, 1);
  EXPECT_EQ(r.key, kEnterKey);
  EXPECT_EQ(rig.state.floats.workingX, 12);
}

struct Stack {
  double x, y, z, t;
};

TEST(FloatKeys, StackEffects) {
  using Op = int (*)(CalculatorState&);
  struct Case {
    const char* id;
    Op op;
    Stack after;
  };
  const Case cases[] = {
      {"+", floatAdd, {7, 2, 1, 1}},
      {"-", floatSubtract, {-1, 2, 1, 1}},
      {"x", floatMultiply, {12, 2, 1, 1}},
      {"/", floatDivide, {0.75, 2, 1, 1}},
      {"1/x", floatReciprocal, {0.25, 3, 2, 1}},
      {"ENTER", floatEnter, {4, 4, 3, 2}},
      {"CLx", floatClearX, {0, 3, 2, 1}},
      {"x<>y", floatSwapXY, {3, 4, 2, 1}},
      {"Rdown", floatRollDown, {3, 2, 1, 4}},
      {"Rup", floatRollUp, {1, 4, 3, 2}},
      {"LstX", floatLastX, {9, 4, 3, 2}},
      {"x<>I", floatExchangeIndex, {5, 3, 2, 1}},
      {"ChS after the entry", floatChangeSign, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    CalculatorState s;
    s.floatMode = true;
    // X is 0 and working X is 4, so a function that read its operand from X would give a different
    // result.
    s.floats = floatsOf({.x = 0, .y = 3, .z = 2, .t = 1, .workingX = 4, .lstX = 9, .index = 5});
    s.x = s.workingX = 0x11;
    s.y = 0x22;
    ASSERT_EQ(c.op(s), kNoError) << c.id;
    EXPECT_EQ(s.floats.x, c.after.x) << c.id;
    EXPECT_EQ(s.floats.workingX, c.after.x) << c.id;
    EXPECT_EQ(s.floats.y, c.after.y) << c.id;
    EXPECT_EQ(s.floats.z, c.after.z) << c.id;
    EXPECT_EQ(s.floats.t, c.after.t) << c.id;
    // These functions leave LstX alone; saving the operand there is the caller's task, as
    // floatCycles does before a division.
    EXPECT_EQ(s.floats.lstX, 9) << c.id;
    EXPECT_EQ(s.x, Word{0x11}) << c.id << ": the integer stack waits";
    EXPECT_EQ(s.y, Word{0x22}) << c.id;
  }
}

TEST(FloatKeys, LiftForATypedNumber) {
  CalculatorState s;
  s.floats = floatsOf({.x = 4, .y = 3, .z = 2, .t = 1, .workingX = 8});
  // The lift copies the old X, 4, into Y and keeps the typed 8 waiting in working X; it must run
  // before the key function overwrites X.
  liftFloatStack(s);
  EXPECT_EQ(s.floats.x, 4);
  EXPECT_EQ(s.floats.y, 4);
  EXPECT_EQ(s.floats.z, 3);
  EXPECT_EQ(s.floats.t, 2);
  EXPECT_EQ(s.floats.workingX, 8);
}

TEST(FloatKeys, DivisionAndReciprocalOfZeroChangeNothing) {
  // The zero has to be found before the stack drops, or Y would already hold 2 when the error is
  // reported.
  for (auto op : {floatDivide, floatReciprocal}) {
    CalculatorState s;
    s.floats = floatsOf({.x = 0, .y = 3, .z = 2, .t = 1, .workingX = 0, .lstX = 9});
    EXPECT_EQ(op(s), kErrorMath);
    EXPECT_EQ(s.floats.y, 3);
    EXPECT_EQ(s.floats.z, 2);
    EXPECT_EQ(s.floats.t, 1);
  }
}

TEST(FloatKeys, SquareRootOfANegativeNumberIsError0WithTheStackAsItWas) {
  CalculatorState s;
  s.floatMode = true;
  // X and working X agree here, so the checks below catch a partial result in either one.
  s.floats = floatsOf({.x = -4, .y = 3, .z = 2, .t = 1, .workingX = -4, .lstX = 9});
  s.x = s.workingX = 0x11;
  EXPECT_EQ(floatSquareRoot(s), kErrorMath);
  const FloatState& f = s.floats;
  EXPECT_EQ(f.x, -4);
  EXPECT_EQ(f.workingX, -4);
  EXPECT_EQ(f.y, 3);
  EXPECT_EQ(f.z, 2);
  EXPECT_EQ(f.t, 1);
  EXPECT_EQ(s.x, Word{0x11});

  // 2.25 and 1.5 are exact in binary, so plain equality holds. A one-operand key does not drop the
  // stack, and Y stays 3.
  s.floats = floatsOf({.x = 2.25, .y = 3, .workingX = 2.25});
  EXPECT_EQ(floatSquareRoot(s), kNoError);
  EXPECT_EQ(s.floats.x, 1.5);
  EXPECT_EQ(s.floats.y, 3);
}

TEST(FloatKeys, IndirectRegisterNeedsAWholeIndex) {
  struct Case {
    const char* id;
    double index;
    int error;
    int reg;  // -1: none
  };
  // There are three outcomes: a whole number from 0 to 15 gives a register, another whole number
  // gives none but no error, and a fraction is an error. -0.5 must not be cut to register 0. 1e300
  // is whole but far outside the range of int, where a conversion would be undefined.
  const Case cases[] = {
      {"i-1", 0, kNoError, 0},          {"i-2", 15, kNoError, 15},
      {"i-3", 16, kNoError, -1},        {"i-4", -1, kNoError, -1},
      {"i-5", 2.5, kErrorRegister, -1}, {"i-6", -0.5, kErrorRegister, -1},
      {"i-7", 1e300, kNoError, -1},
  };
  for (const Case& c : cases) {
    CalculatorState s;
    s.floats.index = c.index;
    const FloatRegisterRef ref = floatIndirectRegister(s);
    EXPECT_EQ(ref.error, c.error) << c.id;
    // Compares addresses: the result must point into the state itself, so that an exchange through
    // it changes the real register.
    EXPECT_EQ(ref.reg, c.reg < 0 ? nullptr : &s.floats.registers[c.reg]) << c.id;
  }
}

TEST(FloatKeys, ExchangeWithTheIndirectRegister) {
  CalculatorState s;
  s.floats.index = 3;
  s.floats.registers[3] = 30;
  s.floats.x = s.floats.workingX = 5;
  ASSERT_EQ(floatExchangeIndirect(s), kNoError);
  EXPECT_EQ(s.floats.x, 30);
  EXPECT_EQ(s.floats.registers[3], 5);

  s.floats.index = 20;
  s.floats.workingX = 6;
  ASSERT_EQ(floatExchangeIndirect(s), kNoError);
  // X still changes from 30 to 6, because working X is taken over even when there is no register
  // to exchange with.
  EXPECT_EQ(s.floats.x, 6) << "outside 0..15 nothing is exchanged";

  s.floats.index = 0.5;
  s.floats.x = s.floats.workingX = 7;
  EXPECT_EQ(floatExchangeIndirect(s), kErrorRegister);
  // An index of 0.5 cut to 0 would have put the 7 into register 0.
  EXPECT_EQ(s.floats.registers[0], 0);
}

TEST(FloatKeys, LoopCountersAndComparisons) {
  CalculatorState s;
  s.floats.index = 1;
  // The result tells whether the new index is exactly 0, and the index changes either way: 1 to 0
  // is true, 0 to -1 is false, and counting -1 up to 0 is true again. A fraction such as 2.5 steps
  // to 3.5 and passes by 0.
  EXPECT_TRUE(floatDecrementIndex(s));
  EXPECT_EQ(s.floats.index, 0);
  EXPECT_FALSE(floatDecrementIndex(s));
  EXPECT_EQ(s.floats.index, -1);
  EXPECT_TRUE(floatIncrementIndex(s));
  s.floats.index = 2.5;
  EXPECT_FALSE(floatIncrementIndex(s));
  EXPECT_EQ(s.floats.index, 3.5);

  EXPECT_EQ(compareFloats(3, 2), 1);
  EXPECT_EQ(compareFloats(2, 3), -1);
  EXPECT_EQ(compareFloats(2, 2), 0);
  EXPECT_EQ(compareFloats(-0.0, 0.0), 0);
}

TEST(FloatDisplay, FormatsFloatXInTheProgrammersField) {
  struct Case {
    const char* id;
    double x;
    int decimals;
    std::string line;
  };
  // The decimals count in fixed notation only: d-3 and d-5 go over to an exponent and ignore the
  // setting of 2.
  const Case cases[] = {
      {"d-1", 0, 2, numberLine(' ', "0.00", "")},
      {"d-2", 1234567.891, 2, numberLine(' ', "1,234,567.89", "")},
      {"d-3", 123456789, 2, numberLine(' ', "1.2345678", "+08")},
      {"d-4", -0.5, 2, numberLine('-', "0.50", "")},
      {"d-5", 1.5e-12, 2, numberLine(' ', "1.50000000", "-12")},
  };
  for (const Case& c : cases) {
    CalculatorRig rig;
    inFloatMode(rig).state.floats.x = c.x;
    rig.state.floats.decimals = c.decimals;
    showFloatX(rig.shell, rig.state);
    EXPECT_EQ(rig.row(11, 15), c.line) << c.id;
    EXPECT_EQ(rig.row(26, 12), "       Float") << c.id;
    // The sign has its own column 11, so the cursor stands on the first mantissa column for
    // negative numbers too.
    EXPECT_EQ(rig.shell.video.cursorCol, 12) << c.id;
  }
  CalculatorRig rig;
  inFloatMode(rig).state.floats.x = 1e200;
  showFloatX(rig.shell, rig.state);
  // Drawing can change X: a value too large for a two-digit exponent is replaced by the largest
  // one shown, so this call is not read-only.
  EXPECT_EQ(rig.state.floats.x, 9.9999999999e99) << "clamped in place";
}

TEST(FloatDisplay, NothingInProgramEntryMode) {
  CalculatorRig rig;
  inFloatMode(rig).state.floats.x = 1e200;
  rig.shell.programEntry = true;
  const std::string before = rig.line();
  showFloatX(rig.shell, rig.state);
  EXPECT_EQ(rig.line(), before);
  // In program entry the call neither draws nor clamps, so the oversized X is left as it was.
  EXPECT_EQ(rig.state.floats.x, 1e200);
}

// FLOAT ------------------------------------------------------------------------------------

TEST(FloatKey, DigitEntersFloatModeWithThatManyDecimals) {
  CalculatorRig rig;
  rig.state.complement = Complement::ones;
  rig.state.x = 0x11;
  // X and working X differ, so the check below shows that selectFloat stores the typed integer in
  // X before it switches modes.
  rig.state.workingX = 0x12;  // typed before FLOAT
  ScriptedKeys keys(keysOf("4"));
  ASSERT_EQ(selectFloat(rig.shell, rig.state, keys.source()), kNoError);
  EXPECT_TRUE(rig.state.floatMode);
  EXPECT_EQ(rig.state.floats.decimals, 4);
  EXPECT_EQ(rig.state.complement, Complement::ones) << "kept as the mode to return to";
  EXPECT_EQ(rig.state.x, Word{0x12}) << "the typed number stays in X";
  EXPECT_EQ(rig.row(11, 27), numberLine(' ', "0.0000", "") + "       Float");
  // Row 21 is the newest line: the key name comes first, then the digit, and then the X that
  // results from them.
  EXPECT_EQ(rig.tapeRow(19), " ................. Float");
  EXPECT_EQ(rig.tapeRow(20), " ..................... 4");
  EXPECT_EQ(rig.tapeRow(21), "          0.0000");

  ScriptedKeys again(keysOf("0"));
  rig.state.floats.x = rig.state.floats.workingX = 2.5;
  ASSERT_EQ(selectFloat(rig.shell, rig.state, again.source()), kNoError);
  EXPECT_EQ(rig.state.floats.decimals, 0);
  EXPECT_EQ(rig.state.floats.x, 2.5) << "FLOAT in float mode only changes D";
  // 2.5 rounds up to 3 on the display, where rounding half to even would give 2; the point stays
  // even with no decimals.
  EXPECT_EQ(rig.row(11, 15), numberLine(' ', "3.", ""));
}

TEST(FloatKey, AnotherKeyGoesBackOnTheQueue) {
  // The top-row A is a digit in hexadecimal but no count of decimals, so it is put back just as
  // ENTER is, without an error.
  for (shell::KeyWord key : {kEnterKey, kTopRowA}) {
    CalculatorRig rig;
    ScriptedKeys keys({key});
    ASSERT_EQ(selectFloat(rig.shell, rig.state, keys.source()), kNoError);
    EXPECT_FALSE(rig.state.floatMode);
    EXPECT_EQ(rig.state.floats.decimals, 2);
    // ScriptedKeys empties its queue before going on with the script, so the key put back is the
    // next one read.
    ASSERT_EQ(keys.queue.size(), 1u);
    EXPECT_EQ(keys.queue.front(), key);
  }
}

// The key loop's steps for the float keys this test uses: entry, lift for a typed number,
// the key, the stack-lift flag, working X <- X, the display.
void floatCycles(CalculatorRig& rig, ScriptedKeys& keys, int cycles) {
  FloatState& f = rig.state.floats;
  for (int i = 0; i < cycles; ++i) {
    // An exhausted script returns OFF, so a caller may pass more cycles than it has keys for.
    const EntryResult r = readFloatEntry(rig.shell, rig.state, keys.source());
    if (r.key == shell::kOffKey) {
      f.x = f.workingX;  // OFF keeps a typed number in X and ends the session
      return;
    }
    // The lift comes before the key, because the division reads Y. Without a typed number there is
    // nothing to make room for.
    if (rig.state.stackLift && r.digitsEntered) liftFloatStack(rig.state);
    if (r.key == kEnterKey) {
      floatEnter(rig.state);
      // ENTER has just copied X to Y, so the next number overwrites X instead of lifting the copy
      // again.
      rig.state.stackLift = false;
    } else if (r.key == kDivideKey) {
      // The divisor must be saved first, since floatDivide overwrites working X with the quotient.
      f.lstX = f.workingX;
      ASSERT_EQ(floatDivide(rig.state), kNoError);
      rig.state.stackLift = true;
    }
    // Keeps the two equal between cycles, so that a key pressed with nothing typed works on the
    // current X.
    f.workingX = f.x;
    showFloatX(rig.shell, rig.state);
  }
}

TEST(FloatKey, FourDecimalsThenOneThird) {
  CalculatorRig rig;
  // selectFloat consumes the 4 as the number of decimals. The first cycle then reads 1 ENTER and
  // the second 3 /, giving 1 / 3 with 3 in LstX.
  ScriptedKeys keys(keysOf("4 1 ENTER 3 /"));
  ASSERT_EQ(selectFloat(rig.shell, rig.state, keys.source()), kNoError);
  floatCycles(rig, keys, 2);
  EXPECT_EQ(rig.row(11, 15), numberLine(' ', "0.3333", ""));
  EXPECT_DOUBLE_EQ(rig.state.floats.x, 1.0 / 3);
  EXPECT_EQ(rig.state.floats.lstX, 3);
}

TEST(FloatKey, BaseKeyLeavesFloatModeWithTheIntegersAsTheyWere) {
  CalculatorRig rig;
  rig.state.complement = Complement::unsignedMode;
  rig.state.x = rig.state.workingX = 0xBEEF;
  rig.state.y = 0x1234;
  // The first 2 sets the decimals; the rest computes 27 / 3 = 9, so the float stack has really
  // changed before the base key is pressed.
  ScriptedKeys keys(keysOf("2 2 7 ENTER 3 /"));
  ASSERT_EQ(selectFloat(rig.shell, rig.state, keys.source()), kNoError);
  floatCycles(rig, keys, 2);
  ASSERT_EQ(setBase(rig.shell, rig.state, Base::hex), kNoError);
  EXPECT_FALSE(rig.state.floatMode);
  EXPECT_EQ(rig.state.complement, Complement::unsignedMode);
  EXPECT_EQ(rig.state.x, Word{0xBEEF});
  EXPECT_EQ(rig.state.y, Word{0x1234});
  EXPECT_EQ(rig.window(), "    BEEF");
  EXPECT_EQ(rig.state.floats.x, 9) << "the float stack waits in turn";
}

// Session start -----------------------------------------------------------------------------

TEST(FloatSession, AnEntryLeftOpenIsDiscardedAndTheIntegersStay) {
  struct Case {
    const char* id;
    const char* keys;  // the last keys of the session that ended, OFF after them
    double xAtNextStart;
    double y;
  };
  // In s-1 OFF stores the 5 in X but leaves the entry open, so the next start clears it to 0 while
  // Y keeps the 2 from ENTER. In s-2 ENTER has closed the entry and copied 5 to Y, so OFF finds
  // nothing open and X stays 5.
  const Case cases[] = {
      {"s-1 number typed when OFF came", "2 ENTER 5", 0, 2},
      {"s-2 number completed before OFF", "2 ENTER 5 ENTER", 5, 5},
  };
  for (const Case& c : cases) {
    CalculatorRig rig;
    rig.state.floatMode = true;
    rig.state.x = rig.state.workingX = 0x11;
    rig.state.y = 0x22;
    rig.state.z = 0x33;
    rig.state.t = 0x44;
    ScriptedKeys keys(keysOf(c.keys));
    // Four is an upper bound; both scripts reach OFF earlier.
    floatCycles(rig, keys, 4);

    // Stands for the start of the next session and depends on the open mark that the entry ended
    // by OFF left in the state.
    discardUnfinishedFloatEntry(rig.state);
    EXPECT_EQ(rig.state.floats.x, c.xAtNextStart) << c.id;
    EXPECT_EQ(rig.state.floats.workingX, c.xAtNextStart) << c.id;
    EXPECT_EQ(rig.state.floats.y, c.y) << c.id;
    EXPECT_EQ(rig.state.x, Word{0x11}) << c.id;
    EXPECT_EQ(rig.state.workingX, Word{0x11}) << c.id;
    EXPECT_EQ(rig.state.y, Word{0x22}) << c.id;
    EXPECT_EQ(rig.state.z, Word{0x33}) << c.id;
    EXPECT_EQ(rig.state.t, Word{0x44}) << c.id;
  }
}

}  // namespace
}  // namespace programmer
