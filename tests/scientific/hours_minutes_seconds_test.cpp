/*
 * Checks the conversions between decimal hours and the packed form h.MMSS, where two decimals hold
 * the minutes and the next digits the seconds and their fraction. Hand-worked values come first,
 * then each second of a day in both directions, then values with fractional seconds.
 */
#include "scientific/hours_minutes_seconds.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace scientific {
namespace {

// The number a user keys as "h.MMSS" (the nearest binary64 to that text).
double keyed(int h, int m, int s) {
  char text[32];
  // The zero padding keeps each field in its decimal place: 1, 2, 3 gives "1.0203". Parsing the
  // text rounds once, where adding h, m / 100.0 and s / 10000.0 would round several times.
  std::snprintf(text, sizeof text, "%d.%02d%02d", h, m, s);
  double value = 0;
  std::from_chars(text, text + std::char_traits<char>::length(text), value);
  return value;
}

TEST(HoursMinutesSeconds, KnownValues) {
  const struct {
    const char* id;
    double (*f)(double);
    double x, expected;
  } cases[] = {
      {"hms-1", toHoursMinutesSeconds, 1.5, 1.3},
      {"hms-2", toHoursMinutesSeconds, 1.51, 1.3036},
      {"hms-3", toHoursMinutesSeconds, 2.3, 2.18},
      {"hms-4", toHoursMinutesSeconds, -1.5, -1.3},
      {"hms-5", toHoursMinutesSeconds, 0.25, 0.15},
      {"hms-6", toHoursMinutesSeconds, 12, 12},
      {"h-1", toDecimalHours, 1.3, 1.5},
      {"h-2", toDecimalHours, 1.013, 1.025},
      {"h-3", toDecimalHours, 2.3, 2.5},
      {"h-4", toDecimalHours, -0.3, -0.5},
      {"h-5", toDecimalHours, 1.303615, 1 + 30 / 60.0 + 36.15 / 3600},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.f(c.x), c.expected, 1e-12) << c.id;
}

// Every whole second of a day: the fields come out as the clock reads them.
TEST(HoursMinutesSeconds, EverySecondOfADayBothWays) {
  for (int total = 0; total < 24 * 3600; ++total) {
    const int h = total / 3600, m = total / 60 % 60, s = total % 60;
    const double hours = total / 3600.0;
    ASSERT_NEAR(toHoursMinutesSeconds(hours), h + m / 100.0 + s / 10000.0, 1e-9)
        << h << ":" << m << ":" << s;
    ASSERT_NEAR(toDecimalHours(keyed(h, m, s)), hours, 1e-12) << h << ":" << m << ":" << s;
  }
}

TEST(HoursMinutesSeconds, FractionsOfSecondsAndTinyValuesAreKept) {
  const double x = 0.123456789012345678;
  // This is 7.407 minutes, so 7 goes into the minutes field and the remaining 0.407 minutes become
  // about 24.44 seconds, giving 0.072444.
  const double m = 60 * x;
  EXPECT_NEAR(toHoursMinutesSeconds(x), 7 / 100.0 + 60 * (m - 7) / 10000, 1e-12);
  // Read as packed digits, the same number is 0 h 12 min 34.56789 s.
  EXPECT_NEAR(toDecimalHours(x), 12 / 60.0 + 34.56789012345678 / 3600, 1e-12);
  EXPECT_NEAR(toHoursMinutesSeconds(1e-20), 3.6e-21, 1e-33);
}

}  // namespace
}  // namespace scientific
