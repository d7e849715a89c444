/*
 * Runs one session as a repeated cycle: read a number and the key that ends it, lift the stack if
 * due, dispatch the key, then show and print the outcome. The cycle flags are reset before each
 * key, and the key's function may change them to alter what follows.
 */
#include "financial/session.h"

#include "decimal/number_entry.h"
#include "decimal/stack.h"
#include "financial/display.h"
#include "financial/key_map.h"
#include "financial/key_words.h"
#include "shell/display_line.h"
#include "shell/popup_frame.h"
#include "shell/tape.h"

namespace financial {
namespace {

void startCycle(FinancialState& s) {
  s.cycle.track = true;
  s.cycle.show = true;
  s.core.errorCode = decimal::kNoError;
}

// An error replaces both display and tape line; keepDisplay spares the display once.
void showOutcome(Calculator& c, shell::KeyWord key) {
  FinancialState& s = c.state;
  if (s.core.errorCode != decimal::kNoError) return shell::showError(c.shell, s.core.errorCode);
  if (!s.cycle.show) return displayX(c);
  if (s.cycle.keepDisplay) {
    s.cycle.keepDisplay = false;
  } else {
    displayX(c);
  }
  shell::tapeLine(c.shell, key, s.core.entryActive, true);
}

}  // namespace

bool runKeyCycle(Calculator& c) {
  FinancialState& s = c.state;
  startCycle(s);
  bool entered = false;
  const shell::KeyWord key = decimal::readNumber(c.core, entered);
  // The old X moves up before the function runs, while the typed number waits in EntryX.
  if (s.core.stackLift && s.core.entryActive) decimal::liftStack(s.core);
  if (key == keys::kOff || key == keys::kExport) {
    decimal::syncX(s.core);
    if (key == keys::kOff) shell::exitPopupFrame(c.shell);
    if (key == keys::kExport) shell::exportExitPopupFrame(c.shell);
    return false;
  }
  dispatch(c, key);
  // Updated after dispatch, because the function still needs the previous key's values;
  // percentTotalKey compares previousKey with CLx.
  if (s.cycle.track) s.storeContext = isResultKey(key);
  s.previousKey = key;
  s.core.entryX = s.core.stack[decimal::kX];
  showOutcome(c, key);
  return true;
}

void runFinancialSession(Calculator& c) {
  if (!shell::enterPopupFrame(c.shell)) return;
  FinancialState& s = c.state;
  if (s.core.entryOpen) {
    s.core.stack[decimal::kX] = 0;
    s.core.entryX = 0;
    s.core.entryOpen = false;
  }
  // In program mode the Face still shows the step display it was left with.
  if (!c.shell.programEntry) displayX(c);
  while (runKeyCycle(c)) {
  }
}

}  // namespace financial
