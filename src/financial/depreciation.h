#pragma once
// Depreciation of an asset of cost PV and salvage FV over a life of n years, for year j:
// straight line (SL), sum of the years' digits (SOYD) and declining balance (DB, with a
// factor in percent, 200 for double declining).
//
// Invariants: on success `amount` is the depreciation of year j and `remaining` the value
// still to be depreciated after it; every year from n + 1 on gives 0 and 0. A failed test
// returns kErrorFinance and zeros.
#include "financial/error_codes.h"

namespace financial {

struct Depreciation {
  int error = kNoError;
  double amount = 0;
  double remaining = 0;
};

struct Asset {
  double life;     // n
  double cost;     // PV
  double salvage;  // FV
};

Depreciation straightLine(const Asset& a, double year);
Depreciation sumOfYearsDigits(const Asset& a, double year);
Depreciation decliningBalance(const Asset& a, double factorPercent, double year);

}  // namespace financial
