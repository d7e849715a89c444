#pragma once
// What the two decimal calculators share of keystroke programming: running one step by
// queueing its keys, the key code a listing shows for a key, the operand type of a key and
// the program-file store of a named key.
//
// Invariants:
// - runStep queues the step's non-zero keys in the order k1, k2, k3 and moves the pointer on;
//   passing step Rules::programSteps stops the program (shell.running) with the pointer at 0.
// - Keys are found in the table by their canonical KeyWord (digit values by their face key).
// - keyFromLabel writes only program steps 1..Rules::programSteps, positions 0..2.
#include "decimal/core.h"
#include "shell/step_key_code.h"

namespace decimal {

int runStep(Core& core);

// The key code of a key, with its prefix code (0, 42, 43); {0, 0} when the key has no record.
shell::StepKeyCode stepKeyCode(const Rules& rules, const shell::KeyRecord* table,
                               shell::KeyWord key);

// The operand type of a key; unset when the key has no record.
shell::OperandType keyOperandType(const Rules& rules, const shell::KeyRecord* table,
                                  shell::KeyWord key);
// The operand type of the key nextKey read last (shell.keys.lastKey), in the shell's table.
shell::OperandType lastKeyOperandType(const Core& core);

// Program files: stores the key whose step label is `label` (the first such record) at
// `position` (0..2) of program step `step` (1..N), as normalizeKey gives it; an unknown
// label, or a step or position outside the memory, stores nothing.
void keyFromLabel(DecimalState& s, const Rules& rules, const shell::KeyRecord* table,
                  const char* label, int step, int position);

}  // namespace decimal
