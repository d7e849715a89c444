#pragma once
// The scientific calculator's state: the decimal core's (stack, EntryX, LastX, registers,
// program memory, the number being keyed) and its own: display and angle modes, the random
// seed, the program-entry state, the return stack and the two flags. One static instance
// lives as long as the program and survives between pop-ups; tests build fresh ones.
//
// Invariants:
// - 0 <= displayDigits <= 9.
// - 0 <= returnDepth <= kReturnStackDepth; returns[0..returnDepth) are the step numbers of
//   pending GSB steps, oldest first.
// - Register 21 is the index register I, register 20 the one STO and RCL reach with Ran#.
#include "decimal/decimal_state.h"
#include "scientific/angles.h"
#include "scientific/random_number.h"

namespace scientific {

inline constexpr int kRegisterCount = 22;
inline constexpr int kRandomRegister = 20;
inline constexpr int kIndexRegister = 21;
inline constexpr int kReturnStackDepth = 4;
inline constexpr int kFlagCount = 2;

// Error codes beyond the decimal core's (the error number shown plus one).
inline constexpr int kErrorIndex = 4;    // Error 3: I is no whole number from 0 to 9
inline constexpr int kErrorLabel = 5;    // Error 4: label or step not found
inline constexpr int kErrorNesting = 6;  // Error 5: a fifth pending return
inline constexpr int kErrorFlag = 7;     // Error 6: flag number, or F? outside a program

enum class DisplayMode { fix, sci, eng };

// What program entry waits for after the keys recorded so far.
enum class StepEntry {
  operandAwaited,   // a takes-operand key is in the entry buffer
  thirdKeyAwaited,  // a takes-operand key and a middle key are in the entry buffer
  idle,
};

struct ProgramControl {
  StepEntry entry = StepEntry::idle;
  int returns[kReturnStackDepth] = {};
  int returnDepth = 0;
  bool flags[kFlagCount] = {};
  bool runningBeforeKey = false;  // a program ran when the key cycle began
};

struct ScientificState {
  decimal::DecimalState core;
  DisplayMode displayMode = DisplayMode::fix;
  int displayDigits = 4;
  AngleMode angleMode = AngleMode::degrees;
  RandomGenerator random;
  ProgramControl program;
  bool redrawTape = true;  // the key loop records the key on the tape (RedrawTape)
};

}  // namespace scientific
