/*
 * Carries out shifts, rotates, masks, bit changes and logic on words of ws bits held in 64-bit
 * integers. Each one-place move is a small function on a fitted word; moveX applies one to working
 * X, and rotateYBy repeats one on Y. setResult stores a result in X, and drop also closes the
 * stack over Y. Operands are fitted as they are read, so a result needs fitting again only where
 * it could reach past bit ws-1.
 */
#include "programmer/bit_ops.h"

#include <bit>

namespace programmer {
namespace {

bool bitOf(Word w, int n) {
  return ((w >> n) & 1) != 0;
}

Word withBit(Word w, int n, bool one) {
  return one ? w | (Word{1} << n) : w & ~(Word{1} << n);
}

bool& carry(CalculatorState& s) {
  return s.flags[kCarryFlag];
}

void setResult(CalculatorState& s, Word result) {
  s.workingX = result;
  s.x = result;
}

// Y must take Z before Z takes T. The old Y is lost here, so callers work out the result from it
// first.
void drop(CalculatorState& s, Word result) {
  setResult(s, result);
  s.y = s.z;
  s.z = s.t;
}

Word operandX(const CalculatorState& s) {
  return fit(s.workingX, s.ws);
}

Word operandY(const CalculatorState& s) {
  return fit(s.y, s.ws);
}

// The single-place moves on a fitted word; each sets C as its key does.
using Move = Word (*)(Word w, int ws, bool& c);

Word moveLeft(Word w, int ws, bool& c) {
  c = bitOf(w, ws - 1);
  return fit(w << 1, ws);
}

Word moveRight(Word w, int /*ws*/, bool& c) {
  c = bitOf(w, 0);
  return w >> 1;
}

Word moveRotateLeft(Word w, int ws, bool& c) {
  const Word shifted = moveLeft(w, ws, c);
  return withBit(shifted, 0, c);
}

Word moveRotateRight(Word w, int ws, bool& c) {
  const Word shifted = moveRight(w, ws, c);
  return withBit(shifted, ws - 1, c);
}

Word moveRotateLeftCarry(Word w, int ws, bool& c) {
  // Saved first because moveLeft overwrites c. With ws 4 and C clear, 1000 becomes 0000 with C
  // set; the next move brings that 1 back in at bit 0.
  const bool oldCarry = c;
  return withBit(moveLeft(w, ws, c), 0, oldCarry);
}

Word moveRotateRightCarry(Word w, int ws, bool& c) {
  const bool oldCarry = c;
  return withBit(moveRight(w, ws, c), ws - 1, oldCarry);
}

Word moveArithmeticRight(Word w, int ws, bool& c) {
  const Word shifted = moveRight(w, ws, c);
  // After the shift the old sign bit stands at ws-2. With ws 4, 1010 becomes 0101 and then 1101. A
  // one-bit word has no bit ws-2, hence the test of ws.
  return ws > 1 && bitOf(shifted, ws - 2) ? withBit(shifted, ws - 1, true) : shifted;
}

int moveX(CalculatorState& s, Move move) {
  setResult(s, move(operandX(s), s.ws, carry(s)));
  return kNoError;
}

// The count from working X, when it is at most `limit`.
bool countWithin(const CalculatorState& s, Word limit, int& n) {
  const Word count = operandX(s);
  // Compared as an unsigned word before narrowing to int, so FFFFh counts as 65535 even where it
  // is shown as -1. On failure n is left alone.
  if (count > limit) return false;
  n = static_cast<int>(count);
  return true;
}

int rotateYBy(CalculatorState& s, Move rotate) {
  int n = 0;
  if (!countWithin(s, static_cast<Word>(s.ws), n)) return kErrorRange;
  Word w = operandY(s);
  // Rotating 81h left by 2 at ws 8 gives 03h with C set, then 06h with C clear; C keeps the last
  // value.
  for (int i = 0; i < n; ++i) w = rotate(w, s.ws, carry(s));
  drop(s, w);
  return kNoError;
}

int changeBitOfY(CalculatorState& s, bool one) {
  int n = 0;
  if (!countWithin(s, static_cast<Word>(s.ws - 1), n)) return kErrorRange;
  drop(s, withBit(operandY(s), n, one));
  return kNoError;
}

}  // namespace

int shiftLeft(CalculatorState& s) {
  return moveX(s, moveLeft);
}

int shiftRight(CalculatorState& s) {
  return moveX(s, moveRight);
}

int rotateLeft(CalculatorState& s) {
  return moveX(s, moveRotateLeft);
}

int rotateRight(CalculatorState& s) {
  return moveX(s, moveRotateRight);
}

int rotateLeftCarry(CalculatorState& s) {
  return moveX(s, moveRotateLeftCarry);
}

int rotateRightCarry(CalculatorState& s) {
  return moveX(s, moveRotateRightCarry);
}

int arithmeticShiftRight(CalculatorState& s) {
  return moveX(s, moveArithmeticRight);
}

int rotateLeftN(CalculatorState& s) {
  return rotateYBy(s, moveRotateLeft);
}

int rotateRightN(CalculatorState& s) {
  return rotateYBy(s, moveRotateRight);
}

int rotateLeftCarryN(CalculatorState& s) {
  return rotateYBy(s, moveRotateLeftCarry);
}

int rotateRightCarryN(CalculatorState& s) {
  return rotateYBy(s, moveRotateRightCarry);
}

int leftJustify(CalculatorState& s) {
  Word w = operandX(s);
  int places = 0;
  // At ws 8, 05h becomes A0h after 5 places. The bound on places ends the loop for zero, which
  // never gets a top bit.
  for (; places < s.ws && !bitOf(w, s.ws - 1); ++places) w = fit(w << 1, s.ws);
  s.y = w;
  setResult(s, places == s.ws ? 0 : fit(static_cast<Word>(places), s.ws));
  return kNoError;
}

int maskLeft(CalculatorState& s) {
  int n = 0;
  if (!countWithin(s, static_cast<Word>(s.ws), n)) return kErrorRange;
  setResult(s, fit(~wordMask(s.ws - n), s.ws));
  return kNoError;
}

int maskRight(CalculatorState& s) {
  int n = 0;
  if (!countWithin(s, static_cast<Word>(s.ws), n)) return kErrorRange;
  setResult(s, n == 0 ? 0 : wordMask(n));
  return kNoError;
}

int setBit(CalculatorState& s) {
  return changeBitOfY(s, true);
}

int clearBit(CalculatorState& s) {
  return changeBitOfY(s, false);
}

int testBit(CalculatorState& s) {
  // Keeps x and workingX the same word, as the state requires after every key.
  s.x = s.workingX;
  return kNoError;
}

int bitCount(CalculatorState& s) {
  setResult(s, fit(static_cast<Word>(std::popcount(operandX(s))), s.ws));
  return kNoError;
}

int logicalAnd(CalculatorState& s) {
  drop(s, operandY(s) & operandX(s));
  return kNoError;
}

int logicalOr(CalculatorState& s) {
  drop(s, operandY(s) | operandX(s));
  return kNoError;
}

int logicalXor(CalculatorState& s) {
  drop(s, operandY(s) ^ operandX(s));
  return kNoError;
}

int logicalNot(CalculatorState& s) {
  // The inversion also sets the bits above ws, so at ws 8 the result for 0Fh must be cut back to
  // F0h.
  setResult(s, fit(~operandX(s), s.ws));
  return kNoError;
}

}  // namespace programmer
