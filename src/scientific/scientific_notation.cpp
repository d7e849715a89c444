/*
 * Turns a double into display text in stages: the magnitude is brought into the display range,
 * split into decimal digits and an exponent, rounded to the digits the notation shows, and written
 * out character by character. Rounding works on decimal digits, so a carry appears as a changed
 * exponent, and the split between integer digits and decimals is then chosen again.
 */
#include "scientific/scientific_notation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace scientific {
namespace {

constexpr double kLargestShown = 9.9999999999e99;
constexpr double kOverflowFrom = 9.999999999e99;
constexpr double kUnderflowBelow = 9.999999999e-99;
constexpr int kLargestExponent = 99;
constexpr int kMostDigits = 32;  // shown mantissa digits: at most 3 + 9

// NaN becomes 0 and infinity becomes kLargestShown, so shortestDigits gets only finite, nonzero
// values and need not handle the texts nan and inf.
double displayMagnitude(double x) {
  const double magnitude = std::fabs(x);
  if (std::isnan(magnitude) || magnitude < kUnderflowBelow) return 0;
  return magnitude > kOverflowFrom ? kLargestShown : magnitude;
}

// d1 d2 ... dn x 10^exponent with d1 the first digit before the point.
struct Significand {
  char digit[kMostDigits] = {};
  int count = 0;
  int exponent = 0;

  char at(int i) const { return i < count ? digit[i] : '0'; }
};

Significand shortestDigits(double magnitude) {
  Significand s;
  char text[40];
  const auto end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  const char* p = text;
  for (; p < end.ptr && *p != 'e'; ++p)
    if (*p != '.') s.digit[s.count++] = *p;
  // from_chars accepts a minus but no plus, so the plus of e+04 is skipped while the minus of e-04
  // stays.
  std::from_chars(p[1] == '+' ? p + 2 : p + 1, end.ptr, s.exponent);
  return s;
}

// Keeps `keep` digits, rounding half away from zero; a carry out of the first digit makes the
// significand 1 with the next exponent.
Significand rounded(const Significand& s, int keep) {
  Significand r = s;
  r.count = keep;
  for (int i = 0; i < keep; ++i) r.digit[i] = s.at(i);
  // The first dropped digit alone decides: 1.005 kept to 3 digits has a 5 next and gives 1.01,
  // although its binary value lies just below 1.005.
  if (s.at(keep) < '5') return r;
  int i = keep - 1;
  for (; i >= 0 && r.digit[i] == '9'; --i) r.digit[i] = '0';
  if (i >= 0) {
    ++r.digit[i];
    return r;
  }
  r.digit[0] = '1';
  ++r.exponent;
  return r;
}

int integerDigitsOf(int exponent, Notation notation) {
  switch (notation) {
    case Notation::scientific:
      return 1;
    case Notation::engineering:
      // The remainder of a negative exponent is negative, hence the + 3: exponent -4 gives 2 + 1 =
      // 3 integer digits, so 1.2e-4 is shown as 120 with exponent -6.
      return (exponent % 3 + 3) % 3 + 1;
  }
  return 1;
}

// The digits shown and the exponent of the display (a multiple of 3 in ENG).
struct Shown {
  Significand digits;
  int integerDigits = 1;
  int exponent = 0;
};

Shown shownDigits(double magnitude, Notation notation, int decimals) {
  Shown shown;
  Significand s = shortestDigits(magnitude);
  int integerDigits = integerDigitsOf(s.exponent, notation);
  Significand r = rounded(s, integerDigits + decimals);
  if (r.exponent != s.exponent) {  // carried into the next power of ten
    integerDigits = integerDigitsOf(r.exponent, notation);
    // After a carry the digits are 1 and zeros, so this call only pads or cuts zeros and does not
    // round twice. In ENG 1, 999.99 becomes 1000 with exponent 3, then 1.0 with +03.
    r = rounded(r, integerDigits + decimals);
  }
  if (r.exponent > kLargestExponent) {
    r.exponent = kLargestExponent;
    integerDigits = integerDigitsOf(r.exponent, notation);
    for (int i = 0; i < integerDigits + decimals; ++i) r.digit[i] = '9';
    r.count = integerDigits + decimals;
  }
  shown.digits = r;
  shown.integerDigits = integerDigits;
  shown.exponent = r.exponent - (integerDigits - 1);
  return shown;
}

struct TextOut {
  char* out;
  int length = 0;
  void add(char ch) {
    if (length + 1 >= shell::kNumberTextSize) return;
    out[length++] = ch;
    out[length] = '\0';
  }
};

}  // namespace

shell::NumberText scientificNotationText(double x, Notation notation, int digits) {
  digits = std::clamp(digits, 0, shell::kMaxDecimals);
  shell::NumberText result;
  TextOut text{result.text};
  const double magnitude = displayMagnitude(x);
  // The sign follows the shown magnitude, so a negative x that underflows to 0 gets a blank.
  text.add(magnitude != 0 && x < 0 ? '-' : ' ');
  // For 0 the defaults stand: count is 0, so at() supplies a '0' for each place, and the exponent
  // is +00.
  Shown shown;
  if (magnitude != 0) shown = shownDigits(magnitude, notation, digits);
  int i = 0;
  for (; i < shown.integerDigits; ++i) text.add(shown.digits.at(i));
  text.add('.');
  for (int d = 0; d < digits; ++d, ++i) text.add(shown.digits.at(i));
  const int exponent = std::abs(shown.exponent);
  text.add(shown.exponent < 0 ? '-' : '+');
  text.add(static_cast<char>('0' + exponent / 10));
  text.add(static_cast<char>('0' + exponent % 10));
  return result;
}

}  // namespace scientific
