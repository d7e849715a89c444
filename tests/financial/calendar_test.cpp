/*
 * Checks reading dates from decimal numbers, counting the days between two dates and adding a day
 * count to one, with std::chrono as the independent reference. The integer part holds the month or
 * the day according to DateOrder, the next two decimals hold the other, and the last four hold the
 * year.
 */
#include "financial/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace financial {
namespace {

using namespace std::chrono;
constexpr DateOrder kMdy = DateOrder::monthDayYear;
constexpr DateOrder kDmy = DateOrder::dayMonthYear;

TEST(Calendar, ReadsBothOrdersAndTheValidRange) {
  struct Case {
    const char* id;
    double number;
    DateOrder order;
    bool valid;
    year_month_day date;
  };
  // 15 October 1582 and 25 November 4046 are the first and last dates accepted; the days just
  // outside them are refused. Refused rows leave date empty because only the error is compared.
  const Case cases[] = {
      {"d-1", 12.252003, kMdy, true, 2003y / December / 25},
      {"d-2", 25.122003, kDmy, true, 2003y / December / 25},
      {"d-3", 5.011999, kMdy, true, 1999y / May / 1},
      {"d-4", 10.151582, kMdy, true, 1582y / October / 15},
      {"d-5", 11.254046, kMdy, true, 4046y / November / 25},
      {"d-6", 10.141582, kMdy, false, {}},
      {"d-7", 9.201582, kMdy, false, {}},
      {"d-8", 11.264046, kMdy, false, {}},
      {"d-9", 2.291900, kMdy, false, {}},  // 1900 is no leap year
      {"d-10", 2.292000, kMdy, true, 2000y / February / 29},
      {"d-11", 12.1, kMdy, false, {}},  // 12.100000: day 10 of year 0
      {"d-12", 5.01, kMdy, false, {}},  // 05.010000: year 0
      {"d-13", 13.012000, kMdy, false, {}},
      {"d-14", 123.5, kMdy, false, {}},
      {"d-15", -5.011999, kMdy, false, {}},
  };
  for (const Case& c : cases) {
    const DateReading r = readDate(c.number, c.order);
    EXPECT_EQ(r.error == kNoError, c.valid) << c.id;
    if (c.valid) {
      EXPECT_EQ(r.date, c.date) << c.id;
    } else {
      EXPECT_EQ(r.error, kErrorDate) << c.id;
    }
  }
}

TEST(Calendar, ActualAnd30_360Days) {
  struct Case {
    const char* id;
    double from, to, actual, thirty360;
  };
  // The last figure counts every month as 30 days: from 12.25.2003 to 3.01.2004 it is 360 - 9 * 30
  // - 24 = 66. A first day of 31 counts as 30, hence 60 for dys-2.
  const Case cases[] = {
      {"dys-1", 12.252003, 3.012004, 67, 66}, {"dys-2", 1.312004, 3.312004, 60, 60},
      {"dys-3", 2.281900, 3.011900, 1, 3},    {"dys-4", 3.012004, 12.252003, -67, -66},
      {"dys-5", 1.302004, 3.312004, 61, 60},  // day 2 is 31 and day 1 is 30: 30
      {"dys-6", 1.292004, 3.312004, 62, 62},  // day 1 below 30: day 2 stays 31
  };
  for (const Case& c : cases) {
    const DayCounts d = daysBetween(c.from, c.to, kMdy);
    ASSERT_EQ(d.error, kNoError) << c.id;
    const DateReading a = readDate(c.from, kMdy), b = readDate(c.to, kMdy);
    EXPECT_EQ(d.actual, (sys_days{b.date} - sys_days{a.date}).count()) << c.id;
    EXPECT_EQ(d.actual, c.actual) << c.id;
    EXPECT_EQ(d.thirty360, c.thirty360) << c.id;
  }
  // Month 0 in the first date, then a nonexistent 29 February in the second: either bad date fails
  // the whole call.
  EXPECT_EQ(daysBetween(0.5, 3.012004, kMdy).error, kErrorDate);
  EXPECT_EQ(daysBetween(12.252003, 2.291900, kMdy).error, kErrorDate);
}

TEST(Calendar, DateAfterADayCountWithItsWeekday) {
  struct Case {
    const char* id;
    double start, days;
    DateOrder order;
    const char* text;
  };
  // 1 January 2000 lies about 730000 days after the start of year 1, so -700000 still gives a
  // date, in year 83, and -800000 below does not.
  const Case cases[] = {
      {"date-1", 12.252003, 30, kMdy, "1,24,2004"},
      {"date-2", 3.052003, -5, kMdy, "2,28,2003"},
      {"date-3", 25.122003, 30, kDmy, "24,1,2004"},
      {"date-4", 1.012000, 40000, kMdy, "7,8,2109"},   // beyond a 16-bit count
      {"date-5", 1.012000, -700000, kMdy, "6,19,83"},  // before the reading range
  };
  for (const Case& c : cases) {
    const DateResult r = dateAfter(c.start, c.days, c.order);
    ASSERT_EQ(r.error, kNoError) << c.id;
    const sys_days expected = sys_days{readDate(c.start, c.order).date} + days{long(c.days)};
    EXPECT_EQ(sys_days{r.date}, expected) << c.id;
    // iso_encoding numbers the days from Monday = 1 to Sunday = 7.
    EXPECT_EQ(r.weekday, weekday{expected}.iso_encoding()) << c.id;
    char text[16];
    dateText(r.date, c.order, text);
    EXPECT_STREQ(text, c.text) << c.id;
  }
  EXPECT_EQ(dateAfter(12.252003, 30, kMdy).weekday, 6u);  // a Saturday
  EXPECT_EQ(dateAfter(10.151582, 0, kMdy).weekday, 5u);   // a Friday
  EXPECT_EQ(dateAfter(12.252003, 1.5, kMdy).error, kErrorDate);
  EXPECT_EQ(dateAfter(12.312003, 0, kDmy).error, kErrorDate);       // month 31
  EXPECT_EQ(dateAfter(1.012000, -800000, kMdy).error, kErrorDate);  // before year 1
  // No integer type holds 1e300, so the count has to be refused before it is converted.
  EXPECT_EQ(dateAfter(1.012000, 1e300, kMdy).error, kErrorDate);
}

}  // namespace
}  // namespace financial
