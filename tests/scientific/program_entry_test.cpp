// Program-entry mode and the program keys, driven through the key loop on a stand-in PC.
#include <gtest/gtest.h>

#include <string>

#include "scientific/key_table.h"
#include "session_rig.h"

namespace scientific::testing {
namespace {

using keys::kRoot;

// The display line while program-entry mode lasts: the step line, "PRGM" at column 31.
std::string withMark(const std::string& stepLine) {
  return stepLine + std::string(21 - stepLine.size(), ' ') + "PRGM";
}

TEST(ProgramEntry, StepLinesShowKeyCodes) {
  const struct {
    const char* keys;
    const char* line;
  } cases[] = {
      {"Sto 5", " 001-   44 5"},
      {"x≤y", " 001-   42 10"},
      {"Lbl A", " 001-   42 21 11"},
      {"√x", " 001-      11"},
      {"Sto + 5", " 001-44 10 5"},
      {"Sin-1", " 001-   43 23"},
      {"Sto . 5", " 001-44 48 5"},
      // A prefixed key after a plain one: every code in a row.
      {"Gsb A", " 001-32 42 11"},
      {"Sto I", " 001-44 42 25"},
      {"Hyp Sin", " 001-   42 22 23"},
  };
  for (const auto& c : cases) {
    SessionRig rig;
    std::string line;
    rig.type(std::string("P/R ") + c.keys);
    rig.look([&] { line = rig.screenLine(); });
    rig.session("P/R");
    EXPECT_EQ(line, withMark(c.line)) << c.keys;
  }
}

TEST(ProgramEntry, ModeMarkStaysUntilTheModeEnds) {
  SessionRig rig;
  std::string entering, editing, left;
  rig.type("P/R");
  rig.look([&] { entering = rig.screenLine(); });
  rig.type("√x ←");
  rig.look([&] { editing = rig.screenLine(); });
  rig.type("P/R");
  rig.look([&] { left = rig.screenLine(); });
  rig.run();
  EXPECT_EQ(entering, withMark(" 000-"));
  EXPECT_EQ(editing, withMark(" 001-"));  // step 1 deleted again
  EXPECT_EQ(left, " 0.0000");
}

TEST(ProgramEntry, TwoHundredThreeStepsFillTheMemory) {
  SessionRig rig;
  rig.type("P/R");
  for (int i = 0; i < 210; ++i) rig.type("√x");
  rig.session("P/R");
  for (int i = 1; i <= 203; ++i) ASSERT_EQ(rig.program().steps[i][0], kRoot) << i;
  EXPECT_EQ(rig.program().steps[204][0], 0);
  EXPECT_EQ(rig.program().steps[205][0], 0);
}

// Steps 1-7 hold the digits 1-7 and step 205 holds sqrt x.
std::string sevenStepsAndTheLast() {
  return "P/R 1 2 3 4 5 6 7 Gto . 2 0 5 √x ";
}

TEST(ProgramEntry, InsertPushesStepsDownAndLosesTheLast) {
  SessionRig rig;
  rig.session(sevenStepsAndTheLast() + "Gto . 0 0 3 x^2 P/R");
  const char expected[] = {'1', '2', '3', 0, '4', '5', '6', '7'};
  for (int i = 0; i < 8; ++i) {
    const uint16_t want = expected[i] ? expected[i] : keys::kSquare;
    EXPECT_EQ(rig.program().steps[i + 1][0], want) << i + 1;
  }
  EXPECT_EQ(rig.program().steps[205][0], 0);  // pushed out
}

TEST(ProgramEntry, DeleteMovesLaterStepsUpAndKeepsTheLast) {
  SessionRig rig;
  rig.session(sevenStepsAndTheLast() + "Gto . 0 0 5 ← P/R");
  const char expected[] = {'1', '2', '3', '4', '6', '7', 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(rig.program().steps[i + 1][0], expected[i]) << i + 1;
  EXPECT_EQ(rig.program().steps[204][0], kRoot);
  EXPECT_EQ(rig.program().steps[205][0], kRoot);
}

TEST(ProgramEntry, GoToStepNumbersStayInTheMemory) {
  SessionRig rig;
  int atEnd = -1, afterRefused = -1, afterNonDigit = -1;
  std::string line;
  rig.type("P/R Gto . 2 0 5");
  rig.look([&] {
    atEnd = rig.program().pointer;
    line = rig.screenLine();
  });
  rig.type("Gto . 0 1 0 Gto . 3 0 0");
  rig.look([&] { afterRefused = rig.program().pointer; });
  rig.type("Gto . 0 Sin");
  rig.look([&] { afterNonDigit = rig.program().pointer; });
  rig.session("P/R");
  EXPECT_EQ(atEnd, 205);
  EXPECT_EQ(line, withMark(" 205-"));
  EXPECT_EQ(afterRefused, 11);
  EXPECT_EQ(afterNonDigit, 12);  // the Sin handed back was recorded at step 11
  EXPECT_EQ(rig.program().steps[11][0], keys::kSin);
}

TEST(ProgramEntry, ClearProgramMakesEveryStepReturn) {
  SessionRig rig;
  rig.session("P/R √x Prgm P/R 4 R/S");
  for (int i = 1; i <= 205; ++i) ASSERT_EQ(rig.program().steps[i][0], keys::kRtn) << i;
  EXPECT_EQ(rig.program().pointer, 0);
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.x(), 4);
}

TEST(ProgramKeys, LabelFromTheKeyboardRunsToReturn) {
  SessionRig rig;
  rig.session("P/R Lbl A 5 + Rtn Lbl B 7 Rtn P/R 1 A");
  EXPECT_EQ(rig.x(), 6);
  EXPECT_EQ(rig.program().pointer, 0);
  EXPECT_FALSE(rig.calc.shell.running);
}

// The entry buffer still holds the LBL A keyed last; the program memory holds no label.
TEST(ProgramKeys, LabelsAreSoughtInTheProgramStepsOnly) {
  SessionRig rig;
  rig.session("P/R Lbl A Prgm P/R 5 A");
  EXPECT_EQ(rig.tape.find("Rtn"), std::string::npos) << rig.tape;  // no step ran
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.x(), 5);
}

// B stops with its return to A pending; the keys typed then start afresh.
TEST(ProgramKeys, SubroutineAndReturnTypedOnTheKeyboardForgetPendingReturns) {
  const std::string program = "P/R Lbl A Gsb B 5 Rtn Lbl B R/S Rtn Lbl C 7 Rtn P/R A ";
  SessionRig typedGsb;
  typedGsb.session(program + "Gsb C");
  EXPECT_EQ(typedGsb.x(), 7);  // C's RTN ended the run instead of going back into A
  EXPECT_EQ(typedGsb.calc.state.program.returnDepth, 0);
  SessionRig typedRtn;
  typedRtn.session(program + "Rtn");
  EXPECT_EQ(typedRtn.program().pointer, 0);
  EXPECT_EQ(typedRtn.calc.state.program.returnDepth, 0);
}

TEST(ProgramKeys, ARunGoesOnThroughEmptySteps) {
  SessionRig rig;
  rig.session("P/R Lbl A Gto . 0 1 0 5 Rtn P/R A");
  EXPECT_EQ(rig.x(), 5);
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_EQ(rig.typist.stuckRuns, 0);
}

TEST(ProgramKeys, FiveNestedSubroutinesAreError5) {
  SessionRig rig;
  std::string line;
  rig.type(
      "P/R Lbl A Gsb B Rtn Lbl B Gsb C Rtn Lbl C Gsb D Rtn Lbl D Gsb E Rtn "
      "Lbl E Gsb 1 Rtn Lbl 1 Rtn P/R A");
  rig.look([&] { line = rig.screenLine(); });
  rig.run();
  EXPECT_EQ(line, " Error 5");
  EXPECT_FALSE(rig.calc.shell.running);
}

TEST(ProgramKeys, FourNestedSubroutinesReturnInOrder) {
  SessionRig rig;
  rig.session("P/R Lbl A Gsb B 1 + Rtn Lbl B Gsb C 2 + Rtn Lbl C Gsb D 3 + Rtn Lbl D 10 Rtn P/R A");
  EXPECT_EQ(rig.x(), 16);
  EXPECT_EQ(rig.calc.state.program.returnDepth, 0);
}

TEST(ProgramKeys, LoopCounters) {
  const struct {
    const char* keys;
    double index;
    int pointer;  // a skip from the keyboard moves the pointer on
  } cases[] = {
      {"5.01002 I Isg", 7.01002, 0},
      {"9.01002 I Isg", 11.01002, 1},
      {"3.00001 I Dse", 2.00001, 0},
      {"3.00001 I Dse Dse", 1.00001, 0},
      {"3.00001 I Dse Dse Dse", 0.00001, 1},
      {"5.01001 I Isg Isg", 7.01001, 0},
      {"1.001 I Dse", 1.001, 1},  // increment 0: the goal 1 is reached at once
  };
  for (const auto& c : cases) {
    SessionRig rig;
    rig.session(c.keys);
    EXPECT_NEAR(rig.calc.state.core.registers[kIndexRegister], c.index, 1e-12) << c.keys;
    EXPECT_EQ(rig.program().pointer, c.pointer) << c.keys;
  }
}

TEST(ProgramKeys, IndirectRegister) {
  const struct {
    const char* keys;
    const char* line;
    double x;
  } cases[] = {
      {"42 Sto 3 3 I Clx (I)", " 42.0000", 42},
      {"3.5 I (I)", " Error 3", 0},
      {"12 I (I)", " Error 3", 0},
      {"42 Sto 3 3 I 7 x↔(i) Rcl 3", " 7.0000", 7},
  };
  for (const auto& c : cases) {
    SessionRig rig;
    std::string line;
    rig.type(c.keys);
    rig.look([&] { line = rig.screenLine(); });
    rig.run();
    EXPECT_EQ(line, c.line) << c.keys;
    EXPECT_EQ(rig.x(), c.x) << c.keys;
  }
}

// The error reaches the tape even where a key handed back redraws the display after it.
TEST(ProgramKeys, KeyboardErrors) {
  const struct {
    const char* keys;
    const char* error;
  } cases[] = {
      {"F? 0", "Error 6"},        {"SF 5", "Error 6"},
      {"Gto . 3 0 0", "Error 4"}, {"Gto 1 2", "Error 4"},  // step 12 is empty
      {"Gto B", "Error 4"},       {"Gsb 7", "Error 4"},
  };
  for (const auto& c : cases) {
    SessionRig rig;
    rig.session(c.keys);
    EXPECT_NE(rig.tape.find(c.error), std::string::npos) << c.keys << "\n" << rig.tape;
  }
}

TEST(ProgramKeys, RunStopPressedDuringARunStopsIt) {
  SessionRig rig;
  rig.type("P/R Lbl A 1 + Gto A P/R 0 A");
  rig.type("R/S", true);
  rig.run();
  EXPECT_EQ(rig.typist.stuckRuns, 0);
  EXPECT_FALSE(rig.calc.shell.running);
  EXPECT_NE(rig.program().pointer, 0);  // stopped where it was, not run to an end
}

// F? runs the step after it only when the flag is set, a test only when it holds.
TEST(ProgramKeys, FlagsAndTestsInAProgram) {
  const struct {
    const char* keys;
    double x;
  } cases[] = {
      {"5 SF 1 A", kPi},    {"5 CF 1 A", 5},    {"SF 0 5 A", 5},
      {"3 ENTER 2 B", kPi}, {"3 ENTER 4 B", 4}, {"3 ENTER 3 C", 3},
  };
  for (const auto& c : cases) {
    SessionRig rig;
    rig.session(
        std::string(
            "P/R Lbl A F? 1 \u03C0 Rtn Lbl B x\u2264y \u03C0 Rtn Lbl C x<>y \u03C0 Rtn P/R ") +
        c.keys);
    EXPECT_EQ(rig.x(), c.x) << c.keys;
  }
}

}  // namespace
}  // namespace scientific::testing
