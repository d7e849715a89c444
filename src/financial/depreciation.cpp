/*
 * Computes one year's depreciation and the value left after it by three methods. Straight line is
 * solved directly, while the other two replay every year from 1 because each year's remainder
 * depends on the ones before. Lives need not be whole, so a shortened last year is allowed for.
 */
#include "financial/depreciation.h"

#include <cmath>

namespace financial {

namespace {

bool isWhole(double x) {
  return std::isfinite(x) && x == std::trunc(x);
}

}  // namespace

Depreciation straightLine(const Asset& a, double year) {
  if (!isWhole(year) || a.life == 0 || year < 0) return {kErrorFinance};
  if (year >= a.life + 1) return {};
  Depreciation d{kNoError, (a.cost - a.salvage) / a.life, 0};
  d.remaining = a.cost - d.amount * year - a.salvage;
  // A life of 4.5 with cost 1000 and salvage 100 gives 200 a year; year 5 would end at -100, so
  // its amount is cut to 100.
  if (d.remaining < 0) {
    d.amount += d.remaining;
    d.remaining = 0;
  }
  return d;
}

Depreciation sumOfYearsDigits(const Asset& a, double year) {
  if (!isWhole(year) || year < 0) return {kErrorFinance};
  if (year >= a.life + 1) return {};
  const double whole = std::trunc(a.life);
  const double fraction = a.life - whole;
  // Sums the yearly weights, with a fractional life included: 4.5 gives 5 * 5 / 2 = 12.5, which is
  // 4.5 + 3.5 + 2.5 + 1.5 + 0.5.
  const double digits = (2 * fraction + whole) * (whole + 1) / 2;
  const double base = a.cost - a.salvage;
  Depreciation d{kNoError, 0, base};
  for (double k = 1; k <= year; ++k) {
    d.amount = (a.life - k + 1) / digits * base;
    d.remaining -= d.amount;
    // The last unit of currency is written off with the year that reaches it.
    if (d.remaining < 1) {
      d.amount += d.remaining;
      d.remaining = 0;
    }
  }
  return d;
}

Depreciation decliningBalance(const Asset& a, double factorPercent, double year) {
  if (!isWhole(year) || year < 0 || a.life <= 0) return {kErrorFinance};
  if (year >= a.life + 1) return {};
  double book = a.cost;
  Depreciation d;
  for (double k = 1; k <= year; ++k) {
    // With cost 1000, life 5 and factor 200 the first year takes 400 and the second 240.
    d.amount = book * factorPercent / (a.life * 100);
    book -= d.amount;
    if (book - a.salvage < 0) {  // never below salvage
      d.amount += book - a.salvage;
      book = a.salvage;
    }
  }
  d.remaining = book - a.salvage;
  if (year >= a.life) {  // the last year of the life writes off the rest
    d.amount += d.remaining;
    d.remaining = 0;
  }
  return d;
}

}  // namespace financial
