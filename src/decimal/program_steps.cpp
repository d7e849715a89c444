/*
 * Runs stored steps by feeding their keys back through the key queue, where the key reader picks
 * them up. Lookups first bring a key to its canonical form and then search the key table; storing
 * by label goes the other way, from a record's name to the form steps hold.
 */
#include "decimal/program_steps.h"

#include <cassert>
#include <cstring>

#include "decimal/normalize_key.h"
#include "shell/face.h"
#include "shell/key_input.h"

namespace decimal {
namespace {

const shell::KeyRecord* recordOf(const Rules& rules, const shell::KeyRecord* table,
                                 shell::KeyWord key) {
  const shell::KeyRecord* record = shell::findKeyRecord(table, canonicalKey(rules, key));
  // A record with key 0 is the table's end, meaning the key was not found.
  return record->key != 0 ? record : nullptr;
}

}  // namespace

int runStep(Core& c) {
  ProgramMemory& p = c.state.program;
  assert(p.pointer >= 0 && p.pointer <= c.rules.programSteps && "a step of the program");
  // Step 0 is the entry buffer, so a run from 0 starts at step 1.
  if (p.pointer == 0) p.pointer = 1;
  for (const uint16_t key : p.steps[p.pointer])
    if (key != 0) shell::queueKey(c.shell, key);
  // With 205 steps, running step 205 moves the pointer to 206, which resets it to 0; the keys just
  // queued are still to be read.
  if (++p.pointer == c.rules.programSteps + 1) {
    c.shell.running = false;
    p.pointer = 0;
  }
  p.position = 0;
  return 0;
}

shell::StepKeyCode stepKeyCode(const Rules& rules, const shell::KeyRecord* table,
                               shell::KeyWord key) {
  const shell::KeyRecord* record = recordOf(rules, table, key);
  return record != nullptr ? shell::stepKeyCode(*record) : shell::StepKeyCode{0, 0};
}

shell::OperandType keyOperandType(const Rules& rules, const shell::KeyRecord* table,
                                  shell::KeyWord key) {
  const shell::KeyRecord* record = recordOf(rules, table, key);
  return record != nullptr ? record->operandType : shell::OperandType::unset;
}

shell::OperandType lastKeyOperandType(const Core& c) {
  const shell::KeyRecord* table = c.shell.calculator.keyTable;
  if (table == nullptr) return shell::OperandType::unset;
  return keyOperandType(c.rules, table, c.shell.keys.lastKey);
}

void keyFromLabel(DecimalState& s, const Rules& rules, const shell::KeyRecord* table,
                  const char* label, int step, int position) {
  if (label[0] == '\0' || step < 1 || step > rules.programSteps || position < 0 ||
      position >= kStepKeys)
    return;
  for (const shell::KeyRecord* r = table; r->key != 0; ++r) {
    if (std::strcmp(r->name, label) == 0) {
      s.program.steps[step][position] = normalizeKey(rules, r->key).result;
      return;
    }
  }
}

}  // namespace decimal
