#pragma once
// Dates keyed as decimal numbers (M.DY: 12.252003, or D.MY: 25.122003), the days between two
// dates on an actual and a 30/360 basis, and the date a number of days from another, all on
// the Gregorian calendar of <chrono>.
//
// Invariants:
// - A date read from a number is valid: month 1..12, a day its month has, and on or between
//   15 October 1582 and 25 November 4046.
// - dateAfter gives any date in years 1..9999 (the result is not held to the reading range);
//   beyond that it fails with kErrorDate.
#include <chrono>

#include "financial/error_codes.h"

namespace financial {

enum class DateOrder { monthDayYear, dayMonthYear };

struct DateReading {
  int error = kNoError;
  std::chrono::year_month_day date{};
};

DateReading readDate(double number, DateOrder order);

struct DayCounts {
  int error = kNoError;
  double actual = 0;     // days from the first date to the second
  double thirty360 = 0;  // the same on 30-day months and 360-day years
};

// Days from `from` (Y) to `to` (X); kErrorDate when either number is below 1 or no date.
DayCounts daysBetween(double from, double to, DateOrder order);

struct DateResult {
  int error = kNoError;
  std::chrono::year_month_day date{};
  unsigned weekday = 0;  // 1 Monday .. 7 Sunday
};

// The date `days` days after the one `start` names (before it when days < 0); kErrorDate
// when days is not a whole number, start no date, or the result outside years 1..9999.
DateResult dateAfter(double start, double days, DateOrder order);

// The date as the display writes it: month,day,year (day,month,year in D.MY), no leading
// zeros. Returns the number of characters written (at most 11, plus a NUL).
int dateText(const std::chrono::year_month_day& date, DateOrder order, char (&text)[16]);

}  // namespace financial
