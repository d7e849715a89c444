/*
 * Edits the program from the keyboard and draws its step line. programEntryKey feeds keys to
 * programEntryStep, which runs an editing command or passes the key to recordKey; there a step
 * grows in steps[0], and insertStep copies it to the pointer's place. Between keys the pointer
 * normally stands one past the step on display, so new steps go in behind it, while position and
 * entry tell how much of a partial step is in the buffer. Run mode moves the same pointer through
 * findLabel and skipStep.
 */
#include "scientific/program_entry.h"

#include <algorithm>
#include <cstring>

#include "decimal/normalize_key.h"
#include "decimal/program_steps.h"
#include "decimal/rules.h"
#include "scientific/display.h"
#include "scientific/key_table.h"
#include "shell/display_line.h"
#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/screen.h"

namespace scientific {
namespace {

using Step = uint16_t[decimal::kStepKeys];

constexpr int kProgramMarkColumn = 31;
constexpr int kStepNumberColumn = 11;
constexpr int kPrefixCodeColumn = 18;

decimal::ProgramMemory& memory(Calculator& c) {
  return c.state.core.program;
}

Step& entryBuffer(Calculator& c) {
  return memory(c).steps[0];
}

void setBuffer(Calculator& c, shell::KeyWord k1, shell::KeyWord k2, shell::KeyWord k3) {
  Step& buffer = entryBuffer(c);
  buffer[0] = k1;
  buffer[1] = k2;
  buffer[2] = k3;
}

void putNumber(shell::Shell& shell, int n, int col) {
  shell::putText(shell, shell::intToText(static_cast<int16_t>(n)).text, kDisplayRow, col, 0);
}

// The pointer as three digits, then "-".
void putStepNumber(shell::Shell& shell, int pointer) {
  const char text[5] = {static_cast<char>('0' + pointer / 100 % 10),
                        static_cast<char>('0' + pointer / 10 % 10),
                        static_cast<char>('0' + pointer % 10), '-', '\0'};
  shell::putText(shell, text, kDisplayRow, kStepNumberColumn, 0);
}

int usedPositions(const Step& step) {
  if (step[1] == 0 && step[2] == 0) return 1;
  return step[2] == 0 ? 2 : 3;
}

// The key codes of a step's used positions.
struct StepCodes {
  int used = 0;
  shell::StepKeyCode code[decimal::kStepKeys] = {};
  bool prefixAfterPlainKey = false;  // a later key has a prefix, the first has none
};

StepCodes stepCodes(const Step& step) {
  StepCodes codes;
  codes.used = usedPositions(step);
  for (int i = 0; i < codes.used; ++i) {
    if (step[i] != 0)
      codes.code[i] = decimal::stepKeyCode(decimal::kScientificRules, kKeyTable.data(), step[i]);
    if (i > 0 && codes.code[i].prefix != 0 && codes.code[0].prefix == 0)
      codes.prefixAfterPlainKey = true;
  }
  return codes;
}

// The line's layout: the codes right-aligned to column 21 in three-column places, a prefix
// code at column 18 with the key's code at 21 (24 for a second prefixed key).
void showCodesOverPrefix(shell::Shell& shell, const Step& step, const StepCodes& codes) {
  // Three columns per code: one code starts at 21, two at 18 and 21, three at 15, 18 and 21.
  int col = 24 - 3 * codes.used;
  bool prefixedBefore = false;
  for (int i = 0; i < codes.used; ++i) {
    if (step[i] == 0) {
      col += 3;
      continue;
    }
    const shell::StepKeyCode& code = codes.code[i];
    if (code.prefix == 0) {
      putNumber(shell, code.code, col);
      col += 3;
      continue;
    }
    // For SF 1 the prefix goes to 18, SF's code to 21, and col moves from 18 to 24 for the digit.
    // With LBL A both prefixes land on column 18 and A's code goes to 24.
    putNumber(shell, code.prefix, kPrefixCodeColumn);
    putNumber(shell, code.code, prefixedBefore ? 24 : 21);
    col += prefixedBefore ? 3 : 6;
    prefixedBefore = true;
  }
}

// A step such as GSB A or STO I, whose prefixed key follows a plain one: every code in a row
// ending at column 21 ("32 42 11"), so that the prefix does not cover the first key's code.
void showCodesInARow(shell::Shell& shell, const StepCodes& codes) {
  // A prefixed key takes two places. GSB A needs three, so col starts at 24 - 9 = 15 and the codes
  // stand at 15, 18 and 21.
  int count = 0;
  for (int i = 0; i < codes.used; ++i) count += codes.code[i].prefix != 0 ? 2 : 1;
  int col = 24 - 3 * count;
  for (int i = 0; i < codes.used; ++i) {
    if (codes.code[i].prefix != 0) {
      putNumber(shell, codes.code[i].prefix, col);
      col += 3;
    }
    putNumber(shell, codes.code[i].code, col);
    col += 3;
  }
}

// Takes out the step before the pointer and closes the gap: a pointer of 5 becomes 4, and steps 5
// to 205 move to 4 to 204. The i > 0 test keeps the entry buffer from being overwritten when the
// pointer reaches 0.
void deleteStep(Calculator& c) {
  decimal::ProgramMemory& m = memory(c);
  if (m.pointer > 0) {
    --m.pointer;
    for (int i = m.pointer; i < kProgramSteps; ++i)
      if (i > 0) std::memcpy(m.steps[i], m.steps[i + 1], sizeof(Step));
  }
  showStep(c, m.pointer);
}

void insertStep(Calculator& c) {
  decimal::ProgramMemory& m = memory(c);
  if (m.pointer == 0) m.pointer = 1;
  // Copies from the end downward, so each step is moved before it is overwritten; the old step 205
  // falls out.
  for (int i = kProgramSteps; i > m.pointer; --i)
    std::memcpy(m.steps[i], m.steps[i - 1], sizeof(Step));
  std::memcpy(m.steps[m.pointer], m.steps[0], sizeof(Step));
  // Drawn before the pointer advances, so the number shown is that of the step just stored.
  showStep(c, 0);
  if (m.pointer < kProgramSteps) ++m.pointer;
  m.position = 0;
  c.state.program.entry = StepEntry::idle;
}

void clearProgram(Calculator& c) {
  decimal::ProgramMemory& m = memory(c);
  for (int i = 1; i <= kProgramSteps; ++i) {
    // Free steps hold RTN, not 0, so a run that passes the last recorded step meets a RTN, which
    // returns or stops.
    m.steps[i][0] = keys::kRtn;
    m.steps[i][1] = 0;
    m.steps[i][2] = 0;
  }
  m.pointer = 0;
  m.position = 0;
  showStep(c, 0);
}

void singleStepForward(Calculator& c) {
  decimal::ProgramMemory& m = memory(c);
  if (m.pointer == 0) m.pointer = 1;
  if (m.pointer >= kProgramSteps - 1) return;
  showStep(c, m.pointer);
  ++m.pointer;
  m.position = 0;
}

void singleStepBack(Calculator& c) {
  decimal::ProgramMemory& m = memory(c);
  if (m.pointer > 1) {
    // The step on display is pointer - 1, so the one before it is pointer - 2: from 7, with step 6
    // shown, this draws step 5 and leaves the pointer at 6.
    m.pointer -= 2;
    showStep(c, m.pointer);
    ++m.pointer;
    return;
  }
  if (m.pointer != 1) return;
  m.pointer = 0;
  m.position = 0;
  showStep(c, 0);
}

// GTO in program-entry mode: ". nnn" moves the pointer, a label key records GTO label.
void goToInEntry(Calculator& c) {
  const shell::KeyWord key = shell::nextKey(c.shell);
  if (key == keys::kPoint) {
    const int n = readStepNumber(c);
    if (n < 0) return;
    decimal::ProgramMemory& m = memory(c);
    m.pointer = n;
    showStep(c, n);
    // The next key is recorded behind step n: after 012 step 12 is shown and the pointer is 13.
    // For 205 it stays at 205.
    m.pointer = std::min(n + 1, kProgramSteps);
    return;
  }
  if (!isLabelKey(key)) {
    shell::queueKey(c.shell, key);
    return;
  }
  // The step is built here because the table types GTO as plain, and recordKey would store it
  // without its label.
  setBuffer(c, keys::kGto, key, 0);
  insertStep(c);
}

// Builds a step in the buffer, one key per call. For STO + 1, STO fills place 0 and sets
// operandAwaited, + fills place 1 and sets thirdKeyAwaited, and 1, a plain key, fills place 2 and
// has the whole step inserted.
void recordKey(Calculator& c, shell::KeyWord key) {
  decimal::ProgramMemory& m = memory(c);
  ProgramControl& p = c.state.program;
  if (m.pointer == 0) m.pointer = 1;
  if (m.pointer == kProgramSteps - 1) return;
  switch (decimal::keyOperandType(decimal::kScientificRules, kKeyTable.data(), key)) {
    case shell::OperandType::unset:
      return;
    case shell::OperandType::takesOperand:
      setBuffer(c, key, 0, 0);
      m.position = 1;
      p.entry = StepEntry::operandAwaited;
      return;
    case shell::OperandType::plain:
      entryBuffer(c)[m.position] = key;
      // Places left over from an earlier step are cleared, or they would be stored with this one.
      for (int i = m.position + 1; i < decimal::kStepKeys; ++i) entryBuffer(c)[i] = 0;
      insertStep(c);
      return;
    case shell::OperandType::middleKey:
      break;
  }
  switch (p.entry) {
    case StepEntry::operandAwaited:
      entryBuffer(c)[m.position] = key;
      m.position = 2;
      p.entry = StepEntry::thirdKeyAwaited;
      return;
    case StepEntry::thirdKeyAwaited:
      setBuffer(c, key, 0, 0);
      showStep(c, 0);
      m.position = 0;
      p.entry = StepEntry::idle;
      return;
    case StepEntry::idle:
      setBuffer(c, key, 0, 0);
      insertStep(c);
      return;
  }
}

void clearProgramModeMark(shell::Shell& shell) {
  shell::putText(shell, "    ", kDisplayRow, kProgramMarkColumn, 0);
}

// P/R in program-entry mode: back to run mode with the pointer at 0.
void leaveProgramMode(Calculator& c) {
  c.shell.programEntry = false;
  // Also drops a half-typed step, since entry goes back to idle.
  resetProgramPointer(c.state);
  clearProgramModeMark(c.shell);
  displayX(c.shell, c.state);
}

// One key of program-entry mode; true when it ended the mode.
bool programEntryStep(Calculator& c, shell::KeyWord key) {
  switch (key) {
    case keys::kBackspace:
      deleteStep(c);
      return false;
    case keys::kGto:
      goToInEntry(c);
      return false;
    case keys::kClearProgram:
      clearProgram(c);
      return false;
    case keys::kPrefix:
      shell::clearPrefix(c.shell);
      return false;
    case keys::kSst:
      singleStepForward(c);
      return false;
    case keys::kBst:
      singleStepBack(c);
      return false;
    case keys::kProgramMode:
      leaveProgramMode(c);
      return true;
    default:
      recordKey(c, key);
      return false;
  }
}

}  // namespace

void enterProgramMode(Calculator& c) {
  c.shell.programEntry = true;
  shell::blankDisplay(c.shell);
  showStep(c, 0);
}

shell::KeyWord programEntryKey(Calculator& c) {
  while (!programEntryStep(c, shell::nextKey(c.shell))) {
  }
  return shell::nextKey(c.shell);
}

void showProgramModeMark(shell::Shell& shell) {
  shell::putText(shell, "PRGM", kDisplayRow, kProgramMarkColumn, 0);
  parkCursor(shell);
}

// The number comes from the pointer but the codes from record r, so insertStep can draw the buffer
// under the number it was stored at. With the pointer at 0 only 000- appears.
void showStep(Calculator& c, int r) {
  shell::Shell& shell = c.shell;
  const int pointer = memory(c).pointer;
  shell::blankDisplay(shell);
  putStepNumber(shell, pointer);
  if (pointer == 0) return parkCursor(shell);
  const Step& step = memory(c).steps[r];
  const StepCodes codes = stepCodes(step);
  if (codes.prefixAfterPlainKey) {
    showCodesInARow(shell, codes);
  } else {
    showCodesOverPrefix(shell, step, codes);
  }
  parkCursor(shell);
}

// The keys 0, 4 and 2 build 0, 4 and 42; 206 gives kBeyondMemory. When a key is no digit, only
// that key goes back to the queue and the digits before it are gone.
int readStepNumber(Calculator& c) {
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const shell::KeyWord key = shell::nextKey(c.shell);
    if (!decimal::isDigitValue(key)) {
      shell::queueKey(c.shell, key);
      return kNotAStep;
    }
    n = 10 * n + (key - '0');
  }
  return n > kProgramSteps ? kBeyondMemory : n;
}

bool findLabel(Calculator& c, shell::KeyWord label) {
  decimal::ProgramMemory& m = memory(c);
  // Starts at 1 to pass over the entry buffer. With duplicate labels the lowest step wins, and the
  // pointer is unchanged when none matches.
  for (int i = 1; i <= kProgramSteps; ++i) {
    if (m.steps[i][0] == keys::kLbl && m.steps[i][1] == label) {
      m.pointer = i;
      return true;
    }
  }
  return false;
}

void skipStep(Calculator& c) {
  decimal::ProgramMemory& m = memory(c);
  if (m.pointer >= kProgramSteps) return;
  ++m.pointer;
  m.position = 0;
}

void resetProgramPointer(ScientificState& s) {
  s.core.program.pointer = 0;
  s.core.program.position = 0;
  s.program.entry = StepEntry::idle;
}

bool isLabelKey(shell::KeyWord key) {
  return decimal::isDigitValue(key) || key == keys::kLabelA || key == keys::kLabelB ||
         key == keys::kLabelC || key == keys::kLabelD || key == keys::kLabelE;
}

}  // namespace scientific
