#pragma once
// The keys of the scientific functions: trigonometry in the angle mode, HYP and HYP-1 with
// the key that follows them, polar and rectangular conversion, the angle and time
// conversions, FRAC and INT, Py,x and Cy,x, and Ran#.
//
// Invariants:
// - x is EntryX, Y the stack's Y; results go to X (and Y for ->R and ->P).
// - HYP and HYP-1 read one more key: SIN, COS or TAN selects the function; any other key is
//   handed back to run next, with the number just keyed kept in X.
// - Ran# lifts the stack as pi does, so X is not lost.
#include "scientific/calculator.h"

namespace scientific {

int trigonometricKey(Calculator& c, int function);         // TrigFunction
int inverseTrigonometricKey(Calculator& c, int function);  // TrigFunction
int hyperbolicKey(Calculator& c, int inverse);             // 0 HYP, 1 HYP-1
int toRectangularKey(Calculator& c, int);
int toPolarKey(Calculator& c, int);
int toRadiansKey(Calculator& c, int);
int toDegreesKey(Calculator& c, int);
int toHoursMinutesSecondsKey(Calculator& c, int);
int toHoursKey(Calculator& c, int);
int fractionalPartKey(Calculator& c, int);
int integerPartKey(Calculator& c, int);
int permutationsKey(Calculator& c, int combinations);  // 0 Py,x, 1 Cy,x
int randomNumberKey(Calculator& c, int);

}  // namespace scientific
