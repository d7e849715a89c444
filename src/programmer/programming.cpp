#include "programmer/programming.h"

#include <algorithm>

#include "programmer/arithmetic.h"
#include "programmer/float_mode.h"
#include "programmer/key_words.h"
#include "programmer/normalize_key.h"
#include "programmer/program_memory.h"
#include "programmer/stack_keys.h"
#include "shell/key_input.h"
#include "shell/pause.h"

namespace programmer {
namespace {

using shell::KeyWord;

void startRun(Calculator& c) {
  ProgramState& p = c.state.program;
  p.stopAfterStep = false;
  p.stoppedByKey = false;
  c.shell.running = true;
}

void stopByKey(Calculator& c) {
  ProgramState& p = c.state.program;
  p.stopAfterStep = false;
  p.stoppedByKey = true;
  c.shell.running = false;
}

// A key read from the keyboard: whether it is the one that stopped a run.
KeyWord noteTypedKey(Calculator& c, KeyWord key) {
  ProgramState& p = c.state.program;
  p.keyStoppedRun = p.stoppedByKey;
  p.stoppedByKey = false;
  return key;
}

// Keys that are not keys of a program step being executed: typed, or put back after typed.
bool typedOnKeyboard(const Calculator& c) {
  return !c.shell.running && !c.state.program.stepPending;
}

void recordKeyLine(Calculator& c) {
  const KeyCycleState& k = c.state.cycle;
  recordOnTape(c, k.lastKey, k.digitsEntered, false);
}

void recordArgument(Calculator& c, KeyWord key) {
  recordOnTape(c, canonicalKey(key), false, false);
}

// The subroutine call of a running program. The label is read first (it may be the next
// step), so that its digit never starts a number when the call fails.
int callSubroutine(Calculator& c) {
  ProgramState& p = c.state.program;
  const int gsbStep = p.pointer - 1;
  const KeyWord label = readKey(c);
  recordArgument(c, label);
  if (p.returnDepth == kReturnStackDepth) return kErrorNesting;
  p.returns[p.returnDepth++] = gsbStep;
  return findLabel(p, label) ? kNoError : kErrorLabel;
}

// GSB from the keyboard: a label starts the program there; another key goes back.
int startAtLabel(Calculator& c) {
  ProgramState& p = c.state.program;
  const bool typed = typedOnKeyboard(c);
  const KeyWord label = readKey(c);
  if (!isLabelKey(label)) {
    shell::queueKey(c.shell, label);
    return kNoError;
  }
  recordArgument(c, label);
  if (typed) p.returnDepth = 0;
  if (!findLabel(p, label)) return kErrorLabel;
  startRun(c);
  return kNoError;
}

// GTO . nnn from the keyboard.
int goToStepNumber(Calculator& c) {
  int step = 0;
  for (int i = 0; i < 3; ++i) {
    const KeyWord key = readKey(c);
    if (key < '0' || key > '9') return kErrorLabel;
    step = 10 * step + (key - '0');
  }
  if (step > kLastStep) return kErrorLabel;
  c.state.program.pointer = step;
  return kNoError;
}

struct TestRule {
  bool againstZero;  // Y is replaced by zero for the comparison
  int r;             // the compare result the rule looks at
  bool skipWhenR;    // skip when the result is r (else: when it is not r)
};

// compare gives +1 when Y > X, 0 when equal, -1 when Y < X.
TestRule testRule(Test test) {
  switch (test) {
    case Test::xLessEqualY:
      return {false, -1, true};
    case Test::xLessThanZero:
      return {true, +1, false};
    case Test::xGreaterThanY:
      return {false, +1, true};
    case Test::xGreaterThanZero:
      return {true, +1, true};
    case Test::xNotEqualY:
      return {false, 0, true};
    case Test::xNotEqualZero:
      return {true, 0, true};
    case Test::xEqualY:
      return {false, 0, false};
    case Test::xEqualZero:
      return {true, 0, false};
  }
  return {false, 0, false};
}

int compareForTest(const CalculatorState& s, bool againstZero) {
  if (s.floatMode) return compareFloats(againstZero ? 0.0 : s.floats.y, s.floats.workingX);
  return compareWords(againstZero ? 0 : s.y, s.workingX, wordFormat(s));
}

// I counted by delta (integer: fitted first, modulo 2^ws); true when it is then zero.
bool countIndex(CalculatorState& s, int delta) {
  if (s.floatMode) return delta < 0 ? floatDecrementIndex(s) : floatIncrementIndex(s);
  s.index = fit(fit(s.index, s.ws) + static_cast<Word>(static_cast<int64_t>(delta)), s.ws);
  return s.index == 0;
}

}  // namespace

KeyWord readKey(Calculator& c) {
  shell::Shell& shell = c.shell;
  if (shell::queuedKeyCount(shell) == 0) {
    c.state.program.stepPending = false;
    if (shell.programEntry) return noteTypedKey(c, runProgramEntry(c));
    if (shell.running && c.state.program.stopAfterStep) stopByKey(c);
    if (shell.running) fetchStep(c);
  }
  const bool typed = shell::queuedKeyCount(shell) == 0;
  const KeyWord key = shell::nextKey(shell);
  return typed ? noteTypedKey(c, key) : key;
}

void fetchStep(Calculator& c) {
  ProgramState& p = c.state.program;
  shell::Shell& shell = c.shell;
  if (shell.running && shell::keyWaiting(shell)) p.stopAfterStep = true;
  if (p.pointer == 0) p.pointer = 1;
  bool queued = false;
  for (const uint16_t word : p.steps[p.pointer]) {
    if (word != 0) queued = shell::queueKey(shell, word) || queued;
  }
  if (!queued) {
    // An empty step: the keyboard is read in its place; a key pressed stops the run now.
    if (p.stopAfterStep) stopByKey(c);
    return;
  }
  p.stepPending = true;
  if (++p.pointer > kLastStep) {
    p.pointer = 0;
    shell.running = false;
  }
}

// X is left alone: a number being typed stays the entry's, which goes on with the step's keys
// and reaches the stack when a key ends it (lifting the old X first when it should).
void singleStep(Calculator& c) {
  fetchStep(c);
}

int runStopKey(Calculator& c) {
  ProgramState& p = c.state.program;
  setXFromWorkingX(c.state);
  if (c.shell.running) {
    c.shell.running = false;
    return kNoError;
  }
  // R/S pressed while the program ran has stopped it already; it does not start it again.
  if (p.keyStoppedRun) {
    p.keyStoppedRun = false;
    return kNoError;
  }
  startRun(c);
  return kNoError;
}

int backStepKey(Calculator& c) {
  ProgramState& p = c.state.program;
  if (p.pointer > 0) --p.pointer;
  return kNoError;
}

int programModeKey(Calculator& c) {
  c.shell.programEntry = true;
  showStep(c);
  return kNoError;
}

int pauseKey(Calculator& c) {
  if (c.shell.running) shell::pause(c.shell);
  return kNoError;
}

int gsbKey(Calculator& c) {
  recordKeyLine(c);
  setXFromWorkingX(c.state);
  return c.shell.running ? callSubroutine(c) : startAtLabel(c);
}

int rtnKey(Calculator& c) {
  ProgramState& p = c.state.program;
  if (typedOnKeyboard(c)) p.returnDepth = 0;
  if (p.returnDepth > 0) {
    p.pointer = std::min(p.returns[--p.returnDepth] + 1, kLastStep);
    return kNoError;
  }
  p.pointer = 0;
  c.shell.running = false;
  return kNoError;
}

int gtoKey(Calculator& c) {
  recordKeyLine(c);
  const KeyWord next = readKey(c);
  if (isLabelKey(next) || c.shell.running) {
    recordArgument(c, next);
    return findLabel(c.state.program, next) ? kNoError : kErrorLabel;
  }
  if (next == keys::kPoint) return goToStepNumber(c);
  shell::queueKey(c.shell, next);
  return kNoError;
}

int lblKey(Calculator& c) {
  recordKeyLine(c);
  const KeyWord label = readKey(c);
  if (isLabelKey(label)) {
    recordArgument(c, label);
  } else {
    shell::queueKey(c.shell, label);
  }
  return kNoError;
}

int testKey(Calculator& c, Test test) {
  if (!c.shell.running) return kNoError;
  const TestRule rule = testRule(test);
  const int r = compareForTest(c.state, rule.againstZero);
  if ((r == rule.r) == rule.skipWhenR) skip(c.state.program);
  return kNoError;
}

int countKey(Calculator& c, int delta) {
  if (!c.shell.running) return kNoError;
  CalculatorState& s = c.state;
  if (countIndex(s, delta)) skip(s.program);
  return kNoError;
}

}  // namespace programmer
