/*
 * Rounds a field to the decimals its number can carry, then cuts it to a whole number.
 */
#include "scientific/field_precision.h"

#include <algorithm>
#include <cmath>

namespace scientific {

double wholeFieldOf(double field, double number, int scaleDigits) {
  const double magnitude = std::fabs(number);
  // log10(0) is minus infinity, so zero gets exponent 0.
  const int exponent = magnitude == 0 ? 0 : static_cast<int>(std::floor(std::log10(magnitude)));
  // For 2.3 with two scale digits this is 14 - 2 - 0 = 12, so 29.99999999999998 rounds to 30
  // before truncation. Large numbers stop at 0 decimals. scaleDigits must not exceed 15, or the
  // clamp bounds cross.
  const int decimals = std::clamp(14 - scaleDigits - exponent, 0, 15 - scaleDigits);
  const double scale = std::pow(10.0, decimals);
  return std::trunc(std::round(field * scale) / scale);
}

}  // namespace scientific
