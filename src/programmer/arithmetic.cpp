#include "programmer/arithmetic.h"

#include <bit>

namespace programmer {
namespace {

// The largest magnitude a 1's complement word holds.
constexpr Word onesMaxMagnitude(int ws) {
  return signBit(ws) - 1;
}

// A 1's complement sum of two terms with the given signs and magnitudes leaves the range only
// when both have the same sign and the magnitudes add up beyond the largest one; each
// magnitude is below 2^63, so their sum cannot wrap.
bool onesSumOutOfRange(bool negativeA, Word magnitudeA, bool negativeB, Word magnitudeB, int ws) {
  return negativeA == negativeB && magnitudeA + magnitudeB > onesMaxMagnitude(ws);
}

struct Wide {
  Word high;
  Word low;
};

Wide multiplyWide(Word a, Word b) {
  constexpr Word kHalf = 0xFFFFFFFFu;
  const Word aLow = a & kHalf, aHigh = a >> 32, bLow = b & kHalf, bHigh = b >> 32;
  const Word lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  const Word middle = (lowLow >> 32) + (lowHigh & kHalf) + (highLow & kHalf);
  return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & kHalf)};
}

// p >= 2^n for 0 <= n <= 64.
bool atLeastPowerOfTwo(Wide p, int n) {
  if (p.high != 0) return true;
  return n < kMaxWordSize && (p.low >> n) != 0;
}

Word forceFirstBit(Word w, bool one, int ws) {
  return one ? w | signBit(ws) : w & ~signBit(ws);
}

void setCarryAndOutOfRange(CalculatorState& s, bool carry, bool outOfRange) {
  s.flags[kCarryFlag] = carry;
  s.flags[kOutOfRangeFlag] = outOfRange;
}

// X <- result, Y <- Z, Z <- T, T kept.
void drop(CalculatorState& s, Word result) {
  s.workingX = result;
  s.x = result;
  s.y = s.z;
  s.z = s.t;
}

void setResult(CalculatorState& s, Word result) {
  s.workingX = result;
  s.x = result;
}

int dropWith(CalculatorState& s, WordResult r) {
  setCarryAndOutOfRange(s, r.carry, r.outOfRange);
  drop(s, r.value);
  return kNoError;
}

}  // namespace

WordResult addWords(Word y, Word x, WordFormat f) {
  y = fit(y, f.ws);
  x = fit(x, f.ws);
  const Word sum = y + x;
  const bool carry = f.ws == kMaxWordSize ? sum < y : (sum >> f.ws) != 0;
  const Word raw = fit(sum, f.ws);
  switch (f.complement) {
    case Complement::unsignedMode:
      return {raw, carry, carry};
    case Complement::twos:
      return {raw, carry, ((y ^ raw) & (x ^ raw) & signBit(f.ws)) != 0};
    case Complement::ones:
      return {fit(raw + (carry ? 1 : 0), f.ws), carry,
              onesSumOutOfRange(isNegative(y, f), magnitude(y, f), isNegative(x, f),
                                magnitude(x, f), f.ws)};
  }
  return {raw, carry, carry};
}

WordResult subtractWords(Word y, Word x, WordFormat f) {
  y = fit(y, f.ws);
  x = fit(x, f.ws);
  const bool borrow = y < x;
  const Word raw = fit(y - x, f.ws);
  switch (f.complement) {
    case Complement::unsignedMode:
      return {raw, borrow, borrow};
    case Complement::twos:
      return {raw, borrow, ((y ^ x) & (y ^ raw) & signBit(f.ws)) != 0};
    case Complement::ones:
      // y - x is y + (-x): the terms have the same sign when y and x have different signs.
      return {fit(raw - (borrow ? 1 : 0), f.ws), borrow,
              onesSumOutOfRange(isNegative(y, f), magnitude(y, f), !isNegative(x, f),
                                magnitude(x, f), f.ws)};
  }
  return {raw, borrow, borrow};
}

WordResult multiplyWords(Word y, Word x, WordFormat f) {
  y = fit(y, f.ws);
  x = fit(x, f.ws);
  const bool signsDiffer = isNegative(y, f) != isNegative(x, f);
  const Wide product = multiplyWide(magnitude(y, f), magnitude(x, f));
  if (f.complement == Complement::unsignedMode) {
    const bool outOfRange = atLeastPowerOfTwo(product, f.ws);
    const Word low = fit(product.low, f.ws);
    return {outOfRange ? forceFirstBit(low, false, f.ws) : low, false, outOfRange};
  }
  bool outOfRange = atLeastPowerOfTwo(product, f.ws - 1);
  // In 2's complement a product of exactly -2^(ws-1) is the most negative word and fits.
  if (f.complement == Complement::twos && signsDiffer && product.high == 0 &&
      product.low == signBit(f.ws)) {
    outOfRange = false;
  }
  Word result = outOfRange ? product.low & wordMask(f.ws - 1) : product.low;
  if (signsDiffer) result = negate(result, f);
  if (outOfRange) result = forceFirstBit(result, signsDiffer, f.ws);
  return {result, false, outOfRange};
}

Division divideWords(Word y, Word x, WordFormat f) {
  y = fit(y, f.ws);
  x = fit(x, f.ws);
  const bool negativeY = isNegative(y, f);
  const bool signsDiffer = negativeY != isNegative(x, f);
  const Word dividend = magnitude(y, f), divisor = magnitude(x, f);
  const Word quotient = dividend / divisor, rest = dividend % divisor;
  return {signsDiffer ? negate(quotient, f) : quotient, negativeY ? negate(rest, f) : rest,
          rest != 0, f.complement == Complement::twos && !signsDiffer && quotient == signBit(f.ws)};
}

SquareRoot squareRootWord(Word a) {
  if (a == 0) return {0, false};
  // Start at a power of two not below the root: from there the integer Newton step decreases
  // until it reaches the floor of the root, and stops decreasing there.
  Word root = Word{1} << ((std::bit_width(a) + 1) / 2);
  for (;;) {
    const Word next = (root + a / root) / 2;
    if (next >= root) break;
    root = next;
  }
  return {root, root * root != a};
}

int compareWords(Word y, Word x, WordFormat f) {
  y = fit(y, f.ws);
  x = fit(x, f.ws);
  const bool negativeY = isNegative(y, f), negativeX = isNegative(x, f);
  if (negativeY != negativeX) return negativeX ? 1 : -1;
  const Word magnitudeY = magnitude(y, f), magnitudeX = magnitude(x, f);
  if (magnitudeY == magnitudeX) return 0;
  // Among negative words the larger magnitude is the smaller value.
  return (magnitudeY > magnitudeX) != negativeY ? 1 : -1;
}

int add(CalculatorState& s) {
  return dropWith(s, addWords(s.y, s.workingX, wordFormat(s)));
}

int subtract(CalculatorState& s) {
  return dropWith(s, subtractWords(s.y, s.workingX, wordFormat(s)));
}

int multiply(CalculatorState& s) {
  return dropWith(s, multiplyWords(s.y, s.workingX, wordFormat(s)));
}

int divide(CalculatorState& s) {
  setCarryAndOutOfRange(s, false, false);
  if (isZero(fit(s.workingX, s.ws), wordFormat(s))) return kErrorMath;
  const Division d = divideWords(s.y, s.workingX, wordFormat(s));
  setCarryAndOutOfRange(s, d.inexact, d.outOfRange);
  drop(s, d.quotient);
  return kNoError;
}

int remainder(CalculatorState& s) {
  if (isZero(fit(s.workingX, s.ws), wordFormat(s))) return kErrorMath;
  setCarryAndOutOfRange(s, false, false);
  drop(s, divideWords(s.y, s.workingX, wordFormat(s)).remainder);
  return kNoError;
}

int changeSign(CalculatorState& s) {
  const WordFormat f = wordFormat(s);
  const Word w = fit(s.workingX, s.ws);
  if (f.complement == Complement::unsignedMode || isMostNegative(w, f)) {
    s.flags[kOutOfRangeFlag] = true;
  }
  setResult(s, negate(w, f));
  return kNoError;
}

int absoluteValue(CalculatorState& s) {
  const WordFormat f = wordFormat(s);
  const Word w = fit(s.workingX, s.ws);
  if (isMostNegative(w, f)) s.flags[kOutOfRangeFlag] = true;
  setResult(s, magnitude(w, f));
  return kNoError;
}

int squareRoot(CalculatorState& s) {
  const Word w = fit(s.workingX, s.ws);
  if (isNegative(w, wordFormat(s))) return kErrorMath;
  const SquareRoot r = squareRootWord(w);
  setCarryAndOutOfRange(s, r.inexact, false);
  setResult(s, r.root);
  return kNoError;
}

int compare(const CalculatorState& s) {
  return compareWords(s.y, s.workingX, wordFormat(s));
}

}  // namespace programmer
