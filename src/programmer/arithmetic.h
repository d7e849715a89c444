#pragma once
// The arithmetic of the programmer's calculator on fitted words: add, subtract, multiply,
// divide, remainder, change sign, absolute value, integer square root and compare, each with
// its carry (C) and out-of-range (G) rule.
//
// Invariants:
// - Every result is fitted to ws; operands are fitted before use.
// - G is set exactly when the true result of a signed operation does not fit the signed range
//   of the mode (2's: -2^(ws-1)..2^(ws-1)-1, 1's: -(2^(ws-1)-1)..2^(ws-1)-1), and in unsigned
//   mode by the rules stated per operation; C is the unsigned carry or borrow for + and -,
//   the inexact mark for / and the square root.
// - Multiply, divide and remainder work on sign and magnitude; quotients are truncated toward
//   zero and a remainder carries the sign of the dividend, so Y = X * quotient + remainder.
// - In 1's complement negative zero (all ones) is zero for division and below +0 for compare.
//
// The key operations (add ... squareRoot) work on a CalculatorState: they take Y and working X,
// set C and G as stated, and leave the result in both working X and X; the two-operand ones
// drop the stack (Y <- Z, Z <- T, T kept). Saving LstX is the caller's part. Each returns
// kNoError or an error code; on an error nothing changes except as stated.
#include "programmer/calculator_state.h"
#include "programmer/word.h"

namespace programmer {

struct WordResult {
  Word value;
  bool carry;
  bool outOfRange;
};

struct Division {
  Word quotient;
  Word remainder;
  bool inexact;     // the remainder is not zero
  bool outOfRange;  // 2's complement: the most negative word divided by -1
};

struct SquareRoot {
  Word root;     // the floor of the true square root
  bool inexact;  // the argument is not a perfect square
};

// Unsigned: C = G = carry out of bit ws-1. Signed: C = that carry, G = signed overflow; 1's
// complement adds the carry back in (end-around carry).
WordResult addWords(Word y, Word x, WordFormat f);
// Unsigned: C = G = borrow out of bit ws-1. Signed: C = that borrow, G = signed overflow; 1's
// complement subtracts the borrow again (end-around borrow).
WordResult subtractWords(Word y, Word x, WordFormat f);
// C is always clear. G: unsigned when the product reaches 2^ws; 1's complement when it reaches
// 2^(ws-1); 2's complement when the true product does not fit. With G set the result holds the
// low bits (ws bits unsigned, ws-1 bits signed, then negated when the signs differ) with its
// first bit forced to the sign of the true product (0 in unsigned mode).
WordResult multiplyWords(Word y, Word x, WordFormat f);
// x must not be zero (isZero).
Division divideWords(Word y, Word x, WordFormat f);
SquareRoot squareRootWord(Word a);
// +1 when y > x, 0 when equal, -1 when y < x; signed in 1's and 2's complement, with -0 below
// +0 in 1's complement; unsigned in unsigned mode.
int compareWords(Word y, Word x, WordFormat f);

int add(CalculatorState& s);
int subtract(CalculatorState& s);
int multiply(CalculatorState& s);
// Error 0 when working X is zero, before anything changes (C and G are cleared first).
int divide(CalculatorState& s);
// Error 0 when working X is zero, before anything changes (C and G are left as they were).
int remainder(CalculatorState& s);
// Negates working X; sets G in unsigned mode and for the most negative 2's complement word.
int changeSign(CalculatorState& s);
// Negates a negative working X; sets G for the most negative 2's complement word.
int absoluteValue(CalculatorState& s);
// Error 0 for a negative working X. C: not a perfect square; G cleared.
int squareRoot(CalculatorState& s);
// Y against working X, as compareWords; every register and flag stays as it is.
int compare(const CalculatorState& s);

}  // namespace programmer
