#pragma once
// What the key handlers share: the operands as the key loop leaves them (x is EntryX, the
// levels are the stack's) and the handing of a function's result or failure to the state.
//
// Invariants:
// - A refused argument returns Error 0 with nothing changed; a library failure reports a
//   math error through the shell (the stack and EntryX cleared) and returns Error 0.
#include "decimal/decimal_state.h"
#include "scientific/calculator.h"
#include "scientific/math_result.h"

namespace scientific {

inline double& levelOf(Calculator& c, int level) {
  return c.state.core.stack[level];
}
inline double entryX(const Calculator& c) {
  return c.state.core.entryX;
}

// The error code of a failed function, after a library failure has cleared the stack.
int failureCode(Calculator& c, MathFailure failure);

// X <- the result (or the failure's error code).
int setX(Calculator& c, MathResult result);
// X <- the result of a two-number function of Y and x, and the stack drops.
int dropWith(Calculator& c, MathResult result);

}  // namespace scientific
