#include "scientific/scientific_notation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace scientific {
namespace {

struct NotationCase {
  const char* id;
  double x;
  Notation notation;
  int digits;
  const char* text;
};

TEST(ScientificNotation, Texts) {
  const Notation sci = Notation::scientific, eng = Notation::engineering;
  const NotationCase cases[] = {
      {"sci-1", 12345.678, sci, 4, " 1.2346+04"},
      {"sci-2", 0, sci, 4, " 0.0000+00"},
      {"sci-3", -0.0123456789, sci, 9, "-1.234567890-02"},  // rounded once
      {"sci-4", 9.99999, sci, 2, " 1.00+01"},               // carry renormalised
      {"sci-5", 2.345, sci, 2, " 2.35+00"},                 // half away, on the digits
      {"sci-6", 12345, sci, 0, " 1.+04"},
      {"sci-7", 5, sci, 9, " 5.000000000+00"},
      {"sci-8", 9.9999999999e99, sci, 9, " 9.999999999+99"},  // capped at exponent 99
      {"sci-9", 1e300, sci, 2, " 9.99+99"},                   // clamped, then capped
      {"sci-10", -1e-200, sci, 3, " 0.000+00"},               // below the display range
      {"sci-11", 1.5e-98, sci, 1, " 1.5-98"},
      {"sci-12", 9.96e-10, sci, 1, " 1.0-09"},
      {"eng-1", 12345.678, eng, 2, " 12.35+03"},
      {"eng-2", 0.000123, eng, 2, " 123.00-06"},
      {"eng-3", 999.999, eng, 2, " 1.00+03"},  // carry into the next group
      {"eng-4", 99999.6, eng, 0, " 100.+03"},
      {"eng-5", -1, eng, 3, "-1.000+00"},
      {"eng-6", 0.01, eng, 1, " 10.0-03"},
      {"eng-7", 9.9999999999e99, eng, 2, " 9.99+99"},
      {"eng-8", 4.2e98, eng, 2, " 420.00+96"},
      {"eng-9", 0, eng, 0, " 0.+00"},
  };
  for (const NotationCase& c : cases) {
    EXPECT_STREQ(scientificNotationText(c.x, c.notation, c.digits).text, c.text) << c.id;
  }
}

// The C library's "%.*e" rounds the exact binary value; for numbers with 17 significant
// digits that is the same digit as rounding their shortest form, away from exact ties.
std::string libraryScientific(double x, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits, x);
  std::string s(buffer);
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  std::string mantissa = s.substr(0, e);
  if (mantissa[0] != '-') mantissa = " " + mantissa;
  if (digits == 0) mantissa += ".";
  char field[16];
  std::snprintf(field, sizeof field, "%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mantissa + field;
}

TEST(ScientificNotation, SciAgreesWithTheCLibrary) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-98, 98), digits(0, 9), sign(0, 1);
  for (int i = 0; i < 20000; ++i) {
    const double x = (sign(random) ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
    const int d = digits(random);
    ASSERT_EQ(scientificNotationText(x, Notation::scientific, d).text, libraryScientific(x, d))
        << x << " SCI " << d;
  }
}

}  // namespace
}  // namespace scientific
