#pragma once
// An independent model of word values for the tests: patterns read as true integers in
// 128-bit arithmetic, so the engine's packed 64-bit code is checked against plain
// mathematics rather than against itself.
#include <cstdint>
#include <string>
#include <vector>

#include "programmer/word.h"

namespace programmer::reference {

__extension__ typedef __int128 Int;
__extension__ typedef unsigned __int128 UInt;

inline UInt modulus(int ws) {
  return UInt{1} << ws;
}
inline uint64_t mask(int ws) {
  return static_cast<uint64_t>(modulus(ws) - 1);
}
inline bool signSet(uint64_t p, int ws) {
  return ((p >> (ws - 1)) & 1) != 0;
}
inline bool isSigned(Complement c) {
  return c != Complement::unsignedMode;
}

// The integer a pattern stands for (negative zero of 1's complement reads as 0).
inline Int valueOf(uint64_t p, int ws, Complement c) {
  p &= mask(ws);
  if (!isSigned(c) || !signSet(p, ws)) return static_cast<Int>(p);
  if (c == Complement::twos) return static_cast<Int>(p) - static_cast<Int>(modulus(ws));
  return -static_cast<Int>(modulus(ws) - 1 - p);
}

inline Int minValue(int ws, Complement c) {
  switch (c) {
    case Complement::unsignedMode:
      return 0;
    case Complement::twos:
      return -static_cast<Int>(modulus(ws - 1));
    case Complement::ones:
      return -(static_cast<Int>(modulus(ws - 1)) - 1);
  }
  return 0;
}

inline Int maxValue(int ws, Complement c) {
  return isSigned(c) ? static_cast<Int>(modulus(ws - 1)) - 1 : static_cast<Int>(modulus(ws)) - 1;
}

inline bool inRange(Int v, int ws, Complement c) {
  return v >= minValue(ws, c) && v <= maxValue(ws, c);
}

inline uint64_t negatePattern(uint64_t p, int ws, Complement c) {
  p &= mask(ws);
  if (c == Complement::ones) return ~p & mask(ws);
  return static_cast<uint64_t>((modulus(ws) - p) % modulus(ws));
}

inline std::string toString(Int v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  UInt u = negative ? static_cast<UInt>(-v) : static_cast<UInt>(v);
  std::string digits;
  for (; u != 0; u /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
  return negative ? "-" + digits : digits;
}

inline const char* modeName(Complement c) {
  switch (c) {
    case Complement::unsignedMode:
      return "unsigned";
    case Complement::ones:
      return "1's";
    case Complement::twos:
      return "2's";
  }
  return "?";
}

inline constexpr int kWordSizes[] = {1, 4, 8, 12, 16, 63, 64};
inline constexpr Complement kModes[] = {Complement::unsignedMode, Complement::ones,
                                        Complement::twos};

// Patterns worth trying at one word size: the ends of every range, the words around the sign
// bit, small numbers, and a few spread by a fixed pseudo-random sequence.
inline std::vector<uint64_t> samplePatterns(int ws) {
  const uint64_t m = mask(ws);
  const uint64_t sign = uint64_t{1} << (ws - 1);
  std::vector<uint64_t> out = {0, 1, 2, 3, 7, m, m - 1, m - 2, sign, sign - 1, sign + 1, sign + 2};
  uint64_t state = 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(ws);
  for (int i = 0; i < 8; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    out.push_back((state >> (i % 7)) & m);
  }
  for (uint64_t& p : out) p &= m;
  return out;
}

}  // namespace programmer::reference
