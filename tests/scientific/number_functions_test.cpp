// Frac and Int, the permutations and combinations, and the random numbers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "scientific/number_parts.h"
#include "scientific/permutations.h"
#include "scientific/random_number.h"

namespace scientific {
namespace {

TEST(NumberParts, KeepTheSign) {
  const struct {
    double x, frac, whole;
  } cases[] = {{2.75, 0.75, 2}, {-2.75, -0.75, -2}, {0.5, 0.5, 0}, {-7, 0, -7}, {1e300, 0, 1e300}};
  // The comparison treats 0 and -0 as equal, so the sign of a zero part is left open, as for the
  // fraction of -7.
  for (const auto& c : cases) {
    EXPECT_EQ(fractionalPart(c.x), c.frac) << c.x;
    EXPECT_EQ(integerPart(c.x), c.whole) << c.x;
  }
}

// Pascal's triangle in 64-bit integers: the reference for combinations, and with k! for
// permutations.
std::vector<std::vector<uint64_t>> pascal(int rows) {
  std::vector<std::vector<uint64_t>> c(rows + 1);
  for (int n = 0; n <= rows; ++n) {
    // Filling the row with ones sets both edges, so the loop needs only the inner entries. Row 60
    // peaks near 1.2e17, which fits in 64 bits.
    c[n].assign(n + 1, 1);
    for (int k = 1; k < n; ++k) c[n][k] = c[n - 1][k - 1] + c[n - 1][k];
  }
  return c;
}

TEST(Permutations, ExactWhileTheResultFitsTheIntegersOfBinary64) {
  // Below 2^53 each integer has an exact double, so the results can be compared with ASSERT_EQ
  // instead of a tolerance.
  constexpr uint64_t kExactLimit = uint64_t{1} << 53;
  const auto c = pascal(60);
  for (int n = 0; n <= 60; ++n) {
    uint64_t p = 1;  // n (n-1) ... (n-k+1)
    for (int k = 0; k <= n; ++k) {
      // Once past the limit p is frozen, which keeps the product from overflowing and the
      // comparison below switched off for the rest of the row.
      if (k > 0) p = p > kExactLimit ? p : p * static_cast<uint64_t>(n - k + 1);
      if (c[n][k] < kExactLimit) {
        ASSERT_EQ(combinations(n, k).value, static_cast<double>(c[n][k])) << n << " C " << k;
      }
      if (p < kExactLimit) {
        ASSERT_EQ(permutations(n, k).value, static_cast<double>(p)) << n << " P " << k;
      }
    }
  }
  EXPECT_EQ(permutations(100, 1).value, 100);
  EXPECT_EQ(permutations(5, 2).value, 20);
  EXPECT_EQ(combinations(5, 2).value, 10);
}

TEST(Permutations, BeyondTheDisplayRangeAndRefusedArguments) {
  EXPECT_EQ(permutations(1000, 500).value, kBeyondDisplay);
  EXPECT_EQ(combinations(1000, 500).value, kBeyondDisplay);
  EXPECT_EQ(combinations(1e15, 1e14).value, kBeyondDisplay);  // stops early
  EXPECT_NEAR(combinations(1000, 3).value, 1000.0 * 999 * 998 / 6, 1e-3);
  // In turn: k above n, a fractional k, a fractional n, a negative k, and both negative.
  const struct { double n, k; } refusedCases[] = {{2, 5}, {5, 2.5}, {5.5, 2}, {5, -1}, {-1, -1}};
  for (const auto& r : refusedCases) {
    EXPECT_EQ(permutations(r.n, r.k).failure, MathFailure::refused) << r.n << " " << r.k;
    EXPECT_EQ(combinations(r.n, r.k).failure, MathFailure::refused) << r.n << " " << r.k;
  }
}

int significantDigits(double v) {
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
  int digits = 0;
  for (const char* p = text; p < end.ptr && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
  return digits;
}

TEST(RandomNumber, FirstValuesFromAFreshLoad) {
  RandomGenerator g;
  // From seed 1 the first step gives 214013 + 2531011 = 2745024; divided by 65536 that is 41,
  // shown as 0.41.
  EXPECT_EQ(nextRandomNumber(g), 0.41);
  EXPECT_EQ(nextRandomNumber(g), 0.18467);
}

// The values against the seed sequence worked out here: r from bits 16-30, shown as r over
// the power of ten that brings it to at most 1.
TEST(RandomNumber, ValueRuleOverManyDraws) {
  RandomGenerator g;
  uint32_t seed = 1;
  int ones = 0;
  for (int i = 0; i < 200000; ++i) {
    seed = static_cast<uint32_t>((uint64_t{seed} * 214013 + 2531011) % (uint64_t{1} << 32));
    const uint32_t r = (seed / 65536) % 32768;
    const double v = nextRandomNumber(g);
    ASSERT_EQ(g.seed, seed);
    // These are the only draws shown as exactly 1, since a power of ten is its own scale; 11
    // already gives 0.11.
    const bool powerOfTen = r == 1 || r == 10 || r == 100 || r == 1000 || r == 10000;
    ASSERT_EQ(v == 1, powerOfTen) << r;
    ones += powerOfTen;
    // Zero has to leave the loop here, because it is below the 0.1 bound and has no logarithm for
    // the scale.
    if (r == 0) {
      ASSERT_EQ(v, 0);
      continue;
    }
    ASSERT_GE(v, 0.1) << r;
    ASSERT_LE(v, 1) << r;
    ASSERT_LE(significantDigits(v), 5) << r;
    // For r = 18467 the logarithm is about 4.27, rounded up to 5, so the scale is 100000 and the
    // value 0.18467.
    const double scale = std::pow(10, std::ceil(std::log10(r)));
    ASSERT_EQ(v, powerOfTen ? 1 : r / scale) << r;
  }
  // Makes sure the draws really included a power of ten, so that the special case was exercised.
  EXPECT_GT(ones, 0);
}

}  // namespace
}  // namespace scientific
