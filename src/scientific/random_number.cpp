#include "scientific/random_number.h"

namespace scientific {

double nextRandomNumber(RandomGenerator& generator) {
  generator.seed = generator.seed * 214013u + 2531011u;
  const uint32_t r = (generator.seed >> 16) & 0x7FFFu;
  // One division by the power of ten, so the value is the nearest binary64 to r's digits.
  uint32_t scale = 1;
  while (r > scale) scale *= 10;
  return static_cast<double>(r) / static_cast<double>(scale);
}

}  // namespace scientific
