#pragma once
// The stack moves of the programmer's calculator: the ones the key loop and the programming
// keys make in the register set of the current mode (the integer words of the four bases or
// the float registers), and the integer stack keys ENTER, CLx, x<>y, R down, R up and LstX
// (float mode has its own).
//
// Invariants:
// - The mode-following moves change the register set of the current mode only.
// - Each stack key sets X, so the key loop then copies X into working X.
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
