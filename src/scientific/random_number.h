#pragma once
// The random-number generator of Ran#: a 32-bit linear congruential seed, of which bits 16 to
// 30 give a whole number r from 0 to 32767, shown as a value from 0.1 to 1 with at most five
// significant digits (r divided by the power of ten that brings it to at most 1).
//
// Invariants:
// - The seed starts at 1 when the program is loaded and only Ran# changes it.
// - The value is 0, or in [0.1, 1]; r = 1, 10, 100, 1000, 10000 give 1.
#include <cstdint>

namespace scientific {

struct RandomGenerator {
  uint32_t seed = 1;
};

// Advances the seed and returns the next value.
double nextRandomNumber(RandomGenerator& generator);

}  // namespace scientific
