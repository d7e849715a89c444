#pragma once
// Program-entry mode: keys recorded as steps of up to three keys, with insert and delete,
// the editing keys (SST, BST, GTO . nnn, CLEAR PRGM), and the step line of the display.
//
// Invariants:
// - Steps 1..kProgramSteps hold the program; step 0 is the entry buffer. No key is recorded
//   beyond step kProgramSteps: the pointer stays at most kProgramSteps in this mode.
// - While the mode lasts "PRGM" stands at row 6, column 31 (the annunciators redraw it after
//   every blanking); leaving the mode clears those four cells.
// - A partial step (a takes-operand key waiting for its operand) lives in the entry buffer
//   only; it reaches the program when its last key is recorded.
#include "scientific/calculator.h"

namespace scientific {

// P/R in run mode: the mode begins with the line of step 0.
void enterProgramMode(Calculator& c);
// Records keys until P/R ends the mode, then returns the key typed after it.
shell::KeyWord programEntryKey(Calculator& c);

// Draws the line of step record r, numbered with the pointer.
void showStep(Calculator& c, int r);
void showProgramModeMark(shell::Shell& shell);

// The three digits of GTO . d1 d2 d3: the step number, or kNotAStep when a key was no digit
// (that key is handed back), or kBeyondMemory when the number lies beyond step kProgramSteps.
inline constexpr int kNotAStep = -1;
inline constexpr int kBeyondMemory = -2;
int readStepNumber(Calculator& c);

// The first step 1..kProgramSteps that is LBL label: the pointer goes there.
bool findLabel(Calculator& c, shell::KeyWord label);
// The false branch of a test: the pointer moves over the next step.
void skipStep(Calculator& c);
// Program pointer, entry position and partial step back to their start.
void resetProgramPointer(ScientificState& s);

// Whether a key names a label: A to E or a digit.
bool isLabelKey(shell::KeyWord key);

}  // namespace scientific
