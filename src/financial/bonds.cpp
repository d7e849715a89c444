/*
 * Prices a bond from its coupon schedule and finds a yield by pricing repeatedly. The schedule is
 * counted backwards from maturity until it reaches settlement, which gives the number of coupons
 * left and the elapsed share of the current period. bondYield rebuilds that schedule through
 * bondPrice on each pass.
 */
#include "financial/bonds.h"

#include <chrono>
#include <cmath>

#include "financial/tvm.h"

namespace financial {

using namespace std::chrono;

namespace {

constexpr int kMostCoupons = 1000;

// The maturity moved back `halfYears` times six months, clamped to the month's last day.
sys_days couponDate(const year_month_day& maturity, int halfYears) {
  const year_month target = year_month{maturity.year(), maturity.month()} - months{6 * halfYears};
  const year_month_day_last last{target.year(), month_day_last{target.month()}};
  // 31 August moved back one half-year becomes 28 or 29 February; moved back two, it is 31 August
  // again.
  const day d = maturity.day() < last.day() ? maturity.day() : last.day();
  return sys_days{year_month_day{target.year(), target.month(), d}};
}

}  // namespace

CouponSchedule couponSchedule(double settlement, double maturity, DateOrder order) {
  const DateReading s = readDate(settlement, order);
  const DateReading m = readDate(maturity, order);
  if (s.error != kNoError || m.error != kNoError) return {kErrorDate};
  const sys_days settled{s.date};
  if (sys_days{m.date} <= settled) return {kErrorDate};
  int coupons = 0;
  sys_days next{m.date};
  sys_days previous = next;
  // With maturity on 15 January and settlement on the 1 March before it, the first pass steps back
  // to 15 July and the second to 15 January, so two coupons remain. A settlement on a coupon date
  // ends the loop with zero days elapsed.
  do {
    if (coupons > kMostCoupons) return {kErrorDate};
    ++coupons;
    next = previous;
    previous = couponDate(m.date, coupons);
  } while (previous > settled);
  const double elapsed = static_cast<double>((settled - previous).count());
  return {kNoError, coupons, elapsed, elapsed + static_cast<double>((next - settled).count())};
}

BondPrice bondPrice(double settlement, double maturity, double coupon, double yield,
                    DateOrder order) {
  const CouponSchedule s = couponSchedule(settlement, maturity, order);
  if (s.error != kNoError) return {s.error};
  if (s.periodDays == 0) return {kErrorMath};
  // The annuity term below divides by the yield.
  if (yield == 0) yield = 0.000001;
  const double a = s.elapsed / s.periodDays;
  const double v = 1 + yield / 200;
  const double q = coupon / 200;  // coupon per half year per unit of face value
  const double discount = tvmPow(v, -s.coupons);
  // The last factor carries the value from the previous coupon date to settlement. With coupon and
  // yield both 6 and a = 0, the bracket is discount + (1 - discount) = 1, a price of 100.
  const double dirty = (discount + q * (1 - discount) / (yield / 200)) * tvmPow(v, a);
  const double price = (dirty - a * q) * 100;
  if (!std::isfinite(price)) return {kErrorMath};
  return {kNoError, price, a * q * 100, yield};
}

BondYield bondYield(double settlement, double maturity, double coupon, double price,
                    DateOrder order) {
  double y = 0.01;
  double step = 2;
  double trial = y;
  for (int pass = 0; pass <= 30; ++pass) {
    trial = y;
    const BondPrice p = bondPrice(settlement, maturity, coupon, trial, order);
    if (p.error != kNoError) return {kErrorDate, 0, trial};
    if (p.price > price) {
      y += step;
      continue;
    }
    if (pass == 0) return {kErrorDate, 0, trial};  // no yield above 0.01 % gives this price
    // Back to the last yield that priced too high, then on by a quarter of the step: 4.01, 6.01
    // (overshoot), 4.51.
    y -= step;
    step /= 4;
    y += step;
  }
  return {kNoError, y, trial};
}

}  // namespace financial
