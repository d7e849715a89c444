/*
 * Checks how program steps become keys and how keys are looked up. runStep queues the key words of
 * the step at the pointer, moves the pointer on, and stops a running program once it passes the
 * last step; readNumber and storeKey then consume the queue as they do typed keys. The other
 * functions normalize a key and use the key table to find its listing code, its operand type, or
 * the key word to store for a label.
 */
#include "decimal/program_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decimal/number_entry.h"
#include "decimal/registers.h"
#include "decimal_rig.h"

namespace decimal {
namespace {

using shell::KeyWord;
using shell::OperandType;
using testing::DecimalRig;
using testing::kKeyTable;

// Empties the queue, so the next call sees just what the next step adds. The count is checked
// first because nextKey also delivers keys typed on the keyboard.
std::vector<KeyWord> queued(DecimalRig& r) {
  std::vector<KeyWord> keys;
  while (shell::queuedKeyCount(r.shell) > 0) keys.push_back(shell::nextKey(r.shell));
  return keys;
}

TEST(RunStep, QueuesTheStepsKeysInOrder) {
  DecimalRig r;
  // A zero slot holds no key, so the first row queues two keys and the second three. Row i goes to
  // steps[i + 1] because steps count from 1.
  const uint16_t steps[][3] = {{kStoKey, '5', 0}, {kStoKey, kPlusKey, '3'}, {0, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r.state.program.steps[i + 1][k] = steps[i][k];
  r.state.program.position = 2;

  EXPECT_EQ(runStep(r.core), 0);
  EXPECT_EQ(r.state.program.pointer, 2) << "pointer 0 starts at step 1";
  EXPECT_EQ(r.state.program.position, 0);
  EXPECT_EQ(queued(r), (std::vector<KeyWord>{kStoKey, '5'}));
  runStep(r.core);
  EXPECT_EQ(queued(r), (std::vector<KeyWord>{kStoKey, kPlusKey, '3'}));
  runStep(r.core);
  EXPECT_TRUE(queued(r).empty()) << "an empty step queues nothing";
  EXPECT_EQ(r.state.program.pointer, 4);
}

// Steps STO 5 and STO . 5 run through the key reader as typed keys do.
TEST(RunStep, StoreStepsStoreIntoTheirRegisters) {
  DecimalRig r;
  const uint16_t steps[][3] = {{kStoKey, '5', 0}, {kStoKey, kPointKey, '5'}};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k) r.state.program.steps[i + 1][k] = steps[i][k];
  r.shell.running = true;
  r.state.entryX = r.state.stack[kX] = 8;
  bool entered = false;
  // readNumber returns STO with the register digit still queued, and storeKey takes it from there.
  // Without storeKey in between, the next readNumber would meet that 5 as a digit of a number.
  ASSERT_EQ(readNumber(r.core, entered), kStoKey);
  EXPECT_EQ(storeKey(r.core), kNoError);
  ASSERT_EQ(readNumber(r.core, entered), kStoKey);
  EXPECT_EQ(storeKey(r.core), kNoError);
  EXPECT_EQ(r.state.registers[5], 8);
  EXPECT_EQ(r.state.registers[15], 8);
  EXPECT_EQ(r.state.program.pointer, 3);
}

TEST(RunStep, PassingTheLastStepStopsTheProgram) {
  for (const Rules* rules : {&kScientificRules, &kFinancialRules}) {
    DecimalRig r(*rules);
    r.shell.running = true;
    // The last step itself still runs: the first call leaves the pointer on programSteps with the
    // program running, and the second clears running and sets the pointer back to 0.
    r.state.program.pointer = rules->programSteps - 1;
    runStep(r.core);
    EXPECT_TRUE(r.shell.running);
    EXPECT_EQ(r.state.program.pointer, rules->programSteps);
    runStep(r.core);
    EXPECT_FALSE(r.shell.running);
    EXPECT_EQ(r.state.program.pointer, 0);
  }
}

// The listing codes of the scientific Face's keys.
TEST(StepKeyCode, KeysOfTheFace) {
  struct CodeCase {
    KeyWord key;
    int prefix, code;
  };
  // The bits 0x4000 and 0x8000 give the prefixes 42 and 43: 0x4B30 is + (0x0B30) with 0x4000
  // added, hence 42 and 10. The shifted divide keys 0x752F and 0xB52F are listed as plain 40.
  // Prefix 0 with code 0 is the answer for digit 0 and also for a key without a record.
  const CodeCase cases[] = {
      {0x0231, 0, 11},   // sqrt x
      {'7', 0, 7},       // a stored digit
      {0x0837, 0, 7},    // the face's 7
      {'0', 0, 0},       // a stored 0
      {0x0030, 0, 0},    // keypad 0
      {0x0B30, 0, 10},   // +
      {0x002B, 0, 10},   // keypad +
      {0x1970, 0, 20},   // *
      {0x002D, 0, 30},   // -
      {0x352F, 0, 40},   // divide
      {0x4B30, 42, 10},  // x <= y
      {0x752F, 0, 40},   // x = y
      {0xB52F, 0, 40},   // x = 0
      {0x1265, 0, 23},   // SIN
      {0x9265, 43, 23},  // SIN-1
      {0x2F76, 0, 44},   // STO
      {0x332C, 0, 48},   // .
      {0x342E, 0, 49},   // Sigma+
      {0x4837, 42, 7},   // FIX over 7
      {0x8231, 43, 11},  // x^2
      {0x1177, 0, 0},    // no record
  };
  for (const CodeCase& c : cases) {
    const shell::StepKeyCode code = stepKeyCode(kScientificRules, kKeyTable, c.key);
    EXPECT_EQ(code.prefix, c.prefix) << std::hex << c.key;
    EXPECT_EQ(code.code, c.code) << std::hex << c.key;
  }
}

TEST(KeyOperandType, ByCanonicalKey) {
  EXPECT_EQ(keyOperandType(kScientificRules, kKeyTable, kStoKey), OperandType::takesOperand);
  EXPECT_EQ(keyOperandType(kScientificRules, kKeyTable, 0x002E), OperandType::middleKey);
  EXPECT_EQ(keyOperandType(kScientificRules, kKeyTable, '5'), OperandType::plain);
  EXPECT_EQ(keyOperandType(kScientificRules, kKeyTable, 0x1177), OperandType::unset);

  DecimalRig r;
  r.type("v");
  shell::nextKey(r.shell);
  EXPECT_EQ(lastKeyOperandType(r.core), OperandType::takesOperand);
}

TEST(KeyFromLabel, StoresTheNormalisedKey) {
  DecimalRig r;
  DecimalState& s = r.state;
  keyFromLabel(s, kScientificRules, kKeyTable, "Sto", 1, 0);
  keyFromLabel(s, kScientificRules, kKeyTable, "7", 1, 1);
  keyFromLabel(s, kScientificRules, kKeyTable, "+", 205, 2);
  EXPECT_EQ(s.program.steps[1][0], kStoKey);
  EXPECT_EQ(s.program.steps[1][1], '7');
  EXPECT_EQ(s.program.steps[205][2], kPlusKey);

  const DecimalState before = s;
  keyFromLabel(s, kScientificRules, kKeyTable, "Nope", 2, 0);
  keyFromLabel(s, kScientificRules, kKeyTable, "", 2, 0);   // OFF's empty name
  keyFromLabel(s, kScientificRules, kKeyTable, "7", 0, 0);  // the entry buffer
  // Step 205 was accepted above under the scientific rules, but 101 already lies past the
  // financial calculator's last step.
  keyFromLabel(s, kFinancialRules, kKeyTable, "7", 101, 0);
  keyFromLabel(s, kScientificRules, kKeyTable, "7", 3, 3);
  // The comparison covers the pointer and position as well as the steps, so a refused label must
  // change none of them.
  EXPECT_EQ(std::memcmp(&before.program, &s.program, sizeof s.program), 0);
}

}  // namespace
}  // namespace decimal
