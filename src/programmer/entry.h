#pragma once
// Typing an integer in the current base: digits valid in the base, the check that the number
// still fits the word size, backspace, and change of sign while typing.
//
// Invariants:
// - Integer modes only (float mode has its own entry).
// - While a number is typed, working X always holds the word it stands for (toWord of the
//   digits, negated by ChS), and the display shows that word; X, Y, Z and T do not change
//   except when a digit after ChS completes the number first (as ENTER would).
// - Digits that do not fit, digits of another base and keys that are not valid in the mode
//   change nothing; at most 64 digits are taken.
#include "programmer/calculator_state.h"
#include "programmer/key_source.h"
#include "shell/shell.h"

namespace programmer {

struct EntryResult {
  shell::KeyWord key;  // the key that ended the entry
  bool digitsEntered;  // at least one typed digit remains (digits removed by BSP do not count)
};

// Reads keys until one ends the entry and returns it. Working X then holds the typed word
// when digits were typed (or all of them removed again, which leaves 0); the key loop only
// has to lift the stack for it.
EntryResult readEntry(shell::Shell& shell, CalculatorState& s, const KeySource& keys);

}  // namespace programmer
