/*
 * Runs the number reader on typed, queued and program keys and checks what it leaves behind.
 * readNumber gathers digits, point, sign and exponent into an entry, sets EntryX, reports through
 * its flag whether a number was keyed, and returns the key that ended the entry. Keys come through
 * nextCalcKey, which also runs program steps, stops a running program and hands over to program
 * entry mode. EntryX and X are checked separately, because keying a number changes the first and
 * leaves the second.
 */
#include "decimal/number_entry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "decimal_rig.h"
#include "support/screen_reader.h"

namespace decimal {
namespace {

using shell::KeyWord;
using testing::DecimalRig;

constexpr KeyWord kEnter = 0x2368;
constexpr KeyWord kChs = 0x0736;

// Keys of the scientific Face: m j k l u i o 7 8 9 are the digits 0..9, "," the point,
// "y" EEX, "6" CHS, "g" the Face's backspace, "h" ENTER, "n" a key of no function.
struct EntryCase {
  // The id also becomes the test's name, so two ids must still differ once their punctuation has
  // turned into underscores.
  const char* id;
  const Rules* rules;
  const char* keys;   // ends with ENTER
  const char* keyed;  // the entry's display text
  double entryX;
};

class EntryCases : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryCases, KeyedTextAndValue) {
  const EntryCase& c = GetParam();
  DecimalRig r(*c.rules);
  r.type(c.keys);
  bool entered = false;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_TRUE(entered);
  EXPECT_STREQ(keyedNumberText(r.state), c.keyed);
  EXPECT_EQ(r.state.entryX, c.entryX);
  EXPECT_EQ(r.x(), 0) << "X is not touched while a number is keyed";
}

// The scientific rules stop at eleven characters with the point counted, yet still take a point
// after eleven digits: ne-1.2 keeps the point and drops the 2. The financial rules allow ten
// digits without a point and eleven with one, so ne-1.5 reaches 1234567890.1. Exponent digits fill
// from the right, 7 giving +07 and 7 8 giving +78, and backspace removes the mantissa's point
// before an exponent digit.
INSTANTIATE_TEST_SUITE_P(
    , EntryCases,
    ::testing::Values(
        EntryCase{"ne-1.1 twelfth digit refused", &kScientificRules, "jklui o789mjkh",
                  " 12345678901", 12345678901.0},
        EntryCase{"ne-1.2 point after eleven characters", &kScientificRules, "jkluio789mj,kh",
                  " 12345678901.", 12345678901.0},
        EntryCase{"ne-1.3 the point counts", &kScientificRules, ",jkluio789mjh", " .1234567890",
                  0.123456789},
        EntryCase{"ne-1.4 eleventh digit without a point", &kFinancialRules, "jkluio789mjh",
                  " 1234567890", 1234567890.0},
        EntryCase{"ne-1.5 ten digits, a point and one more", &kFinancialRules, "jkluio789m,jh",
                  " 1234567890.1", 1234567890.1},
        EntryCase{"ne-1.6 and no second one after the point", &kFinancialRules, "jkluio789m,jkh",
                  " 1234567890.1", 1234567890.1},
        EntryCase{"ne-1.7 a point first frees no digit", &kFinancialRules, ",jkluio789mjkh",
                  " .12345678901", 0.12345678901},
        EntryCase{"ne-2.1 second point ignored", &kScientificRules, "j,k,lh", " 1.23", 1.23},
        EntryCase{"ne-3.1 EEX first gives 1", &kScientificRules, "yih", " 1+05", 1e5},
        EntryCase{"ne-3.2 EEX alone", &kScientificRules, "yh", " 1+00", 1},
        EntryCase{"ne-3.3 one exponent digit", &kScientificRules, "y7h", " 1+07", 1e7},
        EntryCase{"ne-3.4 third exponent digit refused", &kScientificRules, "ji,jy789h", " 15.1+78",
                  15.1e78},
        EntryCase{"ne-3.5 CHS in exponent mode", &kScientificRules, "j,iy6lh", " 1.5-03", 1.5e-3},
        EntryCase{"ne-3.6 CHS twice", &kScientificRules, "j,iy6l6h", " 1.5+03", 1.5e3},
        EntryCase{"ne-3.7 CHS of the mantissa", &kScientificRules, "kl6h", "-23", -23},
        EntryCase{"ne-3.8 the point in exponent mode", &kScientificRules, "jyk,h", " 1.+02", 100},
        EntryCase{"ne-4.1 backspace takes the point first", &kScientificRules, "j,yigh", " 1+05",
                  1e5},
        EntryCase{"ne-4.2 then the exponent digit", &kScientificRules, "j,yiggh", " 1+00", 1},
        EntryCase{"ne-4.3 then exponent mode; EEX's 1 stays", &kScientificRules, "yiggh", " 1", 1},
        EntryCase{"ne-4.4 PC backspace", &kFinancialRules, "jkl\bh", " 12", 12},
        EntryCase{"ne-4.5 a decimal tail", &kScientificRules, "m,mmmmmjh", " 0.000001", 0.000001},
        EntryCase{"ne-5.1 stray key inside an entry", &kScientificRules, "jnkh", " 12", 12}),
    [](const auto& caseInfo) {
      // GoogleTest wants letters, digits and underscores in a parameter name, so "ne-2.1 second
      // point ignored" becomes ne_2_1_second_point_ignored.
      std::string name = caseInfo.param.id;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(ReadNumber, FaceBackspaceIsNoFinancialKey) {
  DecimalRig r(kFinancialRules);
  r.type("jkgh");  // G is a function key of the rig: it ends the entry
  bool entered = false;
  EXPECT_EQ(readNumber(r.core, entered), 0x2267);
  EXPECT_EQ(r.state.entryX, 12);
}

TEST(ReadNumber, BackspacingEverythingShowsZero) {
  DecimalRig r;
  r.state.stack[kX] = 7;
  // The three backspaces undo the point, the 2 and the 1. The emptied entry then sets X to 0
  // instead of bringing back its old 7.
  r.type("jk,ggg");
  r.type("h");
  bool entered = true;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_FALSE(entered) << "nothing is left keyed";
  EXPECT_EQ(r.x(), 0);
  EXPECT_EQ(r.state.entryX, 0);
  EXPECT_EQ(r.displayText(), "0.0000");
}

TEST(ReadNumber, EndingWithNothingKeyed) {
  DecimalRig r;
  r.state.stack[kX] = 7;
  // EntryX starts different from X, so the 7 expected below has to come from X.
  r.state.entryX = 3;
  r.type("h");
  bool entered = true;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_FALSE(entered);
  EXPECT_FALSE(r.state.entryActive);
  EXPECT_EQ(r.state.entryX, 7) << "EntryX comes back from X";
  EXPECT_EQ(r.state.lastKey, kEnter);
}

TEST(ReadNumber, ChsWithNothingKeyedNegatesAndEnds) {
  DecimalRig r;
  r.state.stack[kX] = 5;
  r.state.entryX = 5;
  // With no digits keyed, CHS is an operation rather than a sign within an entry, so readNumber
  // negates EntryX and returns the key.
  r.type("6");
  bool entered = true;
  EXPECT_EQ(readNumber(r.core, entered), kChs);
  EXPECT_FALSE(entered);
  EXPECT_EQ(r.state.entryX, -5);
  EXPECT_EQ(r.x(), 5) << "the key map copies EntryX into X";
}

TEST(ReadNumber, StrayKeyWithNothingKeyedKeepsX) {
  DecimalRig r;
  r.state.stack[kX] = 7;
  r.state.entryX = 7;
  r.type("nnh");
  bool entered = true;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_FALSE(entered);
  EXPECT_EQ(r.x(), 7);
  EXPECT_EQ(r.state.entryX, 7);
  EXPECT_EQ(r.displayCalls, 0) << "nothing was redrawn";
}

// g STO during an entry: the financial calculator takes the key and the digit after it; the
// entry goes on with the key after that.
TEST(ReadNumber, InterceptedKeyIsHandedToTheCalculator) {
  struct Seen {
    Core* core;
    KeyWord digit = 0;
    bool open = false;
  } seen;
  DecimalRig r(kFinancialRules);
  seen.core = &r.core;
  // The link's callbacks receive this pointer, so the ones this test relies on are replaced
  // together with it.
  r.core.link.context = &seen;
  r.core.link.isFunctionKey = [](void*, KeyWord key) { return testing::isRigFunctionKey(key); };
  r.core.link.displayX = [](void*) {};
  r.core.link.interceptKey = [](void* c, KeyWord key) {
    Seen& s = *static_cast<Seen*>(c);
    EXPECT_EQ(key, 0xAF76);
    s.open = s.core->state.entryOpen;
    // The callback reads the 4 for itself and returns the 2 after it, which readNumber takes as
    // the next key of the entry: 1 and 2 make 12, without the 4.
    s.digit = nextCalcKey(*s.core);
    return nextCalcKey(*s.core);
  };
  r.type("jcvukh");
  bool entered = false;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_EQ(seen.digit, '4');
  EXPECT_TRUE(seen.open) << "a digit was keyed before g STO";
  EXPECT_EQ(r.state.entryX, 12);
  EXPECT_FALSE(r.state.entryOpen) << "the function key ended the entry";
}

TEST(ReadNumber, SstRunsAStepWhoseKeysContinueTheEntry) {
  DecimalRig r;
  // SST runs step 1 alone: its 2 follows the typed 1 to make 12, and the pointer rests on 2. Had
  // step 2 run as well, its 9 would have made 129.
  r.state.program.steps[1][0] = '2';
  r.state.program.steps[2][0] = '9';
  r.type("jqh");
  bool entered = false;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_EQ(r.state.entryX, 12);
  EXPECT_EQ(r.state.program.pointer, 2);
  EXPECT_FALSE(r.shell.running);
}

TEST(NextCalcKey, RunningProgramGoesOnThroughEmptySteps) {
  DecimalRig r;
  r.state.program.steps[1][0] = '3';
  // Steps 2 to 4 are empty, so the reader has to go on through them until ENTER in step 5 ends the
  // entry; the pointer then names step 6.
  r.state.program.steps[5][0] = kEnter;
  r.shell.running = true;
  bool entered = false;
  EXPECT_EQ(readNumber(r.core, entered), kEnter);
  EXPECT_EQ(r.state.entryX, 3);
  EXPECT_EQ(r.state.program.pointer, 6);
  EXPECT_TRUE(r.shell.running);
}

TEST(NextCalcKey, KeyOnTheKeyboardStopsTheProgram) {
  DecimalRig r;
  // Steps count from 1, so the loop includes programSteps. With a 1 in each step, a reader that
  // ran a step before looking at the keyboard would return '1' instead of ENTER.
  for (int i = 1; i <= kScientificRules.programSteps; ++i) r.state.program.steps[i][0] = '1';
  r.shell.running = true;
  r.typeNow('h');
  EXPECT_EQ(nextCalcKey(r.core), kEnter);
  EXPECT_FALSE(r.shell.running);
  EXPECT_EQ(r.state.program.pointer, 0) << "no step ran";
}

// The display row of the rig's Face between the blank run's ends, trailing blanks dropped.
std::string shownRow(const DecimalRig& r) {
  std::string row = support::rowText(r.pc.machine, support::pageOf(r.shell.video), 6, 10, 19);
  // For a blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the whole row is
  // erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// A program that stops while the key reader runs its empty steps (past the last step, or for a
// key waiting) stops between keys: the display shows the program's X, or the number it was
// keying, again instead of the running-program message.
TEST(NextCalcKey, AStopBetweenKeysShowsTheDisplayAgain) {
  const struct {
    const char* id;
    std::vector<KeyWord> steps;  // steps 1, 2, ...; the rest stay empty
    bool keyWaiting;             // ENTER already on the keyboard when the reader starts
    const char* shown;
  } cases[] = {
      {"stop-1 past the last step", {}, false, " 7.0000"},
      {"stop-2 past the last step while keying", {'1', '2'}, false, " 12."},
      {"stop-3 a key waiting", {'1', '2'}, true, " 7.0000"},
  };
  for (const auto& c : cases) {
    DecimalRig r;
    for (size_t i = 0; i < c.steps.size(); ++i) r.state.program.steps[i + 1][0] = c.steps[i];
    r.state.stack[kX] = r.state.entryX = 7;
    r.shell.running = true;
    // Drawing X while the program runs puts up the running message, so the check after readNumber
    // proves that the row was drawn again.
    r.core.link.displayX(r.core.link.context);
    ASSERT_EQ(shownRow(r), " Working...") << c.id;
    if (c.keyWaiting) {
      // This ENTER is there before the reader starts, so steps 1 and 2 do not run and the row
      // shows X's 7 instead of 12.
      r.typeNow('h');
    } else {
      r.type("h");
    }
    bool entered = false;
    EXPECT_EQ(readNumber(r.core, entered), kEnter) << c.id;
    EXPECT_FALSE(r.shell.running) << c.id;
    EXPECT_EQ(shownRow(r), c.shown) << c.id;
  }
}

TEST(NextCalcKey, ProgramEntryModeHandsOver) {
  DecimalRig r;
  r.shell.programEntry = true;
  r.core.link.runProgramEntry = [](void*) { return KeyWord{0x1E61}; };
  EXPECT_EQ(nextCalcKey(r.core), 0x1E61);
  // Program entry mode is still on here, so the queued key has to win over the handover.
  ASSERT_TRUE(shell::queueKey(r.shell, '5'));
  EXPECT_EQ(nextCalcKey(r.core), '5') << "pending keys come first";
}

}  // namespace
}  // namespace decimal
