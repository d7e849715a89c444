/*
 * Moves values through the four-level stack of the current mode. Working X is the spare copy of X:
 * the exchange and roll keys overwrite X first and then place the old value from working X, so
 * both must agree once a key is done.
 */
#include "programmer/stack_keys.h"

#include "programmer/float_mode.h"

namespace programmer {
namespace {

void lift(CalculatorState& s) {
  // Copying starts at the top; the other way round X would fill every level.
  s.t = s.z;
  s.z = s.y;
  s.y = s.x;
}

}  // namespace

void setXFromWorkingX(CalculatorState& s) {
  if (s.floatMode) {
    s.floats.x = s.floats.workingX;
  } else {
    s.x = s.workingX;
  }
}

void setWorkingXFromX(CalculatorState& s) {
  if (s.floatMode) {
    s.floats.workingX = s.floats.x;
  } else {
    s.workingX = s.x;
  }
}

void liftStack(CalculatorState& s) {
  if (s.floatMode) {
    liftFloatStack(s);
  } else {
    lift(s);
  }
}

void saveLastX(CalculatorState& s) {
  if (s.floatMode) {
    s.floats.lstX = s.floats.workingX;
  } else {
    s.lstX = s.workingX;
  }
}

int enterNumber(CalculatorState& s) {
  s.x = s.workingX;
  lift(s);
  return kNoError;
}

int clearX(CalculatorState& s) {
  s.x = 0;
  s.workingX = 0;
  return kNoError;
}

int exchangeXY(CalculatorState& s) {
  s.x = s.y;
  s.y = s.workingX;
  return kNoError;
}

int rollDown(CalculatorState& s) {
  s.x = s.y;
  s.y = s.z;
  s.z = s.t;
  // X, Y, Z, T of 1, 2, 3, 4 become 2, 3, 4, 1.
  s.t = s.workingX;
  return kNoError;
}

int rollUp(CalculatorState& s) {
  s.x = s.t;
  s.t = s.z;
  s.z = s.y;
  s.y = s.workingX;
  return kNoError;
}

int recallLastX(CalculatorState& s) {
  s.x = s.workingX;
  lift(s);
  s.x = s.lstX;
  return kNoError;
}

}  // namespace programmer
