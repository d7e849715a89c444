#pragma once
// Float mode of the programmer's calculator: FLOAT n, float number entry (digits, ".", EEx,
// ChS, BSP), the float versions of the keys that accept float mode, the float display and
// what a session start does with a float entry left open.
//
// Invariants:
// - Only s.floats changes here, apart from the mode switch of FLOAT (floatMode) and the
//   typed integer number FLOAT keeps in X; entering or leaving float mode converts nothing.
//   Leaving is the base keys' work (setBase), which brings back the saved complement mode
//   kept in s.complement.
// - A key result goes into both float working X and float X; "drop" is X <- result,
//   Y <- Z, Z <- T, T kept; "lift" is T <- Z, Z <- Y, Y <- X.
// - An operation that returns an error has changed nothing, except the square root of a
//   negative number, which reports through shell::mathError (the calculator's onMathError
//   then clears the float stack with floatMathError).
// - Saving float LstX and setting the stack-lift flag are the key loop's part.
#include "programmer/calculator_state.h"
#include "programmer/entry.h"
#include "programmer/key_source.h"
#include "shell/shell.h"

namespace programmer {

inline constexpr shell::KeyWord kPointKey = 0x342E;  // the . key
inline constexpr shell::KeyWord kEExKey = 0x742E;    // f-.
inline constexpr shell::KeyWord kFloatKey = 0x7062;  // f-B

// Float X on the display line: formatFixed (which clamps float X in place) with D decimals in
// the program's field width, then showNumberText. Nothing in program-entry mode.
void showFloatX(shell::Shell& shell, CalculatorState& s);

// FLOAT: records itself on the tape, reads a key; a digit 0-9 sets the decimals, enters float
// mode (the complement mode stays saved in s.complement) and shows float X; any other key goes
// back on the key queue and nothing changes.
int selectFloat(shell::Shell& shell, CalculatorState& s, const KeySource& keys);

// The float entry: reads keys until one valid in float mode ends it. While typing, float
// working X holds the typed value and the display shows the typed text; ending with nothing
// typed gives digits-entered false and float working X = float X. ChS with nothing typed
// negates float working X and ends the entry at once.
EntryResult readFloatEntry(shell::Shell& shell, CalculatorState& s, const KeySource& keys);
// The typed text as shown (without the blank of a positive sign), for the tape.
const char* floatEntryText(const CalculatorState& s);

// The key loop's lift for a number typed while the stack-lift flag is set.
void liftFloatStack(CalculatorState& s);

// + - x /: Y op working X, then drop. Division by 0.0 is error 0 with nothing changed.
int floatAdd(CalculatorState& s);
int floatSubtract(CalculatorState& s);
int floatMultiply(CalculatorState& s);
int floatDivide(CalculatorState& s);
// Error 0 with nothing changed for a negative number.
int floatSquareRoot(CalculatorState& s);
// 1/x; error 0 with nothing changed for 0.0.
int floatReciprocal(CalculatorState& s);
// ChS after the entry negated float working X: X takes it over.
int floatChangeSign(CalculatorState& s);
int floatEnter(CalculatorState& s);     // X <- working X, lift
int floatClearX(CalculatorState& s);    // X and working X <- 0
int floatSwapXY(CalculatorState& s);    // X <- Y, Y <- working X
int floatRollDown(CalculatorState& s);  // X <- Y, Y <- Z, Z <- T, T <- working X
int floatRollUp(CalculatorState& s);    // X <- T, T <- Z, Z <- Y, Y <- working X
int floatLastX(CalculatorState& s);     // X <- working X, lift, X <- LstX

// The register float I designates for (i): error 3 when I is not a whole number; no register
// (nullptr, no error) when I is outside 0..15.
struct FloatRegisterRef {
  int error;
  double* reg;
};
FloatRegisterRef floatIndirectRegister(CalculatorState& s);
// x<->(I): X <- I, I <- working X. x<->(i): X and the register I designates exchange.
int floatExchangeIndex(CalculatorState& s);
int floatExchangeIndirect(CalculatorState& s);
// DSZ, ISZ: I <- I - 1.0 or I + 1.0; true (skip the next step) when I is then 0.0.
bool floatDecrementIndex(CalculatorState& s);
bool floatIncrementIndex(CalculatorState& s);
// +1 when y > x, 0 when equal, -1 when y < x (the conditional tests).
int compareFloats(double y, double x);

// The float part of mathError: float X, Y, Z, T and working X become 0.
void floatMathError(CalculatorState& s);

// Session start: a float entry the last session was left in is discarded (float X and float
// working X become 0); the integer words stay as they are.
void discardUnfinishedFloatEntry(CalculatorState& s);

}  // namespace programmer
