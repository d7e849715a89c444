#include "scientific/hours_minutes_seconds.h"

#include <algorithm>
#include <cmath>

namespace scientific {
namespace {

// A binary64 number holds 15 significant decimal digits; a field computed from its fraction
// is known to the decimals left of those digits after the point, two fewer for a field of
// two integer digits. At most 13, so that the scaled field stays an exact integer.
int fieldDecimals(double magnitude) {
  const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  return std::clamp(12 - exponent, 0, 13);
}

// The whole part of a field, taken after the field is rounded to the number's precision.
double wholeField(double field, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::trunc(std::round(field * scale) / scale);
}

double hoursMinutesSecondsOf(double magnitude) {
  if (magnitude == 0) return 0;
  const double h = std::trunc(magnitude);
  const double m = 60 * (magnitude - h);
  const double minutes = wholeField(m, fieldDecimals(magnitude));
  const double seconds = 60 * (m - minutes);
  return h + minutes / 100 + seconds / 10000;
}

double decimalHoursOf(double magnitude) {
  if (magnitude == 0) return 0;
  const double h = std::trunc(magnitude);
  const double p = 100 * (magnitude - h);
  const double minutes = wholeField(p, fieldDecimals(magnitude));
  const double seconds = 100 * (p - minutes);
  return h + minutes / 60 + seconds / 3600;
}

}  // namespace

double toHoursMinutesSeconds(double x) {
  const double value = hoursMinutesSecondsOf(std::fabs(x));
  return x < 0 ? -value : value;
}

double toDecimalHours(double x) {
  const double value = decimalHoursOf(std::fabs(x));
  return x < 0 ? -value : value;
}

}  // namespace scientific
