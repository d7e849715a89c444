/*
 * Drives the store, recall and rounding functions with the keys that follow STO or RCL. storeKey
 * and recallKey read their operand keys themselves, which is why the store cases leave out the
 * first STO. EntryX is the number stored or combined with a register, and a key that names no
 * register goes back on the queue to run next. Errors come back as the return value; a math error
 * is also kept in the state and clears the stack.
 */
#include "decimal/registers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decimal/number_entry.h"
#include "decimal_rig.h"

namespace decimal {
namespace {

using shell::KeyWord;
using testing::DecimalRig;

// STO with EntryX = 4 and X = 4 as after a keyed 4, register 2 holding 10. "v" is STO, "l" 3,
// "k" 2, "i" 5, "," the point, "0" "+", ";" "-", "p" "*", "/" the divide key.
struct StoreCase {
  const char* id;
  const Rules* rules;
  const char* keys;  // after STO
  int index;
  double value;
  int error;
};

class StoreCases : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreCases, RegisterAfterwards) {
  const StoreCase& c = GetParam();
  DecimalRig r(*c.rules);
  r.state.entryX = 4;
  r.state.stack[kX] = 4;
  r.state.registers[2] = 10;
  r.type(c.keys);
  EXPECT_EQ(storeKey(r.core), c.error) << c.id;
  EXPECT_EQ(r.state.registers[c.index], c.value) << c.id;
  // A leftover operand digit would later be read as a keyed number, so nothing may stay queued.
  EXPECT_EQ(shell::queuedKeyCount(r.shell), 0) << c.id;
  for (int i = 0; i < kMaxRegisters; ++i) {
    if (i == c.index) continue;
    EXPECT_EQ(r.state.registers[i], i == 2 ? 10 : 0) << c.id << " R" << i;
  }
}

// In the arithmetic forms the register is the left operand: with 10 in register 2 and EntryX = 4,
// STO - 2 gives 6 and STO / 2 gives 2.5.
INSTANTIATE_TEST_SUITE_P(
    , StoreCases,
    ::testing::Values(StoreCase{"sto-1 STO 3", &kScientificRules, "l", 3, 4, 0},
                      StoreCase{"sto-2 STO STO 3", &kScientificRules, "vl", 3, 4, 0},
                      StoreCase{"sto-3 STO . 5", &kScientificRules, ",i", 15, 4, 0},
                      StoreCase{"sto-4 STO + 2", &kScientificRules, "0k", 2, 14, 0},
                      StoreCase{"sto-5 STO - 2", &kScientificRules, ";k", 2, 6, 0},
                      StoreCase{"sto-6 STO * 2", &kScientificRules, "pk", 2, 40, 0},
                      StoreCase{"sto-7 STO / 2", &kScientificRules, "/k", 2, 2.5, 0},
                      StoreCase{"sto-8 STO I", &kScientificRules, "xt", 21, 4, 0},
                      StoreCase{"sto-9 STO Ran#", &kScientificRules, "xh", 20, 4, 0},
                      StoreCase{"sto-10 STO . I ignores the point", &kScientificRules, ",xt", 21, 4,
                                0},
                      StoreCase{"sto-11 fin STO PV", &kFinancialRules, "3", 20, 4, 0},
                      StoreCase{"sto-12 fin STO N", &kFinancialRules, "1", 24, 4, 0},
                      StoreCase{"sto-13 fin STO . FV", &kFinancialRules, ",5", 21, 4, 0},
                      StoreCase{"sto-14 fin STO f 2", &kFinancialRules, "x2", 25, 4, 0},
                      StoreCase{"sto-15 fin STO - 2", &kFinancialRules, ";k", 2, 6, 0},
                      StoreCase{"sto-16 fin STO / 2", &kFinancialRules, "/k", 2, 2.5, 0}));

TEST(StoreKey, DivideByZeroLeavesTheRegister) {
  DecimalRig r;
  // Negative zero compares equal to 0, so it has to count as a zero divisor too.
  r.state.entryX = -0.0;
  r.state.registers[2] = 10;
  r.type("/k");
  EXPECT_EQ(storeKey(r.core), kErrorMath);
  EXPECT_EQ(r.state.registers[2], 10);
  EXPECT_EQ(r.state.entryX, 0);
}

TEST(StoreKey, ResultBeyondTheRangeIsAMathError) {
  DecimalRig r;
  r.state.entryX = 1e300;
  r.state.stack[kY] = 5;
  // The product would be 1e600, beyond the largest double of about 1.8e308, so it becomes infinite
  // and the register must keep its old value.
  r.state.registers[2] = 1e300;
  r.type("pk");
  EXPECT_EQ(storeKey(r.core), kErrorMath);
  EXPECT_EQ(r.state.registers[2], 1e300);
  EXPECT_EQ(r.state.errorCode, kErrorMath);
  EXPECT_EQ(r.y(), 0) << "a math error clears the stack";
}

// STO ENTER: nothing is stored, ENTER runs next, and the number just keyed stays in X.
TEST(StoreKey, KeyThatIsNoRegisterRunsNext) {
  DecimalRig r;
  r.state.stack[kX] = 1;
  r.type("kvh");
  bool entered = false;
  ASSERT_EQ(readNumber(r.core, entered), kStoKey);
  EXPECT_EQ(storeKey(r.core), kNoError);
  EXPECT_EQ(r.x(), 2);
  for (const double reg : r.state.registers) EXPECT_EQ(reg, 0);
  ASSERT_EQ(shell::queuedKeyCount(r.shell), 1);
  EXPECT_EQ(shell::nextKey(r.shell), kEnterKey);
}

TEST(StoreKey, CalculatorTakesItsOwnKeys) {
  DecimalRig r(kFinancialRules);
  struct Seen {
    RegisterUse use = RegisterUse::recall;
    KeyWord key = 0;
  } seen;
  r.core.link.context = &seen;
  r.core.link.displayX = [](void*) {};
  // Returning true claims the key: storeKey then passes on the error set here and does not queue
  // EEX to run next.
  r.core.link.registerKey = [](void* c, RegisterUse use, KeyWord key, int& error) {
    auto& s = *static_cast<Seen*>(c);
    s.use = use;
    s.key = key;
    error = 9;
    return true;
  };
  r.type("y");
  EXPECT_EQ(storeKey(r.core), 9);
  EXPECT_EQ(seen.use, RegisterUse::store);
  EXPECT_EQ(seen.key, kEexKey);
  EXPECT_EQ(shell::queuedKeyCount(r.shell), 0);
}

// RCL 4 right after keying 2 with StackLift set: Z the old X, Y the keyed number, X R4.
TEST(RecallKey, AfterAKeyedNumberLiftsTwice) {
  DecimalRig r;
  r.state.stack[kX] = 1;
  r.state.registers[4] = 9;
  r.type("kbu");
  bool entered = false;
  ASSERT_EQ(readNumber(r.core, entered), kRclKey);
  ASSERT_TRUE(entered);
  // After this lift X and Y both hold the old 1, while the keyed 2 is still in EntryX. recallKey
  // has to bring in the 2 and lift again before register 4's 9 goes into X, which leaves 9, 2, 1
  // in X, Y, Z.
  liftStack(r.state);  // the key loop's lift
  EXPECT_EQ(recallKey(r.core), kNoError);
  EXPECT_EQ(r.x(), 9);
  EXPECT_EQ(r.y(), 2);
  EXPECT_EQ(r.z(), 1);
  EXPECT_EQ(r.state.entryX, 9);
  EXPECT_EQ(r.displayText(), "9.0000");
}

TEST(RecallKey, RclRclPointDigitAndNoRegister) {
  DecimalRig r;
  r.state.stackLift = false;
  r.state.registers[17] = 3.5;
  // "b" is a second RCL, which changes nothing; the point and the 7 then name register 17.
  r.type("b,7");
  EXPECT_EQ(recallKey(r.core), kNoError);
  EXPECT_EQ(r.x(), 3.5);
  EXPECT_EQ(r.y(), 0) << "no lift without StackLift or a keyed number";

  r.type("h");
  EXPECT_EQ(recallKey(r.core), kNoError);
  EXPECT_EQ(r.x(), 3.5);
  EXPECT_EQ(r.y(), 0);
  EXPECT_EQ(shell::nextKey(r.shell), kEnterKey) << "a key that is no register runs next";
}

// RND reads back the number text the display routine showed.
TEST(RoundToDisplay, ValueOfTheShownText) {
  struct RoundCase {
    const char* shown;
    double value;
  };
  const RoundCase cases[] = {
      {" 2.3457", 2.3457}, {" 1.23-05", 1.23e-5}, {"-1.5+03", -1500},
      {"-3.14", -3.14},    {" 12.35+03", 12350},  {" 0.0000+00", 0},
  };
  for (const RoundCase& c : cases) {
    DecimalRig r;
    static const char* shown = nullptr;
    // The callback captures nothing, so the text reaches it through a static. A static is
    // initialized once, hence the separate assignment for each case.
    shown = c.shown;
    r.core.link.displayX = [](void* rig) {
      shell::showNumberText(static_cast<DecimalRig*>(rig)->shell, shown);
    };
    // None of the shown texts has this value, so a matching X must come from the display: "
    // 12.35+03" gives 12350.
    r.state.entryX = 2.345678;
    roundToDisplay(r.core);
    EXPECT_EQ(r.x(), c.value) << c.shown;
  }
}

TEST(RoundToDisplay, FixedDisplayRoundsX) {
  DecimalRig r;
  r.state.entryX = 2.34567;
  // With four decimals 2.34567 is shown as 2.3457, and X takes the shown value.
  roundToDisplay(r.core);
  EXPECT_EQ(r.x(), 2.3457);
}

}  // namespace
}  // namespace decimal
