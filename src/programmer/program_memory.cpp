/*
 * Records typed keys as program steps and shows a step as its number and key codes.
 * runProgramEntry reads keys until P/R and passes each to enterKey, which writes a step, moves the
 * pointer or clears memory or the prefix. The shared state is ProgramState: a completed step is
 * written at the pointer and shown before the pointer moves on, so the display shows that step
 * while the pointer names the next. Keys that take an argument are written with argument 0 first,
 * then one more key is read; a key that does not fit goes back to the queue.
 */
#include "programmer/program_memory.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "programmer/base_display.h"
#include "programmer/key_records.h"
#include "programmer/key_source.h"
#include "programmer/key_words.h"
#include "programmer/normalize_key.h"
#include "shell/display_line.h"
#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/screen.h"

namespace programmer {
namespace {

using shell::KeyWord;

constexpr int kLeftMarkColumn = 10;
constexpr int kStepNumberColumn = 12;
constexpr int kFirstCodeColumn = 17;
constexpr int kSecondCodeColumn = 20;
constexpr int kLastCodeColumn = 23;
constexpr int kFirstHexCode = 11;  // codes 11-16 are shown as the letters A-F
constexpr int kLastHexCode = 16;

void putAt(shell::Shell& shell, int column, const char* text) {
  shell::putText(shell, text, kDisplayRow, column, 0);
}

bool isDigitCharacter(KeyWord key) {
  return key >= '0' && key <= '9';
}

// The argument keys of STO and RCL: registers 0-9 and A-F, (i) and (I).
bool isRegisterKey(KeyWord key) {
  return isLabelKey(key) || key == keys::kIndirect || key == keys::kIndex;
}

// The address the writing goes to: pointer 0 is the top of memory and holds no key.
int writePosition(const ProgramState& p) {
  return p.pointer == 0 ? 1 : p.pointer;
}

// Shows the step just written (or reached) and moves on to the next.
void showAndSkip(Calculator& c) {
  showStep(c);
  skip(c.state.program);
}

// GSB and LBL: the label typed next becomes the argument; another key replaces the step.
void enterLabelled(Calculator& c, KeyWord key) {
  ProgramState& p = c.state.program;
  // The pointer stays on this step until a label arrives, so a plain key put back below overwrites
  // it.
  writeStep(p, key, 0);
  const KeyWord next = shell::nextKey(c.shell);
  if (!isLabelKey(next)) {
    shell::queueKey(c.shell, next);
    return;
  }
  p.steps[p.pointer][kArgumentWord] = next;
  showAndSkip(c);
}

// GTO . nnn: moves the pointer to step nnn; a non-digit or a number above 202 leaves it.
void goToStepNumber(Calculator& c) {
  int step = 0;
  for (int i = 0; i < 3; ++i) {
    const KeyWord key = shell::nextKey(c.shell);
    if (!isDigitCharacter(key)) return;
    // The keys 0, 4, 5 give 0, 4, 45; fewer than three digits never move the pointer.
    step = 10 * step + (key - '0');
  }
  if (step > kLastStep) return;
  c.state.program.pointer = step;
  showStep(c);
}

// GTO: a label becomes the argument; "." starts a step number and writes no step; another key
// replaces the step.
void enterGoTo(Calculator& c) {
  ProgramState& p = c.state.program;
  const int pointerBefore = p.pointer;
  const int at = writePosition(p);
  // Saved before writeStep, which overwrites this step and may move the pointer from 0 to 1.
  const uint16_t before[kStepWords] = {p.steps[at][kKeyWord], p.steps[at][kArgumentWord]};
  writeStep(p, keys::kGto, 0);
  const KeyWord next = shell::nextKey(c.shell);
  if (isLabelKey(next)) {
    p.steps[p.pointer][kArgumentWord] = next;
    showAndSkip(c);
    return;
  }
  if (next == keys::kPoint) {
    p.steps[at][kKeyWord] = before[kKeyWord];
    p.steps[at][kArgumentWord] = before[kArgumentWord];
    // With the pointer at 0, GTO had gone into step 1; now step 1 has its old content and the
    // pointer is 0 again.
    p.pointer = pointerBefore;
    goToStepNumber(c);
    return;
  }
  shell::queueKey(c.shell, next);
}

// STO and RCL: a register key becomes the argument; another key goes into the next step.
void enterRegistered(Calculator& c, KeyWord key) {
  ProgramState& p = c.state.program;
  writeStep(p, key, 0);
  const KeyWord next = shell::nextKey(c.shell);
  if (isRegisterKey(next)) {
    p.steps[p.pointer][kArgumentWord] = next;
  } else {
    shell::queueKey(c.shell, next);
  }
  // Runs in both cases: without a register key the step is complete with argument 0, and the key
  // put back finds the pointer already moved on.
  showAndSkip(c);
}

void singleStepForward(Calculator& c) {
  ProgramState& p = c.state.program;
  // An RTN in the next step counts as the program's end, so stepping wraps to 0: with RTN in step
  // 4, SST goes from 3 to 0. The bound keeps the look-ahead inside the array at step 202.
  const bool returnFollows =
      p.pointer < kLastStep && p.steps[p.pointer + 1][kKeyWord] == kClearedStepKey;
  if (returnFollows) {
    p.pointer = 0;
  } else {
    skip(p);
  }
  showStep(c);
}

void backStep(Calculator& c) {
  ProgramState& p = c.state.program;
  if (p.pointer > 0) --p.pointer;
  showStep(c);
}

void clearAndShow(Calculator& c) {
  clearProgram(c.state.program);
  showStep(c);
}

// Every key except the ones above: one step with argument 0.
void enterPlain(Calculator& c, KeyWord key) {
  writeStep(c.state.program, key, 0);
  showAndSkip(c);
}

void enterKey(Calculator& c, KeyWord key) {
  switch (key) {
    case keys::kGsb:
    case keys::kLbl:
      return enterLabelled(c, key);
    case keys::kGto:
      return enterGoTo(c);
    case keys::kSto:
    case keys::kRcl:
      return enterRegistered(c, key);
    case keys::kSst:
      return singleStepForward(c);
    case keys::kBst:
      return backStep(c);
    case keys::kPgm:
      return clearAndShow(c);
    case keys::kPrfx:
      return shell::clearPrefix(c.shell);
    default:
      return enterPlain(c, key);
  }
}

}  // namespace

KeyCode keyCode(KeyWord key) {
  KeyCode result{};
  const shell::KeyRecord* record = shell::findKeyRecord(kKeyRecords, canonicalKey(key));
  // The search ends on the closing record with key 0 when nothing matches; the empty step 0
  // therefore shows "0".
  if (record->key == 0) {
    std::strcpy(result.code, "0");
    return result;
  }
  // Label rows come in threes per key row: upper, plain, lower. Label row 6 gives row 5, key row 2
  // and prefix 43.
  const int row = record->labelRow - 1;
  const int keyRow = 1 + row / 3;
  if (row % 3 == 0) std::strcpy(result.prefix, "42");
  if (row % 3 == 2) std::strcpy(result.prefix, "43");
  // Only the plain face digit keys normalise to a digit; their upper and lower functions go on to
  // a position code.
  if (const KeyWord digit = normalizeKey(record->key).result; isDigitCharacter(digit)) {
    result.code[0] = static_cast<char>(digit);
    return result;
  }
  const int column = record->boxColumn;
  // Key row 2, column 3 gives 23, and column 10 gives 20, which keeps the code at two digits.
  const int code = column == 10 ? 10 * keyRow : 10 * keyRow + column;
  if (code >= kFirstHexCode && code <= kLastHexCode) {
    result.code[0] = static_cast<char>('A' + code - kFirstHexCode);
    return result;
  }
  // to_chars writes no terminator; the zeroed result and the byte held back supply it.
  std::to_chars(result.code, result.code + sizeof result.code - 1, code);
  return result;
}

bool isLabelKey(KeyWord key) {
  return digitOfKey(key) != 0;
}

void clearProgram(ProgramState& p) {
  p.steps[0][kKeyWord] = 0;
  p.steps[0][kArgumentWord] = 0;
  for (int i = 1; i <= kLastStep; ++i) {
    p.steps[i][kKeyWord] = kClearedStepKey;
    p.steps[i][kArgumentWord] = 0;
  }
  p.pointer = 0;
}

void skip(ProgramState& p) {
  if (p.pointer < kLastStep) ++p.pointer;
}

bool findLabel(ProgramState& p, KeyWord label) {
  // The search starts at step 0 wherever the pointer is, so the lowest of duplicate labels wins.
  // The pointer lands on the LBL step itself and is unchanged on failure.
  for (int i = 0; i <= kLastStep; ++i) {
    if (p.steps[i][kKeyWord] == keys::kLbl && p.steps[i][kArgumentWord] == label) {
      p.pointer = i;
      return true;
    }
  }
  return false;
}

void writeStep(ProgramState& p, KeyWord key, KeyWord argument) {
  p.pointer = writePosition(p);
  p.steps[p.pointer][kKeyWord] = key;
  p.steps[p.pointer][kArgumentWord] = argument;
}

void showStep(Calculator& c) {
  shell::Shell& shell = c.shell;
  const ProgramState& p = c.state.program;
  shell::blankDisplay(shell);
  putAt(shell, kLeftMarkColumn, " ");
  char number[8];
  std::snprintf(number, sizeof number, "%03d-", p.pointer);
  putAt(shell, kStepNumberColumn, number);
  const KeyCode step = keyCode(p.steps[p.pointer][kKeyWord]);
  // Zero can mean "no argument" because the digit 0 is stored as 0030h. An argument moves the
  // key's codes one place left; its own prefix is not shown, so (i) appears without its 42.
  if (const KeyWord argument = p.steps[p.pointer][kArgumentWord]; argument != 0) {
    putAt(shell, kLastCodeColumn, keyCode(argument).code);
    putAt(shell, kSecondCodeColumn, step.code);
    putAt(shell, kFirstCodeColumn, step.prefix);
  } else {
    putAt(shell, kLastCodeColumn, step.code);
    putAt(shell, kSecondCodeColumn, step.prefix);
  }
  parkCursor(shell, c.state);
}

KeyWord runProgramEntry(Calculator& c) {
  for (;;) {
    parkCursor(c.shell, c.state);
    const KeyWord key = shell::nextKey(c.shell);
    if (key == keys::kProgramRun) break;
    enterKey(c, key);
  }
  c.state.program.pointer = 0;
  // Must be cleared before returning, or readKey would enter this loop again at its next call with
  // an empty queue.
  c.shell.programEntry = false;
  showCurrentX(c);
  return shell::nextKey(c.shell);
}

void storeNamedKey(Calculator& c, const char* name, int step, int word) {
  // Some records have empty names, so an empty name would match the first of them. Step 0 is
  // refused because it holds no key.
  if (name[0] == '\0' || step < 1 || step > kLastStep || word < 0 || word >= kStepWords) return;
  for (const shell::KeyRecord* r = kKeyRecords; r->key != 0; ++r) {
    if (std::strcmp(r->name, name) == 0) {
      // Records name digits by face key, while steps hold characters: 0837h is stored as 0037h.
      // The step's other word and the pointer stay as they are.
      c.state.program.steps[step][word] = normalizeKey(r->key).result;
      return;
    }
  }
}

}  // namespace programmer
