#pragma once
// The programmer's calculator's state: word size and modes, the integer stack and registers,
// the user flags, the display window and the number being typed. One static instance lives
// as long as the program and survives between pop-ups; tests build fresh ones.
//
// Invariants:
// - 1 <= ws <= 64.
// - At the start of every key cycle x, y, z, t and workingX are fitted to ws (fitStack); after
//   every key x and workingX hold the same word. lstX, index and registers keep the bits they
//   were stored with and are fitted only once they are back on the stack.
// - flags[kCarryFlag] is C and flags[kOutOfRangeFlag] is G, so the flag keys reach them too.
// - While floatMode is set the complement mode and the base are "float": complement and base
//   then hold the integer settings that come back when float mode is left (the saved
//   complement mode), and no integer word changes.
// - 0 <= window.number <= 7 and -64 <= window.scrollOffset <= 64.
// - entry.text holds entry.digitCount typed digits ("0"-"9", "A"-"F"), NUL-terminated.
#include <cstdint>

#include "programmer/float_registers.h"
#include "programmer/word.h"

namespace programmer {

inline constexpr int kRegisterCount = 16;
inline constexpr int kFlagCount = 6;
inline constexpr int kLeadingZerosFlag = 3;
inline constexpr int kCarryFlag = 4;
inline constexpr int kOutOfRangeFlag = 5;
inline constexpr int kMaxEntryDigits = 64;
inline constexpr int kMaxWindowNumber = 7;
inline constexpr int kMaxScrollOffset = 64;

// Operations return kNoError or an error code: the error number shown as "Error n" plus one,
// which is what showError takes.
inline constexpr int kNoError = 0;
inline constexpr int kErrorMath = 1;      // Error 0: division by zero, root of a negative word
inline constexpr int kErrorDigit = 2;     // Error 1: an argument digit outside its range
inline constexpr int kErrorRange = 3;     // Error 2: a count, bit number or word size too large
inline constexpr int kErrorRegister = 4;  // Error 3: an indirect register number outside 0..15
inline constexpr int kErrorLabel = 5;     // Error 4: a label or step that does not exist
inline constexpr int kErrorNesting = 6;   // Error 5: subroutines nested too deep

enum class Base { hex, dec, oct, bin };

// The number being typed (one number at a time).
struct EntryState {
  char text[kMaxEntryDigits + 1] = {};
  int digitCount = 0;
  bool signChanged = false;   // ChS was pressed during this entry
  bool negativeMark = false;  // the number shown carries a minus sign (decimal only)
};

// The 8-character display window over the digits of X.
struct WindowState {
  int number = 0;          // 0 shows the rightmost eight digits, each higher one the next eight
  int scrollOffset = 0;    // positive moves the window toward bit 0
  bool leftMark = false;   // digits lie beyond the window to the left
  bool rightMark = false;  // digits lie beyond the window to the right
  bool resetRequest = false;
};

// ---- Key loop and keystroke programming ----
//
// Invariants:
// - program.steps[0] never holds a key; 0 <= program.pointer <= kLastStep.
// - A step word of 0 is empty; a cleared program holds RTN (9071h) with argument 0 in steps
//   1..kLastStep.
// - 0 <= program.returnDepth <= kReturnStackDepth; returns[0..returnDepth) are step numbers of
//   the GSB steps to come back after, oldest first.

inline constexpr int kProgramStepCount = 203;  // steps 0..202
inline constexpr int kLastStep = kProgramStepCount - 1;
inline constexpr int kStepWords = 2;
inline constexpr int kKeyWord = 0;       // the key of a step
inline constexpr int kArgumentWord = 1;  // the label or register key typed after it
inline constexpr int kReturnStackDepth = 4;

struct ProgramState {
  uint16_t steps[kProgramStepCount][kStepWords] = {};
  int pointer = 0;
  int returns[kReturnStackDepth] = {};
  int returnDepth = 0;
  bool stopAfterStep = false;  // a key was pressed during a run: stop once this step is done
  bool stoppedByKey = false;   // the run was stopped so; the next typed key is the one pressed
  bool keyStoppedRun = false;  // the key read last from the keyboard is the one that stopped it
  bool stepPending = false;    // keys of a fetched step are still on the key queue
};

// What one key cycle knows about the key it handles.
struct KeyCycleState {
  uint16_t lastKey = 0;  // the key that ended the last entry
  bool digitsEntered = false;
  int error = kNoError;
  bool noTape = false;  // the function recorded itself, or must not be recorded
};

struct CalculatorState {
  int ws = 16;
  Complement complement = Complement::twos;
  bool floatMode = false;
  Base base = Base::hex;

  Word x = 0, y = 0, z = 0, t = 0;
  Word workingX = 0;  // the value the current key works on
  Word lstX = 0;
  Word index = 0;  // I
  Word registers[kRegisterCount] = {};
  bool flags[kFlagCount] = {};

  bool stackLift = false;  // a newly typed number first lifts the stack
  EntryState entry;
  WindowState window;

  // Float mode: its own registers, decimals and entry (never converted to or from words).
  FloatState floats;

  // Key loop and keystroke programming.
  KeyCycleState cycle;
  ProgramState program;
};

inline WordFormat wordFormat(const CalculatorState& s) {
  return {s.ws, s.complement};
}

}  // namespace programmer
