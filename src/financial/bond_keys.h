#pragma once
// The bond keys: PRICE (clean price and accrued interest per 100 at the yield in i) and YTM
// (the yield for the price in PV), settlement date in Y and maturity date in X.
//
// Invariants:
// - Neither first puts EntryX into X; PRICE does not lift the stack. A failure is Error 8 (or
//   Error 0 for an empty coupon period).
#include "financial/calculator.h"

namespace financial {

int priceKey(Calculator& c);
int yieldKey(Calculator& c);

}  // namespace financial
