/*
 * Checks word arithmetic in unsigned, 1's and 2's complement at two levels. The WordSweep tests
 * run the plain word functions over sampled pairs for each word size and mode, and compare them
 * with results worked out here in wider integers. The KeyOperation and Compare tests then run the
 * calculator keys on a prepared state and look at registers, flags and stack. The expected values
 * come from exact signed values and separate sign and magnitude steps, so a change to a rule has
 * to be made both in the code under test and in the helpers here.
 */
#include "programmer/arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>

#include "word_reference.h"

namespace programmer {
namespace {

using reference::Int;
using reference::UInt;

struct Expected {
  uint64_t value;
  bool carry;
  bool outOfRange;
};

// Gives a failing pair its full context, since one assertion in a sweep serves every word size,
// mode and pair of operands.
std::string describe(const char* op, uint64_t y, uint64_t x, int ws, Complement c) {
  char text[128];
  std::snprintf(text, sizeof text, "%s ws=%d %s y=%llX x=%llX", op, ws, reference::modeName(c),
                static_cast<unsigned long long>(y), static_cast<unsigned long long>(x));
  return text;
}

// The cast to unsigned yields the 2's complement bits and the mask cuts them to the word: -3 at 4
// bits becomes 0xD.
uint64_t patternOf(Int v, int ws) {
  return static_cast<uint64_t>(static_cast<UInt>(v)) & reference::mask(ws);
}

// The magnitude of a pattern as sign and magnitude arithmetic sees it (1's -0 has 0).
UInt magnitudeOf(uint64_t p, int ws, Complement c) {
  // The wide type has room for the magnitude of the most negative word: 0x8 at 4 bits in 2's
  // complement gives 8, which the word itself cannot hold as a positive value.
  const Int v = reference::valueOf(p, ws, c);
  return static_cast<UInt>(v < 0 ? -v : v);
}

// Looks at the sign bit and not at the value, so that -0 in 1's complement counts as negative.
// Unsigned patterns never do.
bool negativePattern(uint64_t p, int ws, Complement c) {
  return reference::isSigned(c) && reference::signSet(p, ws);
}

// Builds the 1's complement pattern of a sign and magnitude.
uint64_t onesPattern(bool negative, UInt m, int ws) {
  // A zero magnitude with a negative sign comes out as all ones, 0xFF at 8 bits, which is how -0
  // arises in the expected results.
  const uint64_t p = static_cast<uint64_t>(m);
  return negative ? ~p & reference::mask(ws) : p;
}

// Carry and raw bits come from the unsigned patterns, while the range flag of the signed modes
// comes from the exact signed result. The two are independent: 0xFFFF + 1 in 16-bit 2's complement
// carries but is in range, and 0x7FFF + 1 does the reverse.
Expected expectedAdd(uint64_t y, uint64_t x, int ws, Complement c, bool subtract) {
  const UInt mod = reference::modulus(ws);
  // For a subtraction the carry is a borrow: 0 - 1 at 16 bits sets it, and the raw result wraps to
  // 0xFFFF. The modulus is added before x is taken away because UInt has no negative values.
  const bool carry = subtract ? y < x : UInt{y} + x >= mod;
  const uint64_t raw = static_cast<uint64_t>((subtract ? UInt{y} + mod - x : UInt{y} + x) % mod);
  const Int exact = subtract ? reference::valueOf(y, ws, c) - reference::valueOf(x, ws, c)
                             : reference::valueOf(y, ws, c) + reference::valueOf(x, ws, c);
  switch (c) {
    case Complement::unsignedMode:
      // An unsigned result leaves the range exactly when it carries or borrows, so one value
      // serves both flags.
      return {raw, carry, carry};
    case Complement::twos:
      return {raw, carry, !reference::inRange(exact, ws, c)};
    // The carry is fed back at the low end: 0xFF + 0x01 at 8 bits has raw bits 0x00 and a carry,
    // which gives 0x01, the sum of -0 and 1. A borrow is taken off in the same way: 0x00 - 0x01
    // gives raw 0xFF and then 0xFE, which is -1.
    case Complement::ones: {
      // end-around carry and borrow
      const UInt corrected = subtract ? (UInt{raw} + mod - (carry ? 1 : 0)) % mod
                                      : (UInt{raw} + (carry ? 1 : 0)) % mod;
      return {static_cast<uint64_t>(corrected), carry, !reference::inRange(exact, ws, c)};
    }
  }
  return {};
}

// Multiplies magnitudes and treats the sign separately, because the bits kept on overflow are
// those of the magnitude and not those of the signed product.
Expected expectedMultiply(uint64_t y, uint64_t x, int ws, Complement c) {
  const UInt product = magnitudeOf(y, ws, c) * magnitudeOf(x, ws, c);
  const bool differ = negativePattern(y, ws, c) != negativePattern(x, ws, c);
  const uint64_t sign = uint64_t{1} << (ws - 1);
  if (c == Complement::unsignedMode) {
    // On overflow the top bit of the word is cleared even though unsigned words have no sign: 3 *
    // 15 at 4 bits is 45, the low four bits are 0xD, and the result is 5.
    const bool g = product >= reference::modulus(ws);
    const uint64_t low = static_cast<uint64_t>(product % reference::modulus(ws));
    return {g ? low & ~sign : low, false, g};
  }
  const Int exact = reference::valueOf(y, ws, c) * reference::valueOf(x, ws, c);
  const bool g = !reference::inRange(exact, ws, c);
  if (!g) {
    // In 1's complement the signs of the operands decide even when the product is zero, so 0 times
    // a negative word gives -0.
    return {c == Complement::twos ? patternOf(exact, ws) : onesPattern(differ, product, ws), false,
            false};
  }
  // Out of range, the low ws - 1 bits of the magnitude are kept: 3 * 3 at 4 bits is binary 1001,
  // so 1 remains.
  uint64_t low = static_cast<uint64_t>(product) & reference::mask(ws - 1);
  if (differ) low = reference::negatePattern(low, ws, c);
  // The sign bit is forced because negation alone may not set it: 4 * -4 at 4 bits in 2's
  // complement keeps a magnitude of 0, whose negation is still 0, and the result becomes 0x8.
  return {differ ? low | sign : low & ~sign, false, true};
}

class WordSweep : public ::testing::Test {
 protected:
  // The check must return void, as the ASSERT macros leave it with a plain return. That ends only
  // the current call, so the sweep goes on with the next pair after a failure.
  template <typename Check>
  void forEachPair(Check check) {
    for (int ws : reference::kWordSizes) {
      const auto patterns = reference::samplePatterns(ws);
      for (Complement c : reference::kModes) {
        for (uint64_t y : patterns) {
          for (uint64_t x : patterns) check(y, x, ws, c);
        }
      }
    }
  }
};

TEST_F(WordSweep, AddAndSubtractMatchTrueIntegersWithTheirCarryAndRangeFlags) {
  forEachPair([](uint64_t y, uint64_t x, int ws, Complement c) {
    for (bool sub : {false, true}) {
      const WordFormat f{ws, c};
      const WordResult got = sub ? subtractWords(y, x, f) : addWords(y, x, f);
      const Expected want = expectedAdd(y, x, ws, c, sub);
      const std::string what = describe(sub ? "-" : "+", y, x, ws, c);
      ASSERT_EQ(got.value, want.value) << what;
      ASSERT_EQ(got.carry, want.carry) << what;
      ASSERT_EQ(got.outOfRange, want.outOfRange) << what;
      const Int exact = sub ? reference::valueOf(y, ws, c) - reference::valueOf(x, ws, c)
                            : reference::valueOf(y, ws, c) + reference::valueOf(x, ws, c);
      // Reads the word back as a number as well, which ties the pattern to the exact result and
      // does not rely on the raw bits and end-around steps of expectedAdd.
      if (!want.outOfRange) {
        ASSERT_EQ(reference::valueOf(got.value, ws, c), exact) << what;
      }
    }
  });
}

TEST_F(WordSweep, MultiplyMatchesTrueProductsAndTheOutOfRangeForm) {
  forEachPair([](uint64_t y, uint64_t x, int ws, Complement c) {
    const WordResult got = multiplyWords(y, x, {ws, c});
    const Expected want = expectedMultiply(y, x, ws, c);
    const std::string what = describe("*", y, x, ws, c);
    ASSERT_EQ(got.value, want.value) << what;
    ASSERT_FALSE(got.carry) << what;
    ASSERT_EQ(got.outOfRange, want.outOfRange) << what;
    if (!want.outOfRange) {
      ASSERT_EQ(reference::valueOf(got.value, ws, c),
                reference::valueOf(y, ws, c) * reference::valueOf(x, ws, c))
          << what;
    }
  });
}

TEST_F(WordSweep, DivideTruncatesTowardZeroAndTheRemainderFollowsTheDividend) {
  forEachPair([](uint64_t y, uint64_t x, int ws, Complement c) {
    const Int a = reference::valueOf(y, ws, c), b = reference::valueOf(x, ws, c);
    // This skips -0 as well as 0, since both have the value zero. Division by zero is an error of
    // the keys and is covered by div-4, div-5, rmd-5 and rmd-6.
    if (b == 0) return;
    const Division got = divideWords(y, x, {ws, c});
    const std::string what = describe("/", y, x, ws, c);
    // C++ integer division truncates toward zero and gives the remainder the sign of the dividend,
    // which is the rule under test: -7 / 2 is -3 with remainder -1.
    const Int q = a / b, r = a % b;
    ASSERT_EQ(got.inexact, r != 0) << what;
    // Only the most negative 2's complement word divided by -1 gets here with true: at 4 bits -8 /
    // -1 is 8, which patternOf cuts back to 0x8.
    ASSERT_EQ(got.outOfRange, !reference::inRange(q, ws, c)) << what;
    if (c == Complement::ones) {
      // the signs of zero follow the sign and magnitude rule
      const bool sy = negativePattern(y, ws, c), sx = negativePattern(x, ws, c);
      ASSERT_EQ(got.quotient, onesPattern(sy != sx, static_cast<UInt>(q < 0 ? -q : q), ws)) << what;
      ASSERT_EQ(got.remainder, onesPattern(sy, static_cast<UInt>(r < 0 ? -r : r), ws)) << what;
    } else {
      ASSERT_EQ(got.quotient, patternOf(q, ws)) << what;
      ASSERT_EQ(got.remainder, patternOf(r, ws)) << what;
    }
  });
}

TEST_F(WordSweep, CompareGivesTheTrueOrderWithNegativeZeroBelowZero) {
  forEachPair([](uint64_t y, uint64_t x, int ws, Complement c) {
    const Int a = reference::valueOf(y, ws, c), b = reference::valueOf(x, ws, c);
    int want = a > b ? 1 : (a < b ? -1 : 0);
    // Two different patterns with equal values can only be the two zeros of 1's complement. The
    // one with its sign bit set ranks lower.
    if (want == 0 && c == Complement::ones && y != x) want = reference::signSet(y, ws) ? -1 : 1;
    ASSERT_EQ(compareWords(y, x, {ws, c}), want) << describe("cmp", y, x, ws, c);
  });
}

TEST(SquareRootWord, IsTheFloorOfTheTrueRootWithCarryForNonSquares) {
  std::vector<uint64_t> arguments;
  for (int ws : reference::kWordSizes) {
    for (uint64_t p : reference::samplePatterns(ws)) arguments.push_back(p);
  }
  // Squares and their neighbours are where a rounded floating-point root goes wrong. The largest,
  // 4294967295 squared, is 2^64 - 2^33 + 1, so adding 1 still fits in 64 bits.
  for (uint64_t r : {uint64_t{3}, uint64_t{65535}, uint64_t{65536}, uint64_t{4294967295u}}) {
    arguments.push_back(r * r);
    arguments.push_back(r * r - 1);
    arguments.push_back(r * r + 1);
  }
  for (uint64_t a : arguments) {
    // The floating-point root is only a first guess, which the two loops then correct with exact
    // products. UInt keeps the square of want + 1 from wrapping when want is 4294967295.
    uint64_t want = static_cast<uint64_t>(std::sqrt(static_cast<long double>(a)));
    while (UInt{want} * want > a) --want;
    while (UInt{want + 1} * (want + 1) <= a) ++want;
    const SquareRoot got = squareRootWord(a);
    ASSERT_EQ(got.root, want) << a;
    ASSERT_EQ(got.inexact, UInt{want} * want != a) << a;
  }
}

// One key operation on a state with Y, X (= working X), Z = 3, T = 4 and C, G preset.
struct KeyCase {
  const char* id;
  int (*op)(CalculatorState&);
  int ws;
  Complement mode;
  Word y, x;
  bool presetFlags;  // C and G set before the key
  int error;
  // Not used when error is set; the test then expects the old X.
  Word result;
  bool carry, outOfRange;
  bool drops;
};

constexpr Complement kU = Complement::unsignedMode, k1 = Complement::ones, k2 = Complement::twos;

// The preset flags tell cleared from kept. A failed divide clears both (div-4), while a failed
// remainder or square root leaves them (rmd-5, sqrt-4), and changing the sign of an unsigned 0
// keeps them too (chs-2). In sub-3, 0 - 0x8 at 4 bits borrows, so raw 8 loses 1 and gives 7.
const KeyCase kKeyCases[] = {
    {"add-1", add, 16, k2, 0x7FFF, 0x0001, false, kNoError, 0x8000, false, true, true},
    {"add-2", add, 16, k2, 0xFFFF, 0x0001, false, kNoError, 0x0000, true, false, true},
    {"add-3", add, 16, kU, 0xFFFF, 0x0001, false, kNoError, 0x0000, true, true, true},
    {"add-4", add, 8, k1, 0xFE, 0x01, true, kNoError, 0xFF, false, false, true},
    {"add-5", add, 8, k1, 0xFF, 0x01, false, kNoError, 0x01, true, false, true},
    {"sub-1", subtract, 16, kU, 0x0000, 0x0001, false, kNoError, 0xFFFF, true, true, true},
    {"sub-2", subtract, 8, k1, 0x00, 0x01, false, kNoError, 0xFE, true, false, true},
    {"sub-3 0-(-7) fits", subtract, 4, k1, 0x0, 0x8, false, kNoError, 0x7, true, false, true},
    {"mul-1 2*-4 is -8", multiply, 4, k2, 0x2, 0xC, true, kNoError, 0x8, false, false, true},
    {"mul-2", multiply, 4, k2, 0x3, 0x3, false, kNoError, 0x1, false, true, true},
    {"mul-3", multiply, 4, kU, 0x3, 0xF, false, kNoError, 0x5, false, true, true},
    {"div-1", divide, 16, k2, 7, 2, false, kNoError, 3, true, false, true},
    {"div-2", divide, 16, k2, 0xFFF9, 2, false, kNoError, 0xFFFD, true, false, true},
    {"div-3 min/-1", divide, 16, k2, 0x8000, 0xFFFF, false, kNoError, 0x8000, false, true, true},
    {"div-4 by 0", divide, 16, k2, 7, 0, true, kErrorMath, 0, false, false, false},
    {"div-5 by -0", divide, 16, k1, 7, 0xFFFF, true, kErrorMath, 0xFFFF, false, false, false},
    {"rmd-1 -7 rmd 2", remainder, 16, k2, 0xFFF9, 2, true, kNoError, 0xFFFF, false, false, true},
    {"rmd-2 7 rmd -2", remainder, 16, k2, 7, 0xFFFE, false, kNoError, 1, false, false, true},
    {"rmd-3 -7 rmd -2", remainder, 16, k2, 0xFFF9, 0xFFFE, false, kNoError, 0xFFFF, false, false,
     true},
    {"rmd-4 unsigned", remainder, 16, kU, 0xFFF9, 2, false, kNoError, 1, false, false, true},
    {"rmd-5 by 0", remainder, 16, k2, 7, 0, true, kErrorMath, 0, true, true, false},
    {"rmd-6 by -0", remainder, 8, k1, 7, 0xFF, false, kErrorMath, 0xFF, false, false, false},
    {"chs-1 unsigned", changeSign, 16, kU, 9, 1, false, kNoError, 0xFFFF, false, true, false},
    {"chs-2 keeps C", changeSign, 16, kU, 9, 0, true, kNoError, 0, true, true, false},
    {"chs-3", changeSign, 16, k2, 9, 5, false, kNoError, 0xFFFB, false, false, false},
    {"chs-4 keeps G", changeSign, 16, k2, 9, 5, true, kNoError, 0xFFFB, true, true, false},
    {"chs-5 min", changeSign, 16, k2, 9, 0x8000, false, kNoError, 0x8000, false, true, false},
    {"chs-6 1's", changeSign, 8, k1, 9, 0x00, false, kNoError, 0xFF, false, false, false},
    {"abs-1", absoluteValue, 16, k2, 9, 0xFFF9, false, kNoError, 7, false, false, false},
    {"abs-2 min", absoluteValue, 16, k2, 9, 0x8000, false, kNoError, 0x8000, false, true, false},
    {"abs-3 unsigned", absoluteValue, 16, kU, 9, 0xFFF9, true, kNoError, 0xFFF9, true, true, false},
    {"abs-4 1's", absoluteValue, 8, k1, 9, 0xF8, false, kNoError, 7, false, false, false},
    {"sqrt-1", squareRoot, 16, k2, 9, 0, true, kNoError, 0, false, false, false},
    {"sqrt-2", squareRoot, 16, k2, 9, 15, false, kNoError, 3, true, false, false},
    {"sqrt-3", squareRoot, 16, k2, 9, 16, true, kNoError, 4, false, false, false},
    {"sqrt-4 negative", squareRoot, 16, k2, 9, 0xFFF0, true, kErrorMath, 0xFFF0, true, true, false},
    {"sqrt-5 unsigned", squareRoot, 16, kU, 9, 0xFFFF, false, kNoError, 0xFF, true, false, false},
    {"sqrt-6 2^32", squareRoot, 64, kU, 9, 0x100000000, true, kNoError, 0x10000, false, false,
     false},
    {"sqrt-7 top", squareRoot, 64, kU, 9, ~Word{0}, false, kNoError, 0xFFFFFFFF, true, false,
     false},
};

// GoogleTest finds this overload through argument-dependent lookup and prints the id in place of
// the raw bytes of the struct.
void PrintTo(const KeyCase& k, std::ostream* out) {
  *out << k.id;
}

class KeyOperation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyOperation, SetsResultFlagsAndStack) {
  const KeyCase& k = GetParam();
  CalculatorState s;
  s.ws = k.ws;
  s.complement = k.mode;
  s.y = k.y;
  s.x = s.workingX = k.x;
  s.z = 3;
  s.t = 4;
  s.flags[kCarryFlag] = s.flags[kOutOfRangeFlag] = k.presetFlags;
  // The op returns its error code and changes the state in place, so the checks below apply to
  // failed operations too.
  ASSERT_EQ(k.op(s), k.error);
  const Word x = k.error == kNoError ? k.result : k.x;
  EXPECT_EQ(s.x, x);
  EXPECT_EQ(s.workingX, x);
  // Z and T start with different values to make a drop visible: Y takes the 3, Z takes the 4, and
  // T keeps its 4.
  EXPECT_EQ(s.y, k.drops ? Word{3} : k.y);
  EXPECT_EQ(s.z, k.drops ? Word{4} : Word{3});
  EXPECT_EQ(s.t, Word{4});
  EXPECT_EQ(s.flags[kCarryFlag], k.carry);
  EXPECT_EQ(s.flags[kOutOfRangeFlag], k.outOfRange);
}

std::string caseName(const ::testing::TestParamInfo<KeyCase>& param) {
  std::string name = param.param.id;
  for (char& ch : name) {
    // Test names may hold only letters, digits and underscores, so "div-4 by 0" becomes
    // div_4_by_0. Ids must still differ after this, because the names have to be unique. The cast
    // is needed as isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyOperation, ::testing::ValuesIn(kKeyCases), caseName);

TEST(Compare, PreservesRegistersAndFlags) {
  struct Case {
    const char* id;
    int ws;
    Complement mode;
    Word y, x;
    int want;
  };
  const Case cases[] = {
      {"cmp-1 unsigned", 16, kU, 0x8000, 0x7FFF, 1},
      {"cmp-2 signed", 16, k2, 0x8000, 0x7FFF, -1},
      {"cmp-3 +0 > -0", 16, k1, 0x0000, 0xFFFF, 1},
      {"cmp-4 min below min+1", 16, k2, 0x8000, 0x8001, -1},
      {"cmp-5 equal", 16, k2, 0x1234, 0x1234, 0},
  };
  for (const Case& c : cases) {
    CalculatorState s;
    s.ws = c.ws;
    s.complement = c.mode;
    s.y = c.y;
    s.x = s.workingX = c.x;
    // C is set and G is left clear, so a compare that cleared or set both flags would fail one of
    // the two checks below.
    s.flags[kCarryFlag] = true;
    const CalculatorState before = s;
    EXPECT_EQ(compare(s), c.want) << c.id;
    EXPECT_EQ(s.y, before.y) << c.id;
    EXPECT_EQ(s.workingX, before.workingX) << c.id;
    EXPECT_TRUE(s.flags[kCarryFlag]) << c.id;
    EXPECT_FALSE(s.flags[kOutOfRangeFlag]) << c.id;
  }
}

}  // namespace
}  // namespace programmer
