/*
 * Runs the calculator as a loop of key cycles between entering and leaving the pop-up frame. A
 * cycle resets the per-key state, reads a number and the key after it, and lets the key map's
 * action work on the shared calculator state. The action's entry also says what to do with X
 * before the call and with the lift flag after it.
 */
#include "scientific/session.h"

#include "decimal/number_entry.h"
#include "decimal/stack.h"
#include "scientific/display.h"
#include "scientific/key_map.h"
#include "shell/display_line.h"
#include "shell/popup_frame.h"
#include "shell/tape.h"

namespace scientific {
namespace {

void runBefore(decimal::DecimalState& s, Before before) {
  switch (before) {
    case Before::nothing:
      return;
    case Before::lastX:
      decimal::saveLastX(s);
      return;
    case Before::sync:
      decimal::syncX(s);
      return;
  }
}

void applyLift(decimal::DecimalState& s, LiftAfter lift) {
  switch (lift) {
    case LiftAfter::set:
      s.stackLift = true;
      return;
    case LiftAfter::clear:
      s.stackLift = false;
      return;
    case LiftAfter::keep:
      return;
    case LiftAfter::setUnlessError:
      if (s.errorCode == decimal::kNoError) s.stackLift = true;
      return;
  }
}

void dispatch(Calculator& c, shell::KeyWord key) {
  const KeyAction* action = findKeyAction(key);
  // A key without an action leaves the lift flag as it was; the cycle still shows X and writes its
  // tape line.
  if (action == nullptr) return;
  decimal::DecimalState& s = c.state.core;
  runBefore(s, action->before);
  const int error = action->run(c, action->arg);
  // A zero return leaves errorCode alone, so an error put into the state during the action
  // survives. The code must be stored before applyLift, because setUnlessError reads it.
  if (error != decimal::kNoError) s.errorCode = error;
  applyLift(s, action->lift);
  if (action->tapesItself) c.state.redrawTape = false;
}

void showResult(Calculator& c) {
  decimal::DecimalState& s = c.state.core;
  if (s.errorCode != decimal::kNoError) {
    shell::showError(c.shell, s.errorCode);
    s.stack[decimal::kX] = 0;
    s.entryX = 0;
    return;
  }
  displayX(c.shell, c.state);
  if (c.state.redrawTape) shell::tapeLine(c.shell, s.lastKey, s.entryActive, true);
}

}  // namespace

bool runKeyCycle(Calculator& c) {
  decimal::DecimalState& s = c.state.core;
  // dispatch can only clear this flag, so it is set again for each key; otherwise one key that
  // tapes itself would silence the tape for those after it.
  c.state.redrawTape = true;
  s.errorCode = decimal::kNoError;
  c.state.program.runningBeforeKey = c.shell.running;
  bool entered = false;
  const shell::KeyWord key = decimal::readNumber(c.core, entered);
  if (s.stackLift && entered) decimal::liftStack(s);
  if (key == shell::kOffKey) {
    shell::exitPopupFrame(c.shell);
    return false;
  }
  if (key == shell::kExportRequest) {
    shell::exportExitPopupFrame(c.shell);
    return false;
  }
  dispatch(c, key);
  // Key functions leave their result in stack level X but take x from EntryX; without this copy
  // the next key would work on the old number.
  s.entryX = s.stack[decimal::kX];
  showResult(c);
  return true;
}

void runScientificSession(Calculator& c) {
  if (!shell::enterPopupFrame(c.shell)) return;
  decimal::DecimalState& s = c.state.core;
  if (s.entryOpen) {
    s.stack[decimal::kX] = 0;
    s.entryX = 0;
  }
  displayX(c.shell, c.state);
  while (runKeyCycle(c)) {
  }
}

}  // namespace scientific
