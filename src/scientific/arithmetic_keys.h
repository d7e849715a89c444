#pragma once
// The arithmetic keys and the functions of x that the library computes: + - * / y^x, the
// percentages, the roots, powers, exponentials and logarithms, 1/x, ABS, RND and x!.
//
// Invariants:
// - x is EntryX; two-number keys take Y as their other operand and drop the stack.
// - Division and 1/x refuse |x| < 1e-100 with the stack as it was (Error 0); a result the
//   library cannot give (a root of a negative number, a logarithm of 0, an overflow, a sum
//   beyond the binary64 range) is a math error.
#include "scientific/calculator.h"

namespace scientific {

enum class Arithmetic { add, subtract, multiply, divide, power };
enum class OneNumberFunction { root, exponential, naturalLog, commonLog, tenPower, square };

int arithmeticKey(Calculator& c, int operation);  // Arithmetic
int percentKey(Calculator& c, int);
int deltaPercentKey(Calculator& c, int);
int oneNumberKey(Calculator& c, int function);  // OneNumberFunction
int reciprocalKey(Calculator& c, int);
int absKey(Calculator& c, int);
int roundKey(Calculator& c, int);
int factorialKey(Calculator& c, int);

}  // namespace scientific
