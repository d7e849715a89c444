/*
 * Handles the keys that steer a program: jumps, subroutine calls, stops, tests, flags and loops on
 * register I. The handlers share the program pointer, the shell's running flag and the return
 * stack in c.state.program, and several behave differently in a run and at the keyboard. A handler
 * that needs an operand reads it itself with nextKey. Where it leaves the pointer decides how a
 * run goes on.
 */
#include "scientific/program_keys.h"

#include <cmath>

#include "decimal/normalize_key.h"
#include "decimal/rules.h"
#include "decimal/stack.h"
#include "scientific/display.h"
#include "scientific/field_precision.h"
#include "scientific/key_results.h"
#include "scientific/key_table.h"
#include "scientific/program_entry.h"
#include "shell/beep.h"
#include "shell/display_line.h"
#include "shell/key_input.h"
#include "shell/pause.h"
#include "shell/tape.h"

namespace scientific {
namespace {

decimal::ProgramMemory& memory(Calculator& c) {
  return c.state.core.program;
}

void tapeKey(Calculator& c, shell::KeyWord key, bool withEntry, bool withResult) {
  shell::tapeLine(c.shell, decimal::canonicalKey(decimal::kScientificRules, key), withEntry,
                  withResult);
}

bool isStepEmpty(const uint16_t* step) {
  return step[0] == 0 && step[1] == 0 && step[2] == 0;
}

// GTO . nnn outside program-entry mode: the pointer on step nnn.
// A key that is no digit is handed back with the pointer where it was.
int goToStepKey(Calculator& c) {
  const int n = readStepNumber(c);
  if (n == kBeyondMemory) return kErrorLabel;
  // Not an error: readStepNumber has already queued the key that was typed instead.
  if (n == kNotAStep) return decimal::kNoError;
  memory(c).pointer = n;
  showStep(c, n);
  return decimal::kNoError;
}

// GTO nn typed on the keyboard: two digits naming a step that is not empty.
int goToTypedStep(Calculator& c, shell::KeyWord first) {
  if (!decimal::isDigitValue(first)) {
    shell::queueKey(c.shell, first);
    return kErrorLabel;
  }
  tapeKey(c, first, false, false);
  const shell::KeyWord second = shell::nextKey(c.shell);
  if (!decimal::isDigitValue(second)) return kErrorLabel;
  tapeKey(c, second, false, false);
  const int n = 10 * (first - '0') + (second - '0');
  // n runs from 0 to 99, which stays inside the steps. Step 0 is the entry buffer, so 00 goes to
  // the start whatever that holds.
  if (n > 0 && isStepEmpty(memory(c).steps[n])) return kErrorLabel;
  memory(c).pointer = n;
  return decimal::kNoError;
}

bool testHolds(Test test, double x, double y) {
  switch (test) {
    case Test::xLessEqualY:
      return x <= y;
    case Test::xLessThanZero:
      return x < 0;
    case Test::xGreaterThanY:
      return x > y;
    case Test::xGreaterThanZero:
      return x > 0;
    case Test::xNotEqualY:
      return x != y;
    case Test::xNotEqualZero:
      return x != 0;
    case Test::xEqualY:
      return x == y;
    case Test::xEqualZero:
      return x == 0;
  }
  // A value outside Test counts as a test that holds, so no step is skipped.
  return true;
}

// The register I points at: false when I is no whole number from 0 to 9.
bool indirectRegister(const Calculator& c, int& index) {
  const double i = c.state.core.registers[kIndexRegister];
  if (!shell::isWholeNumber(i) || i < 0 || i > 9) return false;
  index = static_cast<int>(i);
  return true;
}

}  // namespace

// A key pressed during a run stops the program before it is read (the pointer stays on the
// next step); R/S pressed so has done its work then and does not start the program again.
int runStopKey(Calculator& c, int) {
  const bool stoppedForThisKey =
      c.state.program.runningBeforeKey && !c.shell.running && memory(c).pointer != 0;
  if (stoppedForThisKey) return decimal::kNoError;
  c.shell.running = !c.shell.running;
  return decimal::kNoError;
}

int goToKey(Calculator& c, int) {
  const shell::KeyWord key = shell::nextKey(c.shell);
  if (key == keys::kPoint) return goToStepKey(c);
  shell::tapeLine(c.shell, keys::kGto, false, false);
  // At the keyboard two digits name a step; in a run the key names a label.
  if (!c.shell.running) return goToTypedStep(c, key);
  if (!findLabel(c, key)) return kErrorLabel;
  tapeKey(c, key, false, false);
  return decimal::kNoError;
}

int subroutineKey(Calculator& c, int) {
  ProgramControl& p = c.state.program;
  shell::tapeLine(c.shell, keys::kGsb, c.state.core.entryActive, false);
  decimal::syncX(c.state.core);
  const shell::KeyWord label = shell::nextKey(c.shell);
  if (c.shell.running) {
    if (p.returnDepth == kReturnStackDepth) return kErrorNesting;
    // Stored one lower and raised again by returnKey: with the pointer at 21, 20 is kept and RTN
    // restores 21. The two must change together.
    p.returns[p.returnDepth++] = memory(c).pointer - 1;
    const bool found = findLabel(c, label);
    tapeKey(c, label, false, true);
    return found ? decimal::kNoError : kErrorLabel;
  }
  // A call from the keyboard starts with no return pending, so the subroutine's own RTN ends the
  // run.
  p.returnDepth = 0;
  if (!isLabelKey(label)) {
    shell::queueKey(c.shell, label);
    return decimal::kNoError;
  }
  tapeKey(c, label, false, false);
  if (!findLabel(c, label)) return kErrorLabel;
  c.shell.running = true;
  return decimal::kNoError;
}

int returnKey(Calculator& c, int) {
  ProgramControl& p = c.state.program;
  if (!c.shell.running) p.returnDepth = 0;
  if (p.returnDepth > 0) {
    memory(c).pointer = p.returns[--p.returnDepth] + 1;
    return decimal::kNoError;
  }
  memory(c).pointer = 0;
  c.shell.running = false;
  shell::blankDisplay(c.shell);
  displayX(c.shell, c.state);
  return decimal::kNoError;
}

// A label does nothing in itself; reading it here keeps the A of LBL A from being run as a key of
// its own.
int labelKey(Calculator& c, int) {
  shell::tapeLine(c.shell, keys::kLbl, false, false);
  const shell::KeyWord key = shell::nextKey(c.shell);
  if (isLabelKey(key)) {
    tapeKey(c, key, false, false);
    return decimal::kNoError;
  }
  shell::queueKey(c.shell, key);
  return decimal::kNoError;
}

int labelRunKey(Calculator& c, int) {
  if (findLabel(c, c.state.core.lastKey)) {
    c.shell.running = true;
    return decimal::kNoError;
  }
  shell::beep(c.shell);
  return decimal::kNoError;
}

// Shows X in the middle of a run for two pauses, twice as many as shortPauseKey makes, and does
// nothing outside a run.
int pauseKey(Calculator& c, int) {
  if (!c.shell.running) return decimal::kNoError;
  c.shell.running = false;
  displayX(c.shell, c.state);
  shell::pause(c.shell);
  shell::pause(c.shell);
  c.shell.running = true;
  return decimal::kNoError;
}

int shortPauseKey(Calculator& c, int) {
  shell::pause(c.shell);
  return decimal::kNoError;
}

int programModeKey(Calculator& c, int) {
  enterProgramMode(c);
  return decimal::kNoError;
}

// Compares the stack levels, not EntryX, so X must be synchronised before this runs. A false test
// passes over the next step.
int testKey(Calculator& c, int test) {
  if (!testHolds(static_cast<Test>(test), levelOf(c, decimal::kX), levelOf(c, decimal::kY)))
    skipStep(c);
  return decimal::kNoError;
}

int flagKey(Calculator& c, int which) {
  const FlagKey kind = static_cast<FlagKey>(which);
  shell::tapeLine(c.shell, c.state.core.lastKey, c.state.core.entryActive, false);
  const shell::KeyWord key = shell::nextKey(c.shell);
  // Only the characters 0 and 1 pass, which keeps the index into flags at 0 or 1.
  if (key != '0' && key != '1') return kErrorFlag;
  bool& flag = c.state.program.flags[key - '0'];
  switch (kind) {
    case FlagKey::set:
      flag = true;
      break;
    case FlagKey::clear:
      flag = false;
      break;
    case FlagKey::test:
      if (!c.shell.running) return kErrorFlag;
      if (!flag) skipStep(c);
      break;
  }
  tapeKey(c, key, false, true);
  return decimal::kNoError;
}

int indirectKey(Calculator& c, int exchange) {
  int index = 0;
  if (!indirectRegister(c, index)) return kErrorIndex;
  double& r = c.state.core.registers[index];
  // Copied before anything changes. With I = 3, register 3 = 8 and x = 5, X becomes 8 and an
  // exchange puts 5 in register 3.
  const double x = entryX(c);
  levelOf(c, decimal::kX) = r;
  if (exchange) r = x;
  return decimal::kNoError;
}

int loopKey(Calculator& c, int increment) {
  double& i = c.state.core.registers[kIndexRegister];
  const double n = std::trunc(i);
  const double g = (i - n) * 1000;
  const double goal = wholeFieldOf(g, i, 3);  // 1000 times the fraction
  // Rounded because (10.02 - 10) * 100 is not exactly 2 in binary.
  const double step = std::round((g - goal) * 100);
  i = increment ? i + step : i - step;
  const double counter = increment ? n + step : n - step;
  // Counting up skips only beyond the goal, counting down already on reaching it.
  if (increment ? counter > goal : counter <= goal) skipStep(c);
  return decimal::kNoError;
}

}  // namespace scientific
