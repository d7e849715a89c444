/*
 * Presses the set, clear and test flag keys on a calculator rig and checks what they leave behind.
 * Scripted keys supply the argument that follows each press; the handler returns an error code and
 * works on the rig's shared state. The first test covers accepted, refused and abandoned
 * arguments, and the other two follow the effect onto the display and the tape.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator_rig.h"
#include "programmer/flags.h"

namespace programmer {
namespace {

using testing::CalculatorRig;
using testing::digitKeys;
using testing::kEnterKey;
using testing::ScriptedKeys;

constexpr shell::KeyWord kTopRowA = 0x0231;  // the hexadecimal digit A

enum class FlagKey { set, clear, test };

// Gives the three handlers one signature so that a table row can name its key; testFlag takes no
// shell. The final return is reached only by a value outside the enumeration.
int press(FlagKey which, CalculatorRig& rig, const KeySource& keys) {
  switch (which) {
    case FlagKey::set:
      return setFlag(rig.shell, rig.state, keys);
    case FlagKey::clear:
      return clearFlag(rig.shell, rig.state, keys);
    case FlagKey::test:
      return testFlag(rig.state, keys);
  }
  return -1;
}

// Digits 0 to 5 are accepted. A higher digit, including the hexadecimal A, is used up and refused
// with the flags unchanged. Enter is no digit: it ends the operation without an error and goes
// back on the queue to act as a key of its own.
TEST(Flags, DigitArgumentSetsClearsOrRefuses) {
  struct Case {
    const char* id;
    FlagKey key;
    std::vector<shell::KeyWord> argument;
    bool before[kFlagCount];
    int error;
    bool after[kFlagCount];
    bool queued;  // the argument key went back on the key queue
  };
  const Case cases[] = {
      {"sf-0", FlagKey::set, digitKeys("0"), {}, kNoError, {1, 0, 0, 0, 0, 0}, false},
      {"sf-4 sets C", FlagKey::set, digitKeys("4"), {}, kNoError, {0, 0, 0, 0, 1, 0}, false},
      {"sf-5 sets G", FlagKey::set, digitKeys("5"), {}, kNoError, {0, 0, 0, 0, 0, 1}, false},
      {"sf-6", FlagKey::set, digitKeys("6"), {}, kErrorDigit, {}, false},
      {"sf-9", FlagKey::set, digitKeys("9"), {}, kErrorDigit, {}, false},
      {"sf-A", FlagKey::set, {kTopRowA}, {}, kErrorDigit, {}, false},
      {"sf-enter", FlagKey::set, {kEnterKey}, {}, kNoError, {}, true},
      {"cf-5 clears G",
       FlagKey::clear,
       digitKeys("5"),
       {1, 1, 1, 1, 1, 1},
       kNoError,
       {1, 1, 1, 1, 1, 0},
       false},
      {"cf-8",
       FlagKey::clear,
       digitKeys("8"),
       {1, 1, 1, 1, 1, 1},
       kErrorDigit,
       {1, 1, 1, 1, 1, 1},
       false},
      {"cf-enter",
       FlagKey::clear,
       {kEnterKey},
       {1, 1, 1, 1, 1, 1},
       kNoError,
       {1, 1, 1, 1, 1, 1},
       true},
      {"f?-3 tests nothing",
       FlagKey::test,
       digitKeys("3"),
       {0, 0, 0, 1, 0, 0},
       kNoError,
       {0, 0, 0, 1, 0, 0},
       false},
      {"f?-6", FlagKey::test, digitKeys("6"), {}, kErrorDigit, {}, false},
      {"f?-enter", FlagKey::test, {kEnterKey}, {}, kNoError, {}, true},
  };
  for (const Case& c : cases) {
    CalculatorRig rig;
    for (int f = 0; f < kFlagCount; ++f) rig.state.flags[f] = c.before[f];
    // Only workingX is set, so finding the number in x afterwards shows that the press took it
    // over, even when the argument was refused.
    rig.state.workingX = 0x42;  // a number typed before the key
    ScriptedKeys keys(c.argument);
    EXPECT_EQ(press(c.key, rig, keys.source()), c.error) << c.id;
    for (int f = 0; f < kFlagCount; ++f) EXPECT_EQ(rig.state.flags[f], c.after[f]) << c.id << f;
    EXPECT_EQ(keys.queue.size(), c.queued ? 1u : 0u) << c.id;
    if (c.queued) {
      EXPECT_EQ(keys.queue.front(), c.argument.front()) << c.id;
    }
    EXPECT_EQ(rig.state.x, Word{0x42}) << c.id << ": the typed number stays in X";
  }
}

TEST(Flags, SetFlagFourShowsTheCarryAndThreeTheLeadingZeros) {
  CalculatorRig rig;
  rig.state.x = rig.state.workingX = 0x12;
  ScriptedKeys four(digitKeys("4"));
  ASSERT_EQ(setFlag(rig.shell, rig.state, four.source()), kNoError);
  EXPECT_EQ(rig.row(30, 1), "C");

  // Flag 3 changes only how the same 0x12 is written: padded to four digits when set, two digits
  // again once cleared.
  ScriptedKeys three(digitKeys("3"));
  ASSERT_EQ(setFlag(rig.shell, rig.state, three.source()), kNoError);
  EXPECT_EQ(rig.window(), "    0012");

  ScriptedKeys clear(digitKeys("3"));
  ASSERT_EQ(clearFlag(rig.shell, rig.state, clear.source()), kNoError);
  EXPECT_EQ(rig.window(), "      12");
}

// The newest tape line is row 21. The result is printed as 0012 because flag 3 is already set by
// then. The refused key adds just its own line, which moves that result up from row 21 to row 20.
TEST(Flags, SetAndClearRecordTheirKeyAndTheDigitWithTheResult) {
  CalculatorRig rig;
  rig.state.x = rig.state.workingX = 0x12;
  ScriptedKeys keys(digitKeys("3"));
  ASSERT_EQ(setFlag(rig.shell, rig.state, keys.source()), kNoError);
  EXPECT_EQ(rig.tapeRow(19), " .................... SF");
  EXPECT_EQ(rig.tapeRow(20), " ..................... 3");
  EXPECT_EQ(rig.tapeRow(21), "           0012");

  ScriptedKeys refused(digitKeys("7"));
  ASSERT_EQ(clearFlag(rig.shell, rig.state, refused.source()), kErrorDigit);
  EXPECT_EQ(rig.tapeRow(20), "           0012");
  EXPECT_EQ(rig.tapeRow(21), " .................... CF") << "an error records no digit";
}

}  // namespace
}  // namespace programmer
