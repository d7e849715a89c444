#pragma once
// Word values of the programmer's calculator: integers of a settable width ws (1..64 bits),
// packed into a uint64_t, and the sign rules of the three complement modes.
//
// Invariants:
// - A word of size ws is fitted when no bit at or above bit ws is set. Fitting keeps the low
//   ws bits: zero extension when the word grows, loss of the high bits when it shrinks, never
//   sign extension.
// - The unsigned value of a word is the integer itself, whatever the complement mode.
// - A word is negative only in 1's and 2's complement, when bit ws-1 is set. In 1's complement
//   the all-ones word is negative zero (negative, magnitude 0); in 2's complement the most
//   negative word (only bit ws-1 set) is its own negation and its magnitude is 2^(ws-1).
#include <cstdint>

namespace programmer {

using Word = uint64_t;

inline constexpr int kMaxWordSize = 64;

enum class Complement { unsignedMode, ones, twos };

// How the words of one computation are read.
struct WordFormat {
  int ws;
  Complement complement;
};

constexpr Word wordMask(int ws) {
  return ws >= kMaxWordSize ? ~Word{0} : (Word{1} << ws) - 1;
}
constexpr Word signBit(int ws) {
  return Word{1} << (ws - 1);
}
constexpr Word fit(Word value, int ws) {
  return value & wordMask(ws);
}

constexpr bool isNegative(Word w, WordFormat f) {
  switch (f.complement) {
    case Complement::unsignedMode:
      return false;
    case Complement::ones:
    case Complement::twos:
      return (w & signBit(f.ws)) != 0;
  }
  return false;
}

// 1's complement inverts every bit; 2's complement and unsigned mode invert and add one.
constexpr Word negate(Word w, WordFormat f) {
  switch (f.complement) {
    case Complement::ones:
      return fit(~w, f.ws);
    case Complement::unsignedMode:
    case Complement::twos:
      return fit(~w + 1, f.ws);
  }
  return w;
}

// The magnitude of a negative word is its negation read unsigned; other words are their own.
constexpr Word magnitude(Word w, WordFormat f) {
  return isNegative(w, f) ? negate(w, f) : w;
}

// Zero in the current mode: the all-zero word, and in 1's complement also negative zero.
constexpr bool isZero(Word w, WordFormat f) {
  return w == 0 || (f.complement == Complement::ones && w == wordMask(f.ws));
}

// Only in 2's complement: the word whose true negation does not fit.
constexpr bool isMostNegative(Word w, WordFormat f) {
  return f.complement == Complement::twos && w == signBit(f.ws);
}

}  // namespace programmer
