/*
 * Moves values between the stack levels, EntryX and LastX, and turns a non-finite result into a
 * reported math error and 0.
 */
#include "decimal/stack.h"

#include <cmath>

namespace decimal {

void liftStack(DecimalState& s) {
  // Top level first: each value is copied up before its own level is overwritten.
  s.stack[kT] = s.stack[kZ];
  s.stack[kZ] = s.stack[kY];
  s.stack[kY] = s.stack[kX];
}

void dropStack(DecimalState& s) {
  s.stack[kX] = s.stack[kY];
  s.stack[kY] = s.stack[kZ];
  s.stack[kZ] = s.stack[kT];
}

void syncX(DecimalState& s) {
  s.stack[kX] = s.entryX;
}

void saveLastX(DecimalState& s) {
  s.lastX = s.entryX;
}

void clearForMathError(DecimalState& s) {
  for (double& level : s.stack) level = 0;
  s.entryX = 0;
  s.errorCode = kErrorMath;
}

double checkedResult(shell::Shell& shell, double value) {
  if (std::isfinite(value)) return value;
  shell::mathError(shell);
  return 0;
}

}  // namespace decimal
