/*
 * Checks the two readers that turn decimal text into a double: readDecimal for entry text with an
 * E exponent, readShownNumber for display text whose exponent has just its sign. Each returns
 * whether the text is a number and writes the value through a reference. Tables fix the accepted
 * forms, and random bit patterns check that reading is exact.
 */
#include "decimal/decimal_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace decimal {
namespace {

struct TextCase {
  const char* text;
  bool ok;
  double value;
};

TEST(ReadDecimal, TheEntryForms) {
  const TextCase cases[] = {
      {"12.5E-3", true, 0.0125},
      {"1E+", true, 1},
      {"1E", true, 1},
      {"E+", true, 0},
      {".", true, 0},
      {"", true, 0},
      {"-", true, 0},
      {"-.5E+2", true, -50},
      {"1.E05", true, 1e5},
      {"0.000001", true, 1e-6},
      {"1e-99", true, 1e-99},
      {"12345678901E99", true, 1.2345678901e109},
      {"1..2", false, 0},
      {"1E5x", false, 0},
      {"abc", false, 0},
      {" 1", false, 0},
      {"+1", false, 0},
      {"1E-+2", false, 0},
  };
  for (const TextCase& c : cases) {
    // The start value 42 shows whether a refused text leaves the caller's variable alone: after
    // "1..2" it must still be 42.
    double value = 42;
    EXPECT_EQ(readDecimal(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 42) << c.text;
  }
}

TEST(ReadDecimal, ShortestTextReadsBackToTheSameBinary64) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    double x = std::bit_cast<double>(random());
    if (!std::isfinite(x)) continue;
    char text[40];
    // to_chars writes no terminator, so one byte is kept back for the zero that ends the C string.
    const auto end = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::scientific);
    *end.ptr = '\0';
    double back = 0;
    ASSERT_TRUE(readDecimal(text, back)) << text;
    // The bits are compared because 0.0 == -0.0 would hide a lost sign.
    ASSERT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(x)) << text;
  }
}

TEST(ReadDecimal, BeyondTheRangeIsNoNumber) {
  double value = 3;
  EXPECT_FALSE(readDecimal("1E999", value));
  EXPECT_EQ(value, 3);
}

// What the display shows reads back as the number: the sign's blank, "+" and "-" exponents.
TEST(ReadShownNumber, DisplayTextsReadBackAsTheirNumbers) {
  const struct {
    const char* shown;
    double value;
  } cases[] = {
      {" 1.2346-05", 1.2346e-05}, {"-3.14", -3.14}, {" 6.0200+23", 6.02e23},
      {"-1.5-03", -1.5e-03},      {" 0.00", 0},
  };
  for (const auto& c : cases) {
    double value = -99;
    EXPECT_TRUE(readShownNumber(c.shown, value)) << c.shown;
    EXPECT_DOUBLE_EQ(value, c.value) << c.shown;
  }
}

}  // namespace
}  // namespace decimal
