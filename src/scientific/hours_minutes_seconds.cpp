/*
 * Converts between decimal hours and H.MMSS by splitting off hours, then minutes, then seconds,
 * and joining them again with the other scale. The work is done on the magnitude, and the sign is
 * put back at the end.
 */
#include "scientific/hours_minutes_seconds.h"

#include <cmath>

#include "scientific/field_precision.h"

namespace scientific {
namespace {

constexpr int kFieldDigits = 2;  // the minutes field: 60 or 100 times the fraction

double hoursMinutesSecondsOf(double magnitude) {
  if (magnitude == 0) return 0;
  const double h = std::trunc(magnitude);
  const double m = 60 * (magnitude - h);
  // For 1.51, m is 30.6, so minutes is 30, seconds is 36 and the result is 1 + 0.30 + 0.0036 =
  // 1.3036.
  const double minutes = wholeFieldOf(m, magnitude, kFieldDigits);
  const double seconds = 60 * (m - minutes);
  return h + minutes / 100 + seconds / 10000;
}

double decimalHoursOf(double magnitude) {
  if (magnitude == 0) return 0;
  const double h = std::trunc(magnitude);
  const double p = 100 * (magnitude - h);
  const double minutes = wholeFieldOf(p, magnitude, kFieldDigits);
  // If the minutes were rounded up, this is a hair below zero and offsets the rounding in the sum.
  // For 1.013, p is 1.3, giving 1 minute and 30 seconds, so 1.025 hours.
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
