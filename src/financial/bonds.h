#pragma once
// Bonds with semi-annual coupons on an actual-day basis: the clean price per 100 of face value
// and the accrued interest at an annual yield (PRICE), and the yield that gives a price (YTM).
//
// Invariants:
// - Coupon dates are the maturity date moved back 6k months (k = 0, 1, ...), a day the month
//   lacks becoming the month's last day; each is computed from the maturity, so the days do
//   not drift after a short month.
// - Nc counts the coupon dates after settlement (maturity included), at most 1001; the current
//   coupon period has E days, A of them elapsed at settlement.
#include "financial/calendar.h"
#include "financial/error_codes.h"

namespace financial {

struct CouponSchedule {
  int error = kNoError;
  int coupons = 0;        // Nc
  double elapsed = 0;     // A
  double periodDays = 0;  // E
};

CouponSchedule couponSchedule(double settlement, double maturity, DateOrder order);

struct BondPrice {
  int error = kNoError;
  double price = 0;    // per 100, without the accrued interest
  double accrued = 0;  // per 100
  double yield = 0;    // the yield used: 0.000001 when 0 was given (the i register keeps it)
};

// PRICE at an annual yield in percent for an annual coupon rate in percent.
BondPrice bondPrice(double settlement, double maturity, double coupon, double yield,
                    DateOrder order);

struct BondYield {
  int error = kNoError;
  double yield = 0;      // percent per year
  double lastTrial = 0;  // the last yield tried (the i register keeps it)
};

// YTM: the stepping search on the price from 0.01 % (31 passes, the step 2 % divided by 4 at
// each overshoot); kErrorDate when a price fails or the price at 0.01 % is not above `price`.
BondYield bondYield(double settlement, double maturity, double coupon, double price,
                    DateOrder order);

}  // namespace financial
