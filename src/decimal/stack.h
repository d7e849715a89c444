#pragma once
// The stack primitives both decimal calculators build their keys from, and the error
// convention for results the function library could not give.
//
// Invariants:
// - liftStack and dropStack move levels only; X is unchanged by liftStack, T by dropStack.
// - After clearForMathError the four levels and EntryX are 0 and the error code is kErrorMath.
// - checkedResult hands on every finite value unchanged; a NaN or an infinity is a failure.
#include "decimal/decimal_state.h"
#include "shell/shell.h"

namespace decimal {

void liftStack(DecimalState& s);  // T <- Z, Z <- Y, Y <- X
void dropStack(DecimalState& s);  // X <- Y, Y <- Z, Z <- T
void syncX(DecimalState& s);      // X <- EntryX
void saveLastX(DecimalState& s);  // LastX <- EntryX

// What a calculator's shell::CalculatorHooks::onMathError does to the shared state: the
// failed function's result is 0, the stack and EntryX are cleared and Error 0 is pending.
void clearForMathError(DecimalState& s);

// The result of a library function (or of arithmetic that left the binary64 range): a
// finite value comes back as it is; otherwise shell::mathError reports the failure (the
// calculator's onMathError then calls clearForMathError) and 0 comes back.
double checkedResult(shell::Shell& shell, double value);

}  // namespace decimal
