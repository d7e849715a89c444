/*
 * Checks how program steps are written, stored, displayed and found. Key words are turned into
 * display codes directly, while scripts of blank-separated key names are played through a
 * SessionRig, where P/R opens and closes program entry, before the display line or the stored
 * steps are compared. A step is a pair of words, key and argument. An unwritten step holds RTN
 * with argument 0, which is why RTN fills up the expected steps. Label search and storing by name
 * are called directly on the rig's calculator.
 */
#include "programmer/program_memory.h"

#include <gtest/gtest.h>

#include <string>

#include "programmer/key_words.h"
#include "session_rig.h"

namespace programmer {
namespace {

using testing::SessionRig;

struct CodeCase {
  const char* id;
  shell::KeyWord key;
  const char* prefix;
  const char* code;
};

// The functions of one box share a code and differ in the prefix, 42 for upper and 43 for lower:
// the divide box gives 40, 42 40 and 43 40. LstX is 46 although ENTER is 36, because that box
// spans two key rows. The digit 0, an empty step and Esc all read 0, so a code cannot be turned
// back into its key.
const CodeCase kCodeCases[] = {
    {"plus", keys::kPlus, "", "10"},
    {"gsb", keys::kGsb, "", "21"},
    {"hex-digit-C", keys::k3, "", "C"},
    {"sl", keys::upper(keys::k1), "42", "A"},
    {"lj", keys::lower(keys::k1), "43", "A"},
    {"rtn", keys::kRtn, "43", "21"},
    {"sto", keys::kSto, "", "44"},
    {"enter", keys::kEnter, "", "36"},
    {"lstx", keys::lower(keys::kH), "43", "46"},
    {"divide", keys::kDivide, "", "40"},
    {"or", keys::upper(keys::kSlash), "42", "40"},
    {"x-equal-0", keys::lower(keys::kSlash), "43", "40"},
    {"digit-7", '7', "", "7"},
    {"digit-4", '4', "", "4"},
    {"digit-1", '1', "", "1"},
    {"digit-0", '0', "", "0"},
    {"face-digit-key-9", keys::k9, "", "9"},
    {"masked-digit-key", keys::upper(keys::k7), "42", "17"},
    {"indirect", keys::kIndirect, "42", "31"},
    {"off", keys::kOff, "", "41"},
    {"empty-step", 0, "", "0"},
    {"esc", 0x011B, "", "0"},
};

class KeyCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(KeyCodeTest, FollowsFromTheKeyRecord) {
  const CodeCase& c = GetParam();
  const KeyCode code = keyCode(c.key);
  EXPECT_STREQ(code.prefix, c.prefix);
  EXPECT_STREQ(code.code, c.code);
}

INSTANTIATE_TEST_SUITE_P(ProgramMemory, KeyCodeTest, ::testing::ValuesIn(kCodeCases),
                         testing::CaseName());

// What row 6 shows (columns 10-37) after the keys typed in program-entry mode.
struct StepDisplayCase {
  const char* id;
  const char* keys;
  const char* line;
};

// After a key is stored the line shows the step just written, and the first Bst still shows 003
// after three keys. The second Bst goes to step 2, from which Sst shows 003 again. In sst-1 the
// step after 3 is an untouched RTN, so Sst wraps to 000.
const StepDisplayCase kStepDisplayCases[] = {
    {"pr-1 entering shows step 000", "", "  000-       0        PRGM"},
    {"step-1 a plain key", "+", "  001-       10       PRGM"},
    {"step-2 an f function", "SL", "  001-    42 A        PRGM"},
    {"step-3 a g function", "Rtn", "  001-    43 21       PRGM"},
    {"step-4 STO A", "Sto A", "  001-    44 A        PRGM"},
    {"step-5 STO 0", "Sto 0", "  001-    44 0        PRGM"},
    {"step-6 RCL (i)", "Rcl (i)", "  001-    45 31       PRGM"},
    {"step-7 GSB with a label", "Gsb 1", "  001-    21 1        PRGM"},
    {"step-8 a digit", "7", "  001-       7        PRGM"},
    {"step-9 Esc is a step", "<Esc>", "  001-       0        PRGM"},
    {"step-10 the third step", "1 2 +", "  003-       10       PRGM"},
    {"gto-1 GTO . 015 moves and writes nothing", "Gto . 0 1 5", "  015-    43 21       PRGM"},
    {"bst-1", "1 2 + Bst", "  003-       10       PRGM"},
    {"sst-1 a following RTN goes to 000", "1 2 + Bst Sst", "  000-       0        PRGM"},
    {"sst-2 otherwise to the next step", "1 2 + Bst Bst Sst", "  003-       10       PRGM"},
    {"pgm-1 clears the program", "1 2 Prgm", "  000-       0        PRGM"},
};

class StepDisplayTest : public ::testing::TestWithParam<StepDisplayCase> {};

TEST_P(StepDisplayTest, ShowsTheStepAndItsCodes) {
  const StepDisplayCase& c = GetParam();
  SessionRig rig;
  std::string line;
  rig.type(std::string("P/R ") + c.keys);
  // The reading is queued between the keys and happens while run() works through them. It has to
  // come before the closing P/R, after which the display shows X again.
  rig.look([&] { line = rig.screenLine(); });
  rig.type("P/R");
  rig.run();
  EXPECT_EQ(line, c.line);
}

INSTANTIATE_TEST_SUITE_P(ProgramMemory, StepDisplayTest, ::testing::ValuesIn(kStepDisplayCases),
                         testing::CaseName());

// Steps written in program-entry mode: {key word, argument word} of steps 1 to 3.
struct WriteCase {
  const char* id;
  const char* keys;
  // Row 0 is step 1. An argument of 0 means none, which differs from a digit argument such as '9',
  // stored as its character.
  uint16_t steps[3][2];
};

// GSB and STO treat an unfit argument differently: + takes over GSB's own step, but after STO it
// goes into step 2 and STO keeps argument 0. In write-6 the three digits after the point are used
// up as the step number, so 5 is the first key stored, in step 3.
const WriteCase kWriteCases[] = {
    {"write-1 digits and +", "1 2 +", {{'1', 0}, {'2', 0}, {keys::kPlus, 0}}},
    {"write-2 GSB with a label",
     "Gsb A",
     {{keys::kGsb, keys::k1}, {keys::kRtn, 0}, {keys::kRtn, 0}}},
    {"write-3 a non-label replaces GSB",
     "Gsb +",
     {{keys::kPlus, 0}, {keys::kRtn, 0}, {keys::kRtn, 0}}},
    {"write-4 a non-register goes into the next step",
     "Sto +",
     {{keys::kSto, 0}, {keys::kPlus, 0}, {keys::kRtn, 0}}},
    {"write-5 STO (I)", "Sto I", {{keys::kSto, keys::kIndex}, {keys::kRtn, 0}, {keys::kRtn, 0}}},
    {"write-6 GTO . leaves the step",
     "Gto . 0 0 3 5",
     {{keys::kRtn, 0}, {keys::kRtn, 0}, {'5', 0}}},
    {"write-7 GTO with a label", "Gto 9", {{keys::kGto, '9'}, {keys::kRtn, 0}, {keys::kRtn, 0}}},
    {"write-8 a key alias is stored as its key",
     "<KP*> <Enter>",
     {{keys::kTimes, 0}, {keys::kEnter, 0}, {keys::kRtn, 0}}},
    {"write-9 export and OFF are steps",
     "<F10> <z>",
     {{keys::kExport, 0}, {keys::kOff, 0}, {keys::kRtn, 0}}},
    {"write-10 PRFX writes nothing", "<x> Prfx 5", {{'5', 0}, {keys::kRtn, 0}, {keys::kRtn, 0}}},
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, WritesTheSteps) {
  const WriteCase& c = GetParam();
  SessionRig rig;
  rig.session(std::string("P/R ") + c.keys + " P/R");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.state().program.steps[i + 1][kKeyWord], c.steps[i][0]) << "step " << i + 1;
    EXPECT_EQ(rig.state().program.steps[i + 1][kArgumentWord], c.steps[i][1]) << "step " << i + 1;
  }
  // Closing program entry sets the pointer back to 0, wherever the typing ended.
  EXPECT_EQ(rig.state().program.pointer, 0);
  EXPECT_FALSE(rig.calc.shell.programEntry);
}

INSTANTIATE_TEST_SUITE_P(ProgramMemory, WriteTest, ::testing::ValuesIn(kWriteCases),
                         testing::CaseName());

TEST(ProgramMemory, LeavingProgramEntryShowsXAndTheNextKeyRuns) {
  SessionRig rig;
  rig.session("2 ENTER P/R 7 P/R 3 +");
  EXPECT_EQ(rig.state().x, 5u);
  EXPECT_EQ(rig.faceLine(), "         5      Hex");
}

TEST(ProgramMemory, AtStep202FurtherKeysReplaceIt) {
  SessionRig rig;
  // The 1 goes into step 201 and the 2 into 202; with no step left, the 3 overwrites the 2.
  rig.session("P/R Gto . 2 0 1 1 2 3 P/R");
  EXPECT_EQ(rig.state().program.steps[201][kKeyWord], '1');
  EXPECT_EQ(rig.state().program.steps[202][kKeyWord], '3');
}

TEST(ProgramMemory, ClearedProgramHoldsRtnAndFindLabelSearchesEveryStep) {
  SessionRig rig;
  ProgramState& p = rig.calc.state.program;
  EXPECT_EQ(p.steps[0][kKeyWord], 0);
  for (int i = 1; i <= kLastStep; ++i) ASSERT_EQ(p.steps[i][kKeyWord], kClearedStepKey) << i;
  EXPECT_FALSE(findLabel(p, '1'));
  // The label sits in the last step, so a search that ends one step early fails. '6' and k6 are
  // different labels, and a hit leaves the pointer on the LBL step itself.
  p.steps[kLastStep][kKeyWord] = keys::kLbl;
  p.steps[kLastStep][kArgumentWord] = keys::k6;
  EXPECT_FALSE(findLabel(p, '6'));
  EXPECT_TRUE(findLabel(p, keys::k6));
  EXPECT_EQ(p.pointer, kLastStep);
}

struct NamedKeyCase {
  const char* id;
  const char* name;
  int word;
  uint16_t stored;  // 0: nothing stored (the step keeps RTN, argument 0)
};

// Some key records have an empty name, such as those of OFF and the prefixes, so name-7 checks
// that an empty name does not match one of them.
const NamedKeyCase kNamedKeyCases[] = {
    {"name-1", "Gsb", 0, keys::kGsb},
    {"name-2 a digit as its character", "5", 1, '5'},
    {"name-3 a hexadecimal digit", "A", 1, keys::k1},
    {"name-4 an upper function", "Xor", 0, keys::upper(keys::k0)},
    {"name-5 CP437 name", "x\x1Dy", 0, keys::kF},
    {"name-6 unknown", "Gosub", 0, 0},
    {"name-7 empty", "", 0, 0},
};

class NamedKeyTest : public ::testing::TestWithParam<NamedKeyCase> {};

TEST_P(NamedKeyTest, StoresTheKeyOfTheRecord) {
  const NamedKeyCase& c = GetParam();
  SessionRig rig;
  storeNamedKey(rig.calc, c.name, 7, c.word);
  const uint16_t before = c.word == kKeyWord ? kClearedStepKey : 0;
  EXPECT_EQ(rig.state().program.steps[7][c.word], c.stored != 0 ? c.stored : before);
}

INSTANTIATE_TEST_SUITE_P(ProgramMemory, NamedKeyTest, ::testing::ValuesIn(kNamedKeyCases),
                         testing::CaseName());

}  // namespace
}  // namespace programmer
