#pragma once
// Keystroke programming of the financial calculator: program memory of 100 steps of three
// keys, program-entry mode (P/R) with its editor keys and step display, and the run-mode keys
// R/S, BST, GTO, PSE, x≤y and x=0. Running a step (queueing its keys) is the decimal core's.
//
// Invariants:
// - Keys are stored only into steps 1..98 and only when they have a key record; a GTO step
//   is GTO followed by the characters of its two digits.
// - The step display shows the step number, "-" and the key codes of the step at the pointer
//   (a prefixed key takes two code places, so STO and RCL with a prefixed key show all three
//   codes); the cursor then rests at row 6, column 11.
#include "decimal/decimal_state.h"
#include "financial/calculator.h"

namespace financial {

// CLEAR PRGM's memory: steps 1..100 hold GTO 00, step 0 zeros.
void clearProgramMemory(decimal::DecimalState& s);

void showStep(Calculator& c);

// Program-entry mode, called by the key reader when no key is pending: stores keys as steps
// until P/R, then returns the key typed after it. OFF and the export request leave the
// calculator without leaving the mode (they are returned, not stored).
shell::KeyWord runProgramEntry(Calculator& c);

int programModeKey(Calculator& c);  // P/R in run mode
int runStopKey(Calculator& c);
int backStepKey(Calculator& c);
int goToKey(Calculator& c);
int pauseKey(Calculator& c);
int lessOrEqualKey(Calculator& c);
int equalsZeroKey(Calculator& c);
int clearProgramKey(Calculator& c);  // in run mode: no function

}  // namespace financial
