#pragma once
// Number entry of the decimal calculators and the key reader it runs on: digits, the decimal
// point, EEX, CHS and backspace build the keyed number until a function key ends the entry.
//
// Invariants:
// - readNumber returns the canonical key (or the digit value) that ended the entry and leaves
//   it in state.lastKey; entered (and state.entryActive) is true exactly when a mantissa
//   character was keyed in this call.
// - While a number is keyed EntryX holds its value after every keystroke and X is untouched,
//   except that backspacing the entry away to nothing sets X and EntryX to 0.
// - A key with nothing keyed that is neither an entry key nor a function key changes nothing.
// - The mantissa takes characters by Rules::entryLength; the exponent at most two digits.
// - state.entryOpen is set by a digit key (also one refused for length) and cleared when the
//   entry ends.
#include "decimal/core.h"

namespace decimal {

shell::KeyWord readNumber(Core& core, bool& entered);

// The next key for the calculator: a pending key; else in program-entry mode the key the
// program-entry handler returns; else, while a program runs, the keys of its next steps
// (a key waiting on the keyboard stops the program first); else the keyboard. A program that
// stops here (past its last step, or for a waiting key) leaves the display showing what it
// last drew, X or the number being keyed, never the running-program message.
shell::KeyWord nextCalcKey(Core& core);

// The text the tape prints for the number that ended with the last key (the entry's display
// text, " 1.5-03" for example).
const char* keyedNumberText(const DecimalState& s);

}  // namespace decimal
