#pragma once
// Changing how words are read: the word size (WSIZE) and the complement mode, and fitting the
// stack to the word size at the start of a key cycle.
//
// Invariants:
// - Changing the word size or the complement mode changes no stored bit: the stack is fitted
//   to a new size at the next key cycle (fitStack), which zero-extends or cuts high bits.
#include "programmer/calculator_state.h"

namespace programmer {

// WSIZE: the stack drops (X <- Y, Y <- Z, Z <- T) and the unsigned value of the former working
// X is the new size: 0 means 64, 1..64 is taken as it is, anything larger is error 2 with the
// old size kept (the drop has happened either way).
int setWordSize(CalculatorState& s);

// 1's, 2's, UNSGN: only the mode changes; X <- working X.
int setComplement(CalculatorState& s, Complement complement);

// Key cycle start: X, Y, Z, T and working X fitted to ws.
void fitStack(CalculatorState& s);

}  // namespace programmer
