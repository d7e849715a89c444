#pragma once
// The flag keys SF, CF and F? with their digit argument, read through the calculator's key
// reader, so that in a running program the next step is the argument.
//
// Invariants:
// - Flags 0..5 only: 4 is C and 5 is G, so SF and CF reach the carry and out-of-range flags;
//   flag 3 selects leading zeros on the display.
// - A digit 6..9 or A..F is error 1 and changes no flag; a key that is no digit goes back on
//   the key queue and the flag key has no effect.
// - Each key first keeps a typed number in X (X <- working X). SF and CF record themselves on
//   the tape (the key line, then the digit with the result); F? is recorded by the key loop.
// - F? tests nothing and skips nothing.
#include "programmer/calculator_state.h"
#include "programmer/key_source.h"
#include "shell/shell.h"

namespace programmer {

inline constexpr shell::KeyWord kSetFlagKey = 0x9675;    // g-U
inline constexpr shell::KeyWord kClearFlagKey = 0x9769;  // g-I

int setFlag(shell::Shell& shell, CalculatorState& s, const KeySource& keys);
int clearFlag(shell::Shell& shell, CalculatorState& s, const KeySource& keys);
int testFlag(CalculatorState& s, const KeySource& keys);

}  // namespace programmer
