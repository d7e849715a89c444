#include "programmer/session.h"

#include "programmer/entry.h"
#include "programmer/float_mode.h"
#include "programmer/key_map.h"
#include "programmer/key_words.h"
#include "programmer/stack_keys.h"
#include "programmer/word_size.h"
#include "shell/display_line.h"
#include "shell/popup_frame.h"

namespace programmer {
namespace {

void startCycle(CalculatorState& s) {
  fitStack(s);
  s.cycle.error = kNoError;
  s.cycle.noTape = false;
  s.entry.negativeMark = false;
  if (s.window.resetRequest) {
    s.window.number = 0;
    s.window.scrollOffset = 0;
  }
}

EntryResult readNumberAndKey(Calculator& c) {
  if (c.state.floatMode) return readFloatEntry(c.shell, c.state, keySource(c));
  return readEntry(c.shell, c.state, keySource(c));
}

void applyLift(CalculatorState& s, LiftAfter lift) {
  switch (lift) {
    case LiftAfter::set:
      s.stackLift = true;
      return;
    case LiftAfter::clear:
      s.stackLift = false;
      return;
    case LiftAfter::keep:
      return;
  }
}

bool savesLastX(const CalculatorState& s, SavesLastX rule) {
  switch (rule) {
    case SavesLastX::no:
      return false;
    case SavesLastX::yes:
      return true;
    case SavesLastX::integerOnly:
      return !s.floatMode;
  }
  return false;
}

// Runs the key's function with what the key map says around it. A function that leaves X
// alone finds the number typed before it in X already, in the mode it was typed in.
void dispatch(Calculator& c, shell::KeyWord key) {
  CalculatorState& s = c.state;
  const KeyAction* action = findKeyAction(key);
  if (action == nullptr || !action->setsX) setXFromWorkingX(s);
  if (action == nullptr) return;
  if (savesLastX(s, action->lastX)) saveLastX(s);
  s.cycle.error = action->run(c, action->arg);
  applyLift(s, action->lift);
  if (action->keepsWindow) s.window.resetRequest = false;
  if (action->tape != TapeRecord::loop) s.cycle.noTape = true;
}

void showResult(Calculator& c) {
  const KeyCycleState& k = c.state.cycle;
  if (k.error != kNoError) {
    shell::showError(c.shell, k.error);
    return;
  }
  if (!c.shell.programEntry) showCurrentX(c);
  if (!k.noTape) recordOnTape(c, k.lastKey, k.digitsEntered, true);
}

}  // namespace

bool runKeyCycle(Calculator& c) {
  CalculatorState& s = c.state;
  startCycle(s);
  const EntryResult entry = readNumberAndKey(c);
  s.cycle.lastKey = entry.key;
  s.cycle.digitsEntered = entry.digitsEntered;
  s.window.resetRequest = true;
  // The entry leaves working X as the typed word; the minus sign it showed has done its part.
  s.entry.negativeMark = false;
  if (s.stackLift && entry.digitsEntered) liftStack(s);
  if (entry.key == keys::kOff) {
    setXFromWorkingX(s);
    shell::exitPopupFrame(c.shell);
    return false;
  }
  if (entry.key == keys::kExport) {
    setXFromWorkingX(s);
    shell::exportExitPopupFrame(c.shell);
    return false;
  }
  dispatch(c, entry.key);
  setWorkingXFromX(s);
  showResult(c);
  return true;
}

void runProgrammerSession(Calculator& c) {
  if (!shell::enterPopupFrame(c.shell)) return;
  // A float number left half typed is dropped; the integer stack is no part of it.
  discardUnfinishedFloatEntry(c.state);
  showCurrentX(c);
  while (runKeyCycle(c)) {
  }
}

}  // namespace programmer
