/*
 * Plays whole key scripts through a SessionRig and checks what they leave behind: the stack, the
 * registers, the step pointer, the return stack, the display line and whether a program is still
 * running. A script usually writes a program between two P/R keys and then starts it with Gsb, R/S
 * or Sst. type() only queues keys, while run() and session() work through them. Each test has its
 * own rig, but state carries over between sessions on the same rig, and several tests depend on
 * that.
 */
#include "programmer/programming.h"

#include <gtest/gtest.h>

#include <string>

#include "programmer/key_words.h"
#include "programmer/program_memory.h"
#include "session_rig.h"

namespace programmer {
namespace {

using testing::SessionRig;

// A program written in program-entry mode and run from the keyboard, in HEX at 16 bits.
struct RunCase {
  const char* id;
  const char* keys;
  // Digits in consecutive steps build one number, as typed ones do: 7 and 8 give 0x78, and if the
  // 7 is skipped X is 8.
  Word x;
  // The pointer is already past a step when the step acts. In gsb-3 the fifth nested Gsb is step
  // 14 and the pointer ends at 15; in run-4 the division is step 3 and the pointer ends at 4. A
  // final Rtn with nothing stacked leaves 0.
  int pointer;
  // Null leaves the display unchecked.
  const char* line;  // row 6 afterwards from column 10, trailing blanks removed
};

const RunCase kRunCases[] = {
    {"gsb-1 LBL 1, 5, RTN", "P/R Lbl 1 5 Rtn P/R Gsb 1", 5, 0, "         5      Hex"},
    {"gsb-2 four nested calls return",
     "P/R Lbl 1 Gsb 2 Rtn Lbl 2 Gsb 3 Rtn Lbl 3 Gsb 4 Rtn "
     "Lbl 4 Gsb 5 Rtn Lbl 5 9 Rtn P/R Gsb 1",
     9, 0, "         9      Hex"},
    {"gsb-3 a fifth nested call is Error 5",
     "P/R Lbl 1 Gsb 2 Rtn Lbl 2 Gsb 3 Rtn Lbl 3 Gsb 4 "
     "Rtn Lbl 4 Gsb 5 Rtn Lbl 5 Gsb 6 Rtn Lbl 6 9 Rtn P/R Gsb 1",
     0, 15, "   Error 5      Hex"},
    {"gsb-4 a label from the next step",
     "P/R Lbl 1 Gsb P/R Gto . 0 0 3 P/R 2 Lbl 2 7 Rtn P/R "
     "Gsb 1",
     7, 0, "         7      Hex"},
    {"gsb-5 no such label", "Gsb 7", 0, 0, "   Error 4      Hex"},
    {"gto-1 in a program", "P/R Lbl 1 Gto 2 5 Rtn Lbl 2 6 Rtn P/R Gsb 1", 6, 0, nullptr},
    {"gto-2 from the keyboard finds the label", "P/R Lbl 1 P/R Gto 1", 0, 1, nullptr},
    {"gto-3 from the keyboard, no label", "Gto 7", 0, 0, "   Error 4      Hex"},
    {"gto-4 to a step number", "Gto . 0 1 5", 0, 15, nullptr},
    {"gto-5 a step number above 202", "Gto . 2 0 3", 0, 0, "   Error 4      Hex"},
    {"gto-6 a step number with a non-digit", "Gto . 0 A", 0, 0, "   Error 4      Hex"},
    {"dsz-1 at I = 1 skips", "1 Sto I P/R Lbl 1 Dsz 7 8 Rtn P/R Gsb 1", 8, 0, nullptr},
    {"dsz-2 at I = 2 does not skip", "2 Sto I P/R Lbl 1 Dsz 7 8 Rtn P/R Gsb 1", 0x78, 0, nullptr},
    {"dsz-3 at I = 0 does not skip", "0 Sto I P/R Lbl 1 Dsz 7 8 Rtn P/R Gsb 1", 0x78, 0, nullptr},
    {"dsz-4 counts a loop down", "3 Sto I 0 P/R Lbl 1 1 + Dsz Gto 1 Rtn P/R Gsb 1", 3, 0, nullptr},
    {"isz-1 at I = FFFF skips", "F F F F Sto I P/R Lbl 1 Isz 7 8 Rtn P/R Gsb 1", 8, 0, nullptr},
    {"dsz-5 from the keyboard does nothing", "1 Sto I Dsz Rcl I", 1, 0, nullptr},
    {"run-1 past step 202 stops at 0", "P/R Gto . 2 0 0 1 2 3 P/R Gto . 2 0 0 R/S", 0x123, 0,
     nullptr},
    {"run-2 R/S as a step stops", "P/R 1 R/S 2 P/R R/S", 1, 3, nullptr},
    {"run-3 R/S again goes on", "P/R 1 R/S 2 P/R R/S R/S", 2, 0, nullptr},
    {"run-4 an error stops the program", "P/R Lbl 1 0 \xF6 5 Rtn P/R 6 Gsb 1", 6, 4,
     "   Error 0      Hex"},
    {"run-5 SST runs one step", "P/R 1 2 P/R Sst", 1, 2, nullptr},
    {"run-6 BST", "Gto . 0 1 5 Bst", 0, 14, nullptr},
    {"run-7 PSE in a program ends a number", "P/R Lbl 1 5 Pse 6 Rtn P/R Gsb 1", 6, 0, nullptr},
    {"rtn-1 from the keyboard", "Gto . 0 1 5 Rtn", 0, 0, nullptr},
};

class RunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunTest, EndsWithXPointerAndDisplay) {
  const RunCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  EXPECT_EQ(rig.state().x, c.x);
  EXPECT_EQ(rig.state().program.pointer, c.pointer);
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.typist.stuckRuns, 0);
  if (c.line) {
    EXPECT_EQ(rig.faceLine(), c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(Programming, RunTest, ::testing::ValuesIn(kRunCases), testing::CaseName());

// The conditional tests in a program: X ENTER Y are typed, then the program LBL 1, x<>y
// (the test), 7 (skipped or not), 8, RTN. Y holds the first number typed, X the second.
struct TestCase {
  const char* id;
  const char* y;
  const char* x;
  const char* test;
  bool skips;
};

// Equality counts as true for x<y, x>y and x>0, but not for x<0, where zero skips. FFFF has the
// sign bit set at 16 bits and compares as negative.
const TestCase kTestCases[] = {
    {"le-1 X < Y", "5", "3", "x<y", false},
    {"le-2 X = Y", "5", "5", "x<y", false},
    {"le-3 X > Y", "3", "5", "x<y", true},
    {"lt0-1 negative", "0", "F F F F", "x<0", false},
    {"lt0-2 zero", "0", "0", "x<0", true},
    {"lt0-3 positive", "0", "1", "x<0", true},
    {"gt-1 X > Y", "3", "5", "x>y", false},
    {"gt-2 X = Y counts as true", "5", "5", "x>y", false},
    {"gt-3 X < Y", "5", "3", "x>y", true},
    {"gt0-1 positive", "0", "1", "x>0", false},
    {"gt0-2 zero counts as true", "0", "0", "x>0", false},
    {"gt0-3 negative", "0", "F F F F", "x>0", true},
    {"ne-1 different", "5", "3", "x<>y", false},
    {"ne-2 equal", "5", "5", "x<>y", true},
    {"ne0-1 zero", "5", "0", "x<>0", true},
    {"ne0-2 not zero", "0", "5", "x<>0", false},
    {"eq-1 equal", "5", "5", "x=y", false},
    {"eq-2 different", "5", "3", "x=y", true},
    {"eq0-1 zero", "5", "0", "x=0", false},
    {"eq0-2 not zero", "0", "5", "x=0", true},
};

class ConditionalTest : public ::testing::TestWithParam<TestCase> {};

TEST_P(ConditionalTest, SkipsTheNextStepWhenFalse) {
  const TestCase& c = GetParam();
  SessionRig rig;
  rig.type(std::string("P/R Lbl 1 ") + c.test + " 7 8 Rtn P/R ");
  rig.session(std::string(c.y) + " ENTER " + c.x + " Gsb 1");
  // Gsb ends the typed X, so the program's 7 starts a new number; otherwise an X of 3 would grow
  // to 0x378.
  EXPECT_EQ(rig.state().x, c.skips ? 8u : 0x78u);
  EXPECT_EQ(rig.state().program.pointer, 0);
}

INSTANTIATE_TEST_SUITE_P(Programming, ConditionalTest, ::testing::ValuesIn(kTestCases),
                         testing::CaseName());

// SST pressed while a number is typed: the entry goes on with the step's keys, and the number
// reaches the stack as typed numbers do (lifting X when the stack-lift flag asks for it).
struct SingleStepCase {
  const char* id;
  const char* keys;
  Word x, y, z;
};

// In sst-1, 2 + 3 leaves 5 with the lift on, so the typed 7 pushes the 5 to Y and the step + gives
// 0xC. In sst-2, ENTER leaves the lift off, so 7 replaces X above the 2 and the sum is 9. In sst-4
// the step digit 3 extends 7 to 0x73, and adding 2 gives 0x75.
const SingleStepCase kSingleStepCases[] = {
    {"sst-1 a step + after a lift", "P/R + P/R 2 ENTER 3 + 7 Sst", 0xC, 0, 0},
    {"sst-2 a step + after ENTER", "P/R + P/R 2 ENTER 7 Sst", 9, 0, 0},
    {"sst-3 a step ENTER after a lift", "P/R ENTER P/R 2 ENTER 3 + 7 Sst", 7, 7, 5},
    {"sst-4 a step digit goes on with the number", "P/R 3 + P/R 2 ENTER 7 Sst Sst", 0x75, 0, 0},
};

class SingleStepTest : public ::testing::TestWithParam<SingleStepCase> {};

TEST_P(SingleStepTest, KeepsTheStackUnderTheTypedNumber) {
  const SingleStepCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  EXPECT_EQ(rig.state().x, c.x);
  EXPECT_EQ(rig.state().y, c.y);
  EXPECT_EQ(rig.state().z, c.z);
  EXPECT_FALSE(rig.calc.shell.running);
}

INSTANTIATE_TEST_SUITE_P(Programming, SingleStepTest, ::testing::ValuesIn(kSingleStepCases),
                         testing::CaseName());

TEST(Programming, TestsFromTheKeyboardDoNothing) {
  SessionRig rig;
  // 5 and 3 differ, so inside a program x=y would skip a step. The pointer staying at 10 shows
  // that no skip is made from the keyboard.
  rig.session("Gto . 0 1 0 5 ENTER 3 x=y");
  EXPECT_EQ(rig.state().program.pointer, 10);
  EXPECT_EQ(rig.state().x, 3u);
  EXPECT_EQ(rig.state().y, 5u);
}

TEST(Programming, DszLeavesIAtZeroAndCountsDownModuloTheWordSize) {
  SessionRig rig;
  rig.session("1 Sto I P/R Lbl 1 Dsz 7 8 Rtn P/R Gsb 1");
  EXPECT_EQ(rig.state().index, 0u);
  // The program and I = 0 are kept from the first session, so this run counts from 0 to FFFF.
  rig.session("Gsb 1");
  EXPECT_EQ(rig.state().index, 0xFFFFu);
}

// Registers, direct and through I; HEX, 16 bits.
struct RegisterCase {
  const char* id;
  const char* keys;
  Word x;
  const char* line;
};

// Clx between storing and recalling makes sure that the value comes from the register and not from
// X. It also turns the stack lift off: in rcl-2 the recalled 2 replaces the cleared X and 7 + 2
// gives 9, where a lift would have left 0 + 2. Typed 1 0 is 16 in HEX, one past register F, so the
// indirect cases report Error 3 and leave X as it was.
const RegisterCase kRegisterCases[] = {
    {"sto-1 direct", "5 Sto 3 Clx Rcl 3", 5, nullptr},
    {"sto-2 register F", "5 Sto F Clx Rcl F", 5, nullptr},
    {"sto-3 I", "5 Sto I Clx Rcl I", 5, nullptr},
    {"sto-4 I by the plain S key", "5 Sto Sst Clx Rcl I", 5, nullptr},
    {"ind-1 STO and RCL through I", "7 Sto I 5 Sto (i) Clx Rcl 7", 5, nullptr},
    {"ind-2 RCL through I", "7 Sto I 9 Sto 7 Clx Rcl (i)", 9, nullptr},
    {"ind-3 through the plain A key", "7 Sto I 4 Sto R/S Clx Rcl 7", 4, nullptr},
    {"ind-4 I = 15 is register F", "F Sto I 3 Sto F Clx Rcl (i)", 3, nullptr},
    {"ind-5 I = 16 is Error 3", "1 0 Sto I Rcl (i)", 0x10, "   Error 3      Hex"},
    {"ind-6 STO through I = 16 is Error 3", "1 0 Sto I Sto (i)", 0x10, "   Error 3      Hex"},
    {"ind-7 (i) alone recalls", "2 Sto I 6 Sto 2 Clx (i)", 6, nullptr},
    {"ind-8 (I) alone recalls I", "2 Sto I Clx I", 2, nullptr},
    {"xi-1 x<>(I)", "5 Sto I 9 x\x1DI", 5, nullptr},
    {"xi-2 x<>(i)", "2 Sto I 7 Sto 2 Clx 4 x\x1Di", 7, nullptr},
    {"xi-3 x<>(i) with I = 16", "1 0 Sto I 4 x\x1Di", 4, "   Error 3      Hex"},
    {"rcl-1 lifts a typed number", "5 Sto 1 3 Rcl 1 +", 8, nullptr},
    {"rcl-2 replaces X after CLx", "2 Sto 1 7 ENTER Clx Rcl 1 +", 9, nullptr},
    // RCL has lifted the typed 3 before it sees that + is no register.
    {"rcl-3 a non-register key runs next", "2 ENTER 3 Rcl +", 6, nullptr},
    {"sto-5 a non-register key runs next", "2 ENTER 3 Sto +", 5, nullptr},
};

class RegisterTest : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterTest, LeavesX) {
  const RegisterCase& c = GetParam();
  SessionRig rig;
  rig.session(c.keys);
  EXPECT_EQ(rig.state().x, c.x);
  if (c.line) {
    EXPECT_EQ(rig.faceLine(), c.line);
  }
}

INSTANTIATE_TEST_SUITE_P(Programming, RegisterTest, ::testing::ValuesIn(kRegisterCases),
                         testing::CaseName());

TEST(Programming, ExchangeWithIndirectRegisterStoresTheOldX) {
  SessionRig rig;
  rig.session("2 Sto I 7 Sto 2 Clx 4 x\x1Di");
  EXPECT_EQ(rig.state().registers[2], 4u);
  rig.session("9 x\x1DI");
  EXPECT_EQ(rig.state().index, 9u);
  EXPECT_EQ(rig.state().x, 2u);
}

TEST(Programming, AKeyPressedDuringARunStopsItAndIsHandledAsTyped) {
  SessionRig rig;
  rig.type("P/R Lbl 1 Gto 1 P/R Gsb 1");
  // The loop at label 1 has no end of its own, so only a key that arrives during the run can stop
  // it. The same key must then still count as typed, which X = 7 shows.
  rig.typeDuringRun("7");
  rig.run();
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.typist.stuckRuns, 0);
  EXPECT_EQ(rig.state().x, 7u);
}

TEST(Programming, RunStopPressedDuringARunOnlyStopsIt) {
  SessionRig rig;
  rig.type("P/R Lbl 1 Gto 1 P/R Gsb 1");
  rig.typeDuringRun("R/S");
  rig.run();
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.typist.stuckRuns, 0);
  rig.session("R/S");  // typed afterwards it starts the program again
  // This time no key is left to stop the loop, so the rig counts a stuck run. The 1 is the proof
  // that the earlier R/S only stopped the program and that this one started it.
  EXPECT_EQ(rig.typist.stuckRuns, 1);
}

TEST(Programming, GsbTypedOnTheKeyboardEmptiesTheReturnStack) {
  SessionRig rig;
  // The first run stops at Error 5 with four returns stacked; the second returns from its
  // subroutine to the keyboard instead of into the first run.
  rig.session("P/R Lbl 1 Gsb 1 Rtn Lbl 2 6 Rtn P/R Gsb 1");
  EXPECT_EQ(rig.faceLine(), "   Error 5      Hex");
  // The typed Gsb stacks no return of its own: the four are from the program's nested calls, and
  // the fifth of those raised the error.
  EXPECT_EQ(rig.state().program.returnDepth, 4);
  rig.session("Gsb 2");
  EXPECT_EQ(rig.state().program.returnDepth, 0);
  EXPECT_EQ(rig.state().program.pointer, 0);
  EXPECT_EQ(rig.state().x, 6u);
}

TEST(Programming, RtnTypedOnTheKeyboardEmptiesTheReturnStack) {
  SessionRig rig;
  rig.session("P/R Lbl 1 Gsb 1 Rtn P/R Gsb 1");
  ASSERT_EQ(rig.state().program.returnDepth, 4);
  // Rtn typed by hand goes to step 0 and not to one of the four stacked returns.
  rig.session("Rtn");
  EXPECT_EQ(rig.state().program.returnDepth, 0);
  EXPECT_EQ(rig.state().program.pointer, 0);
}

TEST(Programming, AnEmptyStepWaitsForTheKeyboardAndRunStopEndsTheRun) {
  SessionRig rig;
  // Step 2 is emptied directly in memory, and the script writes only step 1. The run takes 1 from
  // step 1 and then the typed 5 in place of step 2, which extends the number to 0x15. The pointer
  // ends on the empty step.
  rig.calc.state.program.steps[2][kKeyWord] = 0;
  // The keys arrive while the program waits at the empty step 2.
  rig.type("P/R 1 P/R R/S 5 R/S");
  rig.run();
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.state().x, 0x15u);
  EXPECT_EQ(rig.state().program.pointer, 2);
}

TEST(Programming, ARunGoesOnInTheNextPopUpWhenOffIsAStep) {
  SessionRig rig;
  rig.session("P/R Lbl 1 5 <z> 6 Rtn P/R Gsb 1");
  EXPECT_EQ(rig.state().x, 5u);
  EXPECT_TRUE(rig.calc.shell.running);
  // The empty script shows that the run needs no key to resume: it continues after the OFF step,
  // and the 6 starts a new number instead of extending 5 to 0x56.
  rig.session("");
  EXPECT_EQ(rig.state().x, 6u);
  EXPECT_FALSE(rig.calc.shell.running);
}

}  // namespace
}  // namespace programmer
