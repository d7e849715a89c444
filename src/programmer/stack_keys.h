#pragma once
// The stack keys of the programmer's calculator in both register sets: the integer words of
// the four bases and, in float mode, the float registers. ENTER, CLx, x<>y, R down, R up and
// LstX, and the stack moves the key loop and the programming keys share.
//
// Invariants:
// - Each works on the register set of the current mode only; the other set does not change.
// - X is set by each key, so the key loop then copies X into working X.
#include "programmer/calculator_state.h"

namespace programmer {

// X <- working X.
void setXFromWorkingX(CalculatorState& s);
// Working X <- X.
void setWorkingXFromX(CalculatorState& s);
// T <- Z, Z <- Y, Y <- X.
void liftStack(CalculatorState& s);
// LstX <- working X.
void saveLastX(CalculatorState& s);

// ENTER: X <- working X, lift.
int enterNumber(CalculatorState& s);
// CLx: X and working X <- 0.
int clearX(CalculatorState& s);
// x<>y: X <- Y, Y <- working X.
int exchangeXY(CalculatorState& s);
// R down: X <- Y, Y <- Z, Z <- T, T <- working X.
int rollDown(CalculatorState& s);
// R up: X <- T, T <- Z, Z <- Y, Y <- working X.
int rollUp(CalculatorState& s);
// LstX: X <- working X, lift, X <- LstX.
int recallLastX(CalculatorState& s);

}  // namespace programmer
