/*
 * Edits the keystroke program and carries out the run-mode keys that steer it. In program mode a
 * loop reads keys, sends the editing keys to their own functions and hands the rest to
 * storeProgramKey, which builds a step of up to three words at the pointer. The editor shows a
 * step first and advances afterwards, so the pointer usually stands one past the step on display.
 * The run-mode keys work on the same pointer and on the shell's running flag, and the two
 * conditional keys share skipStep.
 */
#include "financial/programming.h"

#include <cstdio>

#include "decimal/normalize_key.h"
#include "decimal/number_entry.h"
#include "decimal/program_steps.h"
#include "decimal/stack.h"
#include "financial/display.h"
#include "financial/error_codes.h"
#include "financial/key_records.h"
#include "financial/key_words.h"
#include "shell/beep.h"
#include "shell/display_line.h"
#include "shell/key_input.h"
#include "shell/pause.h"
#include "shell/screen.h"
#include "shell/tape.h"

namespace financial {
namespace {

using shell::KeyWord;

constexpr const decimal::Rules& kRules = decimal::kFinancialRules;
constexpr int kDisplayRow = 6;
constexpr int kLastCodeColumn = 21;
constexpr int kCodeWidth = 3;

decimal::ProgramMemory& memory(Calculator& c) {
  return c.state.core.program;
}
// The result points at the step under the pointer at the time of the call; after the pointer moves
// it must be fetched again.
uint16_t* currentStep(Calculator& c) {
  return memory(c).steps[memory(c).pointer];
}

bool isDigit(KeyWord key) {
  return key >= keys::kDigit0 && key <= keys::kDigit9;
}

void putAt(Calculator& c, const char* text, int column) {
  shell::putText(c.shell, text, kDisplayRow, column, 0);
}

void putNumber(Calculator& c, int value, int column) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", value);
  putAt(c, text, column);
}

// Works in two passes, because the starting column depends on how many code places the whole step
// needs.
void showCodes(Calculator& c, const uint16_t* step) {
  shell::StepKeyCode codes[decimal::kStepKeys] = {};
  int places = 0;
  for (int k = 0; k < decimal::kStepKeys; ++k) {
    if (step[k] == 0) continue;
    codes[k] = decimal::stepKeyCode(kRules, kKeyRecords, step[k]);
    places += codes[k].prefix != 0 ? 2 : 1;
  }
  // Right-aligns the codes on column 21: three keys without prefix take three places and start at
  // 21 - 3 * 2 = 15, a single one starts at 21.
  int column = kLastCodeColumn - kCodeWidth * (places - 1);
  for (int k = 0; k < decimal::kStepKeys; ++k) {
    if (step[k] == 0) continue;
    if (codes[k].prefix != 0) {
      putNumber(c, codes[k].prefix, column);
      column += kCodeWidth;
    }
    putNumber(c, codes[k].code, column);
    column += kCodeWidth;
  }
}

// Shows before advancing, since showStep draws the step at the pointer; position 0 then lets the
// next key open a new step.
void advanceAfterStore(Calculator& c) {
  showStep(c);
  ++memory(c).pointer;
  memory(c).position = 0;
  c.state.stepBuilding = StepBuilding::idle;
}

void setStep(Calculator& c, KeyWord k1, KeyWord k2, KeyWord k3) {
  uint16_t* step = currentStep(c);
  step[0] = k1;
  step[1] = k2;
  step[2] = k3;
}

// The pointer rules of every stored key: step 0 becomes 1; steps 99 and 100 take nothing.
bool readyToStore(Calculator& c) {
  if (memory(c).pointer == 0) memory(c).pointer = 1;
  return memory(c).pointer < kFirstUnstoredStep;
}

void storeProgramKey(Calculator& c, KeyWord key) {
  const shell::OperandType type = decimal::keyOperandType(kRules, kKeyRecords, key);
  // readyToStore is evaluated first, so even a key without a record turns pointer 0 into 1.
  if (!readyToStore(c) || type == shell::OperandType::unset) return;
  decimal::ProgramMemory& p = memory(c);
  switch (type) {
    case shell::OperandType::takesOperand:
      setStep(c, key, 0, 0);
      // The step stays open: the pointer holds still and the next key goes to word 1.
      p.position = 1;
      c.state.stepBuilding = StepBuilding::afterStoRcl;
      return;
    case shell::OperandType::plain:
      // Closes the step at word 0 for a key on its own, 1 after STO or RCL, 2 after an operator as
      // well. The words behind it are zeroed because a fresh step may still hold old ones, such as
      // the digits of GTO 00.
      currentStep(c)[p.position] = key;
      for (int k = p.position + 1; k < decimal::kStepKeys; ++k) currentStep(c)[k] = 0;
      return advanceAfterStore(c);
    case shell::OperandType::middleKey:
      switch (c.state.stepBuilding) {
        case StepBuilding::afterStoRcl:
          currentStep(c)[p.position++] = key;
          c.state.stepBuilding = StepBuilding::afterOperator;
          return;
        case StepBuilding::afterOperator:  // a second operator starts a step of its own
        case StepBuilding::idle:
          // After an unfinished STO and operator this overwrites the same step, as the pointer has
          // not moved yet.
          setStep(c, key, 0, 0);
          return advanceAfterStore(c);
      }
      return;
    case shell::OperandType::unset:
      return;
  }
}

// GTO in program mode: GTO . nn moves the editor to step nn, GTO nn stores a go-to step. A
// key that is not a digit where one is due is handled next; returns it (0: none).
KeyWord programGoTo(Calculator& c) {
  // The digits come straight from nextKey as characters, so they can be stored in the step as they
  // are.
  KeyWord k1 = shell::nextKey(c.shell);
  const bool point = k1 == keys::kPoint;
  if (point) k1 = shell::nextKey(c.shell);
  if (!isDigit(k1)) return k1;
  c.state.stepBuilding = StepBuilding::idle;
  const KeyWord k2 = shell::nextKey(c.shell);
  if (!isDigit(k2)) return k2;
  decimal::ProgramMemory& p = memory(c);
  if (point) {
    // GTO . 0 5 shows step 05 and leaves the pointer at 6, ready to store behind the step shown.
    p.pointer = 10 * (k1 - '0') + (k2 - '0');
    p.position = 0;
    showStep(c);
    ++p.pointer;
    return 0;
  }
  if (!readyToStore(c)) return 0;
  setStep(c, keys::kGto, k1, k2);
  advanceAfterStore(c);
  return 0;
}

// From step 0 this shows step 1 and leaves the pointer at 2.
void programSingleStep(Calculator& c) {
  decimal::ProgramMemory& p = memory(c);
  if (p.pointer == 0) p.pointer = 1;
  if (p.pointer >= kFirstUnstoredStep) return;
  showStep(c);
  ++p.pointer;
  p.position = 0;
}

void programBackStep(Calculator& c) {
  decimal::ProgramMemory& p = memory(c);
  if (p.pointer == 0) return;
  p.position = 0;
  if (p.pointer == 1) {
    p.pointer = 0;
    return showStep(c);
  }
  // The pointer is one past the step shown: with step 4 on display it is 5, goes to 3 to show step
  // 3, and ends at 4.
  p.pointer -= 2;
  showStep(c);
  ++p.pointer;
}

void clearProgram(Calculator& c) {
  clearProgramMemory(shared(c));
  memory(c).pointer = 0;
  memory(c).position = 0;
  showStep(c);
}

// Returns the next key typed, so the caller of runProgramEntry gets a key for run mode instead of
// P/R.
KeyWord leaveProgramMode(Calculator& c) {
  c.shell.programEntry = false;
  memory(c).position = 0;
  memory(c).pointer = 0;
  showAnnunciator(c.shell, Annunciator::program, false);
  displayX(c);
  return shell::nextKey(c.shell);
}

// The step after the next is taken (a test that failed); past the last step the program ends.
void skipStep(Calculator& c) {
  decimal::ProgramMemory& p = memory(c);
  p.position = 0;
  // The pointer already names the next step, so one increment skips it: 12 becomes 13, while 100
  // becomes 101 and ends the program at step 0.
  if (++p.pointer <= kProgramSteps) return;
  p.pointer = 0;
  c.shell.running = false;
}

}  // namespace

void clearProgramMemory(decimal::DecimalState& s) {
  for (uint16_t& word : s.program.steps[0]) word = 0;
  for (int step = 1; step <= kProgramSteps; ++step) {
    // GTO 00 halts a running program (see goToKey), so running into a step that was not written
    // ends it.
    s.program.steps[step][0] = keys::kGto;
    s.program.steps[step][1] = keys::kDigit0;
    s.program.steps[step][2] = keys::kDigit0;
  }
}

void showStep(Calculator& c) {
  shell::blankDisplay(c.shell);
  const int pointer = memory(c).pointer;
  char number[4];
  std::snprintf(number, sizeof number, "%02d", pointer);
  putAt(c, number, 11);
  putAt(c, "-", 13);
  const uint16_t* step = memory(c).steps[pointer];
  // A go-to holds digit characters in words 1 and 2, so it is drawn as text here instead of
  // through showCodes.
  if (step[0] == keys::kGto) {
    putAt(c, "43,33", 15);
    const char digits[3] = {static_cast<char>(step[1]), static_cast<char>(step[2]), '\0'};
    putAt(c, digits, 21);
  } else if (step[0] == keys::kRcl && step[1] == keys::kDivide12 && step[2] == 0) {
    putAt(c, "45,43 12", 15);
  } else if (step[0] == keys::kRcl && step[1] == keys::kTimes12 && step[2] == 0) {
    putAt(c, "45,43 11", 15);
  } else {
    showCodes(c, step);
  }
  parkCursor(c.shell);
}

// Each pass handles one key; a key that programGoTo hands back is handled on the next pass without
// reading another.
KeyWord runProgramEntry(Calculator& c) {
  KeyWord key = shell::nextKey(c.shell);
  for (;;) {
    KeyWord next = 0;
    switch (key) {
      case keys::kGto:
        next = programGoTo(c);
        break;
      case keys::kSst:
        programSingleStep(c);
        break;
      case keys::kBst:
        programBackStep(c);
        break;
      case keys::kProgramMode:
        return leaveProgramMode(c);
      case keys::kClearProgram:
        clearProgram(c);
        break;
      case keys::kPrefix:  // cancels a pending prefix; nothing is stored
        break;
      case keys::kOff:
      case keys::kExport:
        // programEntry stays set, so the next session finds program mode still on.
        return key;
      case shell::kEscKey:  // reaches program mode unchanged: it leaves as OFF does
        return keys::kOff;
      default:
        storeProgramKey(c, key);
        break;
    }
    key = next != 0 ? next : shell::nextKey(c.shell);
  }
}

int programModeKey(Calculator& c) {
  c.shell.programEntry = true;
  shell::blankDisplay(c.shell);
  showAnnunciator(c.shell, Annunciator::program, true);
  showStep(c);
  decimal::ProgramMemory& p = memory(c);
  // Puts the pointer one past the step just shown, as the editor expects; 0 stays, and 100 has no
  // step after it.
  if (p.pointer >= 1 && p.pointer <= 99) ++p.pointer;
  return kNoError;
}

int runStopKey(Calculator& c) {
  decimal::syncX(shared(c));
  c.shell.running = !c.shell.running;
  return kNoError;
}

int backStepKey(Calculator& c) {
  decimal::syncX(shared(c));
  decimal::ProgramMemory& p = memory(c);
  // Pointer 5 becomes 3, 2 and 1 both become 0, and 0 stays, so it cannot go negative.
  if (p.pointer > 1) {
    p.pointer -= 2;
  } else if (p.pointer == 1) {
    p.pointer = 0;
  }
  p.position = 0;
  return kNoError;
}

int goToKey(Calculator& c) {
  decimal::syncX(shared(c));
  // The key writes its own tape lines, for GTO and for the keys that follow; with show off,
  // showOutcome redraws X and adds no further line.
  c.state.cycle.show = false;
  shell::tapeLine(c.shell, keys::kGto, false, false);
  int digits[2] = {};
  for (int& d : digits) {
    const KeyWord key = decimal::nextCalcKey(c.core);
    shell::tapeLine(c.shell, decimal::canonicalKey(kRules, key), false, false);
    // The pointer is still unchanged here, so a bad digit leaves the program where it was.
    if (!isDigit(key)) return kErrorStep;
    d = key - '0';
  }
  const int step = 10 * digits[0] + digits[1];
  // A first word of 0 marks an empty step, which is refused as a target; step 0 is exempt because
  // it is the stopping place.
  if (step != 0 && memory(c).steps[step][0] == 0) return kErrorStep;
  memory(c).pointer = step;
  memory(c).position = 0;
  if (step == 0) c.shell.running = false;
  return kNoError;
}

int pauseKey(Calculator& c) {
  decimal::syncX(shared(c));
  if (!c.shell.running) return kNoError;
  // The running flag is off while X is shown and the pause lasts, then set again so the program
  // goes on.
  c.shell.running = false;
  displayX(c);
  shell::pause(c.shell);
  c.shell.running = true;
  return kNoError;
}

int lessOrEqualKey(Calculator& c) {
  decimal::syncX(shared(c));
  if (!c.shell.running) return kNoError;
  c.state.stepBuilding = StepBuilding::idle;
  // A true test goes on with the next step: X = 3, Y = 5 continues, X = 5, Y = 3 skips one.
  if (stackX(c) > stackY(c)) skipStep(c);
  return kNoError;
}

int equalsZeroKey(Calculator& c) {
  c.state.stepBuilding = StepBuilding::idle;
  decimal::syncX(shared(c));
  if (stackX(c) != 0) skipStep(c);
  return kNoError;
}

// Beeps and leaves the program as it is; clearing takes place in program mode.
int clearProgramKey(Calculator& c) {
  decimal::syncX(shared(c));
  shell::beep(c.shell);
  return kNoError;
}

}  // namespace financial
