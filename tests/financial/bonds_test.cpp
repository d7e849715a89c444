/*
 * Checks bond price, yield and coupon schedule for half-yearly coupons against a sum over the
 * single payments and day counts from std::chrono. Dates are numbers with the month before the
 * point, then day and year, so 6.152003 is 15 June 2003. The schedule gives the coupon count and
 * the elapsed share of the current period, which the reference price needs; yield is tested as the
 * inverse of price.
 */
#include "financial/bonds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace financial {
namespace {

using namespace std::chrono;
constexpr DateOrder kMdy = DateOrder::monthDayYear;

// The clean price per 100 written out coupon by coupon: each of the Nc coupons and the
// redemption discounted over (k - a) half years, less the accrued part of the coupon.
double referencePrice(int coupons, double a, double coupon, double yield) {
  // Coupon and yield are yearly percentages, so / 200 gives the half-year fraction. With a = 0 and
  // coupon equal to yield the discounted sum is 1 and the price 100.
  const double v = 1 + yield / 200;
  double dirty = std::pow(v, -(coupons - a));
  for (int k = 1; k <= coupons; ++k) dirty += coupon / 200 * std::pow(v, -(k - a));
  return (dirty - a * coupon / 200) * 100;
}

TEST(Bonds, PriceOnAndBetweenCouponDates) {
  const BondPrice onDate = bondPrice(6.152003, 6.152013, 8, 8, kMdy);
  ASSERT_EQ(onDate.error, kNoError);
  EXPECT_NEAR(onDate.price, 100, 1e-9);
  EXPECT_NEAR(onDate.accrued, 0, 1e-12);

  const CouponSchedule s = couponSchedule(9.152003, 6.152013, kMdy);
  ASSERT_EQ(s.error, kNoError);
  EXPECT_EQ(s.coupons, 20);
  const auto elapsed = sys_days{2003y / September / 15} - sys_days{2003y / June / 15};
  const auto period = sys_days{2003y / December / 15} - sys_days{2003y / June / 15};
  EXPECT_EQ(s.elapsed, elapsed.count());    // 92
  EXPECT_EQ(s.periodDays, period.count());  // 183

  const BondPrice between = bondPrice(9.152003, 6.152013, 8, 8, kMdy);
  ASSERT_EQ(between.error, kNoError);
  EXPECT_NEAR(between.price, referencePrice(20, 92.0 / 183, 8, 8), 1e-9);
  EXPECT_NEAR(between.price, 99.98, 0.005);
  EXPECT_NEAR(between.accrued, 92.0 / 183 * 4, 1e-12);
  EXPECT_NEAR(between.accrued, 2.0109, 0.00005);

  // A zero yield is replaced by a tiny positive one, and the result reports the value used.
  const BondPrice noYield = bondPrice(9.152003, 6.152013, 8, 0, kMdy);
  EXPECT_EQ(noYield.yield, 0.000001);
}

TEST(Bonds, CouponDatesOfAMonthEndMaturityStayAtMonthEnds) {
  // Maturity 31 August 2010: coupons on 28 (29) February and 31 August, never drifting to 28.
  const CouponSchedule s = couponSchedule(3.012008, 8.312010, kMdy);
  ASSERT_EQ(s.error, kNoError);
  EXPECT_EQ(s.coupons, 5);  // 8.31.2008 to 8.31.2010
  EXPECT_EQ(s.elapsed, (sys_days{2008y / March / 1} - sys_days{2008y / February / 29}).count());
  EXPECT_EQ(s.periodDays,
            (sys_days{2008y / August / 31} - sys_days{2008y / February / 29}).count());
  // Settlement now lies in the period from 31 August 2009 to 28 February 2010, which has 181 days.
  const CouponSchedule later = couponSchedule(9.102009, 8.312010, kMdy);
  EXPECT_EQ(later.periodDays,
            (sys_days{2010y / February / 28} - sys_days{2009y / August / 31}).count());
}

TEST(Bonds, YieldRecoversThePriceAndFailsWhereItCannot) {
  const BondYield y = bondYield(6.152003, 6.152013, 8, 100, kMdy);
  ASSERT_EQ(y.error, kNoError);
  EXPECT_NEAR(y.yield, 8, 1e-4);
  // The reference formula turns a yield of 7.1 into a price, so bondYield is checked without
  // relying on bondPrice.
  const double at = referencePrice(20, 92.0 / 183, 8, 7.1);
  const BondYield y2 = bondYield(9.152003, 6.152013, 8, at, kMdy);
  ASSERT_EQ(y2.error, kNoError);
  EXPECT_NEAR(y2.yield, 7.1, 1e-4);

  // Undiscounted payments add up to 20 * 4 + 100 = 180, so no positive yield can give 500.
  EXPECT_EQ(bondYield(6.152003, 6.152013, 8, 500, kMdy).error, kErrorDate);  // above 0.01 %
  EXPECT_EQ(bondPrice(6.152013, 6.152013, 8, 8, kMdy).error, kErrorDate);
  EXPECT_EQ(bondPrice(6.152013, 6.152003, 8, 8, kMdy).error, kErrorDate);
  EXPECT_EQ(bondPrice(2.302003, 6.152013, 8, 8, kMdy).error, kErrorDate);
  EXPECT_EQ(bondYield(2.302003, 6.152013, 8, 100, kMdy).error, kErrorDate);
  // More than 1000 half years between the dates.
  EXPECT_EQ(couponSchedule(1.011600, 1.012200, kMdy).error, kErrorDate);
}

}  // namespace
}  // namespace financial
