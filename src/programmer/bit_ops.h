#pragma once
// The bit operations of the programmer's calculator: shifts and rotates (one place, through
// the carry, by a count), left justification, masks, setting and clearing single bits, the
// population count and the logical operations. Integer modes only; float mode ignores their
// keys before they are called.
//
// Invariants:
// - Operands are fitted to ws before use and every result is a fitted word; bit n is the bit
//   of value 2^n, so bit ws-1 is the first digit shown in binary.
// - A result goes into both working X and X. "Drop" is X <- result, Y <- Z, Z <- T, T kept;
//   where no drop is stated Y, Z and T keep their values.
// - Only the shifts and rotates change C (flag 4), to the last bit moved out or round; a count
//   of 0 leaves it as it was. No operation here changes G (flag 5).
// - A count or bit number is the unsigned value of working X. One out of range is error 2,
//   returned before anything changes (stack and C stay as they were).
// - Saving LstX and setting the stack-lift flag are the key loop's part.
#include "programmer/calculator_state.h"

namespace programmer {

// One place; C receives the bit moved out (SL, SR), the bit moved round (RL, RR), or the old
// end bit while the old C comes in (RLC, RRC). ASR copies the old sign bit into bit ws-1 in
// every complement mode (for ws = 1 it is SR).
int shiftLeft(CalculatorState& s);
int shiftRight(CalculatorState& s);
int rotateLeft(CalculatorState& s);
int rotateRight(CalculatorState& s);
int rotateLeftCarry(CalculatorState& s);
int rotateRightCarry(CalculatorState& s);
int arithmeticShiftRight(CalculatorState& s);

// RLn, RRn, RLCn, RRCn: n = working X (0..ws, else error 2); drop, then Y rotated n places.
int rotateLeftN(CalculatorState& s);
int rotateRightN(CalculatorState& s);
int rotateLeftCarryN(CalculatorState& s);
int rotateRightCarryN(CalculatorState& s);

// LJ: Y <- working X shifted left until bit ws-1 is 1 (the old Y is overwritten; Z and T
// stay), X <- the number of places; the zero word gives Y = 0 and X = 0. C is kept.
int leftJustify(CalculatorState& s);

// MaskL, MaskR: n = working X (0..ws, else error 2); X <- n ones at the left or the right.
int maskLeft(CalculatorState& s);
int maskRight(CalculatorState& s);

// SB, CB: n = working X (0..ws-1, else error 2); bit n of Y set or cleared, then drop.
int setBit(CalculatorState& s);
int clearBit(CalculatorState& s);

// B?: tests nothing and skips nothing; X keeps the typed number.
int testBit(CalculatorState& s);

// #B: X <- the number of 1 bits of working X.
int bitCount(CalculatorState& s);

// AND, OR, XOR: Y op working X, then drop. NOT: every bit of working X inverted.
int logicalAnd(CalculatorState& s);
int logicalOr(CalculatorState& s);
int logicalXor(CalculatorState& s);
int logicalNot(CalculatorState& s);

}  // namespace programmer
