// Program entry as the user sees it: the step display with its key codes after each key,
// the editor keys, and programs run through the key loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "financial/calculator_state.h"
#include "financial/key_words.h"
#include "session_rig.h"

namespace financial::testing {
namespace {

struct DisplayCase {
  const char* id;
  const char* script;
  std::vector<std::string> rows;  // the display row at each "?"
};

// Columns 10.. of row 6: the step number at 11, "-" at 13, codes at 15, 18 and 21, and the
// PRGM annunciator at 29.
std::string step(const std::string& codes) {
  return " " + codes + std::string(18 - codes.size(), ' ') + "PRGM";
}

TEST(ProgramEntry, StepDisplaysAndKeyCodes) {
  const DisplayCase cases[] = {
      {"pe-1", "P/R ?", {step("00-")}},
      {"pe-2",
       "P/R Prgm 1 ? ENTER ? 2 ? + ?",
       {step("01-       1"), step("02-       36"), step("03-       2"), step("04-       10")}},
      {"pe-3", "P/R Prgm Sto ? 5 ?", {step("00-"), step("01-    44 5")}},
      {"pe-4", "P/R Prgm Sto + 5 ?", {step("01- 44 10 5")}},
      {"pe-5", "P/R Prgm Sto . 5 ?", {step("01- 44 48 5")}},
      {"pe-6", "P/R Prgm Rcl 12\xF6 ?", {step("01- 45,43 12")}},
      {"pe-7", "P/R Prgm Rcl 12x ?", {step("01- 45,43 11")}},
      // STO and RCL with a prefixed key show all three codes.
      {"pe-8", "P/R Prgm Rcl Int ?", {step("01- 45 42 12")}},
      {"pe-9", "P/R Prgm Amort ? Nj ?", {step("01-    42 11"), step("02-    43 15")}},
      {"pe-10",
       "P/R Prgm \xF6 ? \xE4+ ? . ?",
       {step("01-       40"), step("02-       49"), step("03-       48")}},
      {"pe-11", "P/R Prgm Gto . 1 0 ?", {step("10- 43,33 00")}},
      {"pe-12", "P/R Prgm Gto 1 0 ?", {step("01- 43,33 10")}},
      {"pe-13", "P/R Prgm 1 2 3 4 5 Bst ? Sst ?", {step("04-       4"), step("05-       5")}},
      // An operator after STO and an operator is a step of its own and the pointer moves on.
      {"pe-14", "P/R Prgm Sto + + ? 7 ?", {step("01-       10"), step("02-       7")}},
      // Steps 99 and 100 take no key, a go-to step neither.
      {"pe-15",
       "P/R Prgm Gto . 9 7 5 ? 6 ? Gto 1 2 ?",
       {step("98-       5"), step("98-       5"), step("98-       5")}},
      {"pe-16", "P/R Prgm Gto . 9 8 5 ?", {step("98- 43,33 00")}},
      {"pe-17", "P/R Prgm 1 P/R ?", {" 0.00"}},
  };
  for (const DisplayCase& c : cases) {
    SessionRig rig;
    EXPECT_EQ(rig.session(c.script), c.rows) << c.id << ": " << c.script;
  }
}

TEST(ProgramEntry, StoredStepsHoldTheKeysAsTheReaderGivesThem) {
  SessionRig rig;
  rig.session("P/R Prgm Sto + 5 Rcl 12x Amort Gto 1 2 7 P/R");
  const auto& steps = rig.calc.state.core.program.steps;
  EXPECT_EQ(std::vector<uint16_t>(steps[1], steps[1] + 3),
            (std::vector<uint16_t>{keys::kSto, keys::kAdd, '5'}));
  EXPECT_EQ(std::vector<uint16_t>(steps[2], steps[2] + 3),
            (std::vector<uint16_t>{keys::kRcl, keys::kTimes12, 0}));
  EXPECT_EQ(std::vector<uint16_t>(steps[3], steps[3] + 3),
            (std::vector<uint16_t>{keys::kAmort, 0, 0}));
  EXPECT_EQ(std::vector<uint16_t>(steps[4], steps[4] + 3),
            (std::vector<uint16_t>{keys::kGto, '1', '2'}));
  EXPECT_EQ(std::vector<uint16_t>(steps[5], steps[5] + 3), (std::vector<uint16_t>{'7', 0, 0}));
  // Cleared steps hold GTO 00; leaving the mode puts the pointer to 0.
  EXPECT_EQ(steps[6][0], keys::kGto);
  EXPECT_EQ(rig.calc.state.core.program.pointer, 0);
  EXPECT_FALSE(rig.calc.shell.programEntry);
}

TEST(ProgramRun, ProgramsRunThroughTheKeyLoopAndStopAtClearedSteps) {
  const DisplayCase cases[] = {
      {"run-1", "P/R Prgm 2 * P/R 3 R/S ?", {" 6.00"}},
      // The second run goes on at step 4 (GTO 00) and stops at once.
      {"run-2", "P/R Prgm 2 * R/S P/R 3 R/S ? 4 R/S ?", {" 6.00", " 4.00"}},
      {"run-3", "Gto 0 5 ?", {" 0.00"}},
      {"run-4", "Gto 5 <q> ?", {" Error 4"}},
      // x=0 in run mode: X = 3 moves the pointer on, X = 0 does not.
      {"run-5", "3 x=0 P/R ?", {step("01- 43,33 00")}},
      {"run-6", "0 x=0 P/R ?", {step("00-")}},
      // x<=y outside a run does nothing.
      {"run-7", "1 ENTER 3 x\xF3y P/R ?", {step("00-")}},
      {"run-8", "P/R Prgm x\xF3y 1 2 P/R 5 ENTER 3 R/S ?", {" 12.00"}},
      {"run-9", "P/R Prgm x\xF3y 1 2 P/R 3 ENTER 5 R/S ?", {" 2.00"}},
      {"run-10", "P/R Prgm Pse 7 P/R 3 R/S ?", {" 7.00"}},
      {"run-11", "4 ENTER 5 Bst + ?", {" 9.00"}},
      // BST in run mode moves the pointer back one step: P/R then shows step 1.
      {"run-13", "P/R Prgm 1 2 3 P/R Gto 0 3 Bst P/R ?", {step("01-       1")}},
      // x<=y outside a run and CLEAR PRGM outside program mode keep the number keyed.
      {"run-14", "3 ENTER 4 x\xF3y + ?", {" 7.00"}},
      {"run-15", "3 ENTER 4 Prgm + ?", {" 7.00"}},
      {"run-12", "P/R Prgm 1 + Sto 1 P/R 5 ENTER Sst Sst Sst ? Rcl 1 ?", {" 6.00", " 6.00"}},
  };
  for (const DisplayCase& c : cases) {
    SessionRig rig;
    EXPECT_EQ(rig.session(c.script), c.rows) << c.id << ": " << c.script;
  }
}

TEST(ProgramRun, ProgramModeOutlivesThePopUp) {
  SessionRig rig;
  rig.session("P/R Prgm 5");
  EXPECT_TRUE(rig.calc.shell.programEntry);
  EXPECT_EQ(rig.session("? 6 ?"),
            (std::vector<std::string>{step("01-       5"), step("02-       6")}));
}

}  // namespace
}  // namespace financial::testing
