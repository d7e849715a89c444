#pragma once
// The financial calculator's key loop: one keystroke from number entry through its function
// to the display and the tape, run between the pop-up frame's entry and exit.
//
// Invariants:
// - After every key EntryX holds X; StoreContext follows the key unless the key says not.
// - OFF and the export request end the loop (the frame's exit or export exit runs); a number
//   keyed before them is kept in X.
#include "financial/calculator.h"

namespace financial {

// One key; false when the key ended the session.
bool runKeyCycle(Calculator& c);

// One PopupSession: the frame around the key loop.
void runFinancialSession(Calculator& c);

}  // namespace financial
