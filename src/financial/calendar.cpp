/*
 * Converts between dates packed into decimal numbers and <chrono> dates, and does the day
 * arithmetic on them. daysBetween and dateAfter both pass their numbers through readDate, which
 * works on the number's decimal text instead of splitting a binary fraction by arithmetic. A
 * failure comes back in the result's error field with the other fields at their defaults. No state
 * is shared: the date order is passed in with each call.
 */
#include "financial/calendar.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace financial {

using namespace std::chrono;

namespace {

constexpr year_month_day kFirstDate{year{1582}, month{10}, day{15}};
constexpr year_month_day kLastDate{year{4046}, month{11}, day{25}};

// Reads text[from, from + length) as a whole number; -1 unless every character is a digit.
int readField(const char* text, int from, int length) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text + from, text + from + length, value);
  // from_chars accepts a leading minus and stops at the first character that is no digit, so both
  // the sign and the end position are tested: "-5" and "1." are refused.
  if (ec != std::errc{} || end != text + from + length || text[from] == '-') return -1;
  return value;
}

}  // namespace

// The number's shortest text of at most 10 significant digits, a "0" put in front of a
// one-digit first field, padded with zeros to 9 characters: "MM.DDYYYY" (or "DD.MMYYYY").
DateReading readDate(double number, DateOrder order) {
  // The digits are written from text[1] on, which leaves text[0] free for a zero in front:
  // 1.052003 becomes "01.052003".
  char text[40] = {};
  const auto [end, ec] =
      std::to_chars(text + 1, text + sizeof text - 12, number, std::chars_format::general, 10);
  if (ec != std::errc{}) return {kErrorDate};
  *end = '\0';
  const char* start = text + 1;
  if (start[1] == '.') {
    text[0] = '0';
    start = text;
  }
  char padded[40] = {};
  std::snprintf(padded, sizeof padded, "%s", start);
  // The general format drops trailing zeros, and here they belong to the year: 12.252 is padded to
  // "12.252000", 25 December 2000 in M.DY. A whole number such as 12 becomes "120000000" and fails
  // the test for the point below.
  for (std::size_t k = std::strlen(padded); k < 9; ++k) padded[k] = '0';
  const int first = readField(padded, 0, 2);
  const int second = readField(padded, 3, 2);
  const int yearValue = readField(padded, 5, 4);
  if (padded[2] != '.' || first < 0 || second < 0 || yearValue < 0) return {kErrorDate};
  const bool monthFirst = order == DateOrder::monthDayYear;
  const year_month_day date{year{yearValue},
                            month{static_cast<unsigned>(monthFirst ? first : second)},
                            day{static_cast<unsigned>(monthFirst ? second : first)}};
  if (!date.ok() || date < kFirstDate || date > kLastDate) return {kErrorDate};
  return {kNoError, date};
}

DayCounts daysBetween(double from, double to, DateOrder order) {
  if (from < 1 || to < 1) return {kErrorDate};
  const DateReading a = readDate(from, order);
  const DateReading b = readDate(to, order);
  if (a.error != kNoError || b.error != kNoError) return {kErrorDate};
  const auto actual = (sys_days{b.date} - sys_days{a.date}).count();
  const int day1 = static_cast<int>(static_cast<unsigned>(a.date.day()));
  const int day2 = static_cast<int>(static_cast<unsigned>(b.date.day()));
  // On the 30/360 basis a first day of 31 counts as 30, and a second day of 31 does so only when
  // the first is 30 or 31. From 31 January to 31 March 2003 this gives 60 days against 59 actual
  // ones; from 15 January it gives 60 + (31 - 15) = 76.
  const int d1 = day1 == 31 ? 30 : day1;
  const int d2 = day2 == 31 && day1 >= 30 ? 30 : day2;
  const int years = static_cast<int>(b.date.year()) - static_cast<int>(a.date.year());
  const int months = static_cast<int>(static_cast<unsigned>(b.date.month())) -
                     static_cast<int>(static_cast<unsigned>(a.date.month()));
  return {kNoError, static_cast<double>(actual), 360.0 * years + 30.0 * months + (d2 - d1)};
}

DateResult dateAfter(double start, double days, DateOrder order) {
  if (!std::isfinite(days) || days != std::trunc(days)) return {kErrorDate};
  const DateReading from = readDate(start, order);
  if (from.error != kNoError) return {kErrorDate};
  // Years 1..9999 span fewer than 3.7 million days; a larger count cannot land inside them.
  if (std::fabs(days) > 4e6) return {kErrorDate};
  // The bound on days keeps this sum within the years <chrono> can represent, so the year test
  // below sees the real year.
  const sys_days result = sys_days{from.date} + std::chrono::days{static_cast<long>(days)};
  const year_month_day date{result};
  if (date.year() < year{1} || date.year() > year{9999}) return {kErrorDate};
  return {kNoError, date, weekday{result}.iso_encoding()};
}

int dateText(const year_month_day& date, DateOrder order, char (&text)[16]) {
  const unsigned m = static_cast<unsigned>(date.month());
  const unsigned d = static_cast<unsigned>(date.day());
  const int y = static_cast<int>(date.year());
  const bool monthFirst = order == DateOrder::monthDayYear;
  return std::snprintf(text, sizeof text, "%u,%u,%d", monthFirst ? m : d, monthFirst ? d : m, y);
}

}  // namespace financial
