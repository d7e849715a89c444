/*
 * Carries out the keys that rearrange the stack and registers or change modes, and hands storage
 * and statistics work to the decimal core. Functions that need x take it from EntryX, because a
 * number just keyed may not be in stack level X yet, and they write to the level. The key cycle
 * copies level X back to EntryX afterwards and shows any error code returned here.
 */
#include "scientific/stack_keys.h"

#include "decimal/normalize_key.h"
#include "decimal/registers.h"
#include "decimal/rules.h"
#include "decimal/stack.h"
#include "decimal/statistics.h"
#include "scientific/angles.h"
#include "scientific/display.h"
#include "scientific/key_results.h"
#include "scientific/key_table.h"
#include "shell/key_input.h"
#include "shell/tape.h"

namespace scientific {
namespace {

decimal::DecimalState& core(Calculator& c) {
  return c.state.core;
}

}  // namespace

int enterKey(Calculator& c, int) {
  decimal::liftStack(core(c));
  return decimal::kNoError;
}

int clearXKey(Calculator& c, int) {
  levelOf(c, decimal::kX) = 0;
  return decimal::kNoError;
}

int nothingMoreKey(Calculator&, int) {
  return decimal::kNoError;
}

int exchangeXYKey(Calculator& c, int) {
  const double x = entryX(c);
  levelOf(c, decimal::kX) = levelOf(c, decimal::kY);
  levelOf(c, decimal::kY) = x;
  return decimal::kNoError;
}

// x is saved before the drop overwrites level X, and then replaces T: X to T holding 1, 2, 3, 4
// become 2, 3, 4, 1.
int rollDownKey(Calculator& c, int) {
  const double x = entryX(c);
  decimal::dropStack(core(c));
  levelOf(c, decimal::kT) = x;
  return decimal::kNoError;
}

// T is saved first because the lift pushes it out, and x is written to its level first so that the
// lift carries it into Y: 1, 2, 3, 4 become 4, 1, 2, 3.
int rollUpKey(Calculator& c, int) {
  const double x = entryX(c), t = levelOf(c, decimal::kT);
  levelOf(c, decimal::kX) = x;
  decimal::liftStack(core(c));
  levelOf(c, decimal::kX) = t;
  return decimal::kNoError;
}

int lastXKey(Calculator& c, int) {
  decimal::liftStack(core(c));
  levelOf(c, decimal::kX) = core(c).lastX;
  return decimal::kNoError;
}

int piKey(Calculator& c, int) {
  decimal::liftStack(core(c));
  levelOf(c, decimal::kX) = kPi;
  return decimal::kNoError;
}

// STO followed by a key that names no register hands that key back; the number just keyed
// is in X first, as after every other key.
int storeKey(Calculator& c, int) {
  decimal::syncX(core(c));
  return decimal::storeKey(c.core);
}

int recallKey(Calculator& c, int) {
  return decimal::recallKey(c.core);
}

int indexKey(Calculator& c, int) {
  core(c).registers[kIndexRegister] = entryX(c);
  // Level X must be written too: the key cycle copies it to EntryX, so a number just keyed would
  // otherwise be lost from the display.
  levelOf(c, decimal::kX) = entryX(c);
  return decimal::kNoError;
}

int exchangeIndexKey(Calculator& c, int) {
  const double x = entryX(c);
  levelOf(c, decimal::kX) = core(c).registers[kIndexRegister];
  core(c).registers[kIndexRegister] = x;
  return decimal::kNoError;
}

// The mode argument is cast straight to DisplayMode, so the key map's numbers must match the
// enumerators. This function reads a second key itself, which is why it writes the first key's
// tape line before waiting.
int displayModeKey(Calculator& c, int mode) {
  ScientificState& s = c.state;
  s.displayMode = static_cast<DisplayMode>(mode);
  shell::tapeLine(c.shell, core(c).lastKey, core(c).entryActive, false);
  const shell::KeyWord key = shell::nextKey(c.shell);
  if (!decimal::isDigitValue(key)) {
    // The new mode stays in force with the previous digit count, and the queued key runs in the
    // next cycle.
    shell::queueKey(c.shell, key);
    return decimal::kNoError;
  }
  s.displayDigits = key - '0';
  displayX(c.shell, s);
  shell::tapeLine(c.shell, decimal::canonicalKey(decimal::kScientificRules, key), false, true);
  return decimal::kNoError;
}

// Only the mode changes; the number in X is not converted to the new unit.
int angleModeKey(Calculator& c, int mode) {
  c.state.angleMode = static_cast<AngleMode>(mode);
  return decimal::kNoError;
}

// LastX, the flags and the program are left alone. EntryX needs no clearing here, since the key
// cycle copies the zeroed level X into it.
int clearRegistersKey(Calculator& c, int) {
  for (double& level : core(c).stack) level = 0;
  for (int i = 0; i < kRegisterCount; ++i) core(c).registers[i] = 0;
  return decimal::kNoError;
}

int clearStatisticsKey(Calculator& c, int) {
  decimal::clearStatistics(core(c), decimal::kScientificRules);
  return decimal::kNoError;
}

int accumulateKey(Calculator& c, int direction) {
  decimal::accumulate(core(c), decimal::kScientificRules, direction);
  return decimal::kNoError;
}

// The core's error code is returned as it is, here and in the three functions below, so the key
// cycle shows the error and sets X to 0.
int meanKey(Calculator& c, int) {
  return decimal::means(core(c), decimal::kScientificRules);
}

int deviationKey(Calculator& c, int) {
  return decimal::standardDeviation(core(c), decimal::kScientificRules);
}

int estimateKey(Calculator& c, int) {
  return decimal::estimateY(core(c), decimal::kScientificRules);
}

int regressionKey(Calculator& c, int) {
  return decimal::linearRegression(core(c), decimal::kScientificRules);
}

}  // namespace scientific
