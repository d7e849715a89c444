#pragma once
// The state the financial and the scientific calculator share: the four-level stack of
// binary64 numbers with its entry register and last x, the stack-lift and entry flags, the
// error code, the storage registers, the program memory and the number being keyed. Plain
// data, embedded in each calculator's own state; it lives as long as the program and keeps
// its values between pop-ups. Tests build fresh ones.
//
// Invariants:
// - stack[kX] is X, the bottom level; stack[kT] is T.
// - EntryX (entryX) is the value the keys work on; it differs from X only while a number is
//   keyed and until the key that ends the entry has consumed it (the key loop copies X into
//   it after every key).
// - Only registers[0 .. Rules::registerCount) are used; only program.steps[0 ..
//   Rules::programSteps] are used. Step 0 is the program-entry buffer; a step word of 0 is an
//   unused position; digit keys are stored as their characters 30h..39h.
// - 0 <= program.pointer <= Rules::programSteps + 1.
// - The entry texts are NUL-terminated: mantissa[0] is " " or "-", exponent[0] "+" or "-".
#include <cstdint>

#include "shell/key_word.h"

namespace decimal {

inline constexpr int kX = 0;
inline constexpr int kY = 1;
inline constexpr int kZ = 2;
inline constexpr int kT = 3;
inline constexpr int kStackLevels = 4;

inline constexpr int kMaxRegisters = 26;      // the financial calculator's 26
inline constexpr int kMaxProgramSteps = 205;  // the scientific calculator's 205
inline constexpr int kStepKeys = 3;

// Error codes: the error number shown as "Error n" plus one, what shell::showError takes.
// Each calculator adds its own codes from 4 on.
inline constexpr int kNoError = 0;
inline constexpr int kErrorMath = 1;        // Error 0: improper arithmetic, a library failure
inline constexpr int kErrorStatistics = 3;  // Error 2: too few data or a zero denominator

// The number being keyed: the texts it is built from and what the tape prints for it.
struct NumberEntry {
  char mantissa[16] = " ";  // sign, then the keyed digits and at most one "."
  char exponent[4] = "+";   // sign, then at most two digits
  char keyedText[24] = "";  // the display text of the entry, kept for the tape
  int mantissaLength = 0;   // characters after the sign (digits and the point)
  int mantissaDigits = 0;   // digits among them
  int exponentDigits = 0;
  bool pointSeen = false;
  bool exponentMode = false;
};

struct ProgramMemory {
  uint16_t steps[kMaxProgramSteps + 1][kStepKeys] = {};
  int pointer = 0;   // StepPointer
  int position = 0;  // the position within a step the program-entry editor fills next
};

struct DecimalState {
  double stack[kStackLevels] = {};
  double entryX = 0;           // EntryX
  double lastX = 0;            // LastX
  bool stackLift = true;       // StackLift
  bool entryActive = false;    // EntryActive: the last readNumber produced a number
  bool entryOpen = false;      // EntryOpen: a digit reached the entry that is still going on
  int errorCode = kNoError;    // ErrorCode
  shell::KeyWord lastKey = 0;  // the key the last readNumber returned
  double registers[kMaxRegisters] = {};
  ProgramMemory program;
  NumberEntry entry;
};

}  // namespace decimal
