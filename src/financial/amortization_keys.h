#pragma once
// AMORT, INT and the depreciation keys SL, SOYD and DB on the TVM registers.
//
// Invariants:
// - Each first puts EntryX into X and lifts the stack twice (so Z holds the payment count or
//   the year), then leaves its results in X and Y (INT also Z) and sets StackLift; a failed
//   test (Error 5) changes no register.
#include "financial/calculator.h"

namespace financial {

int amortizationKey(Calculator& c);
int simpleInterestKey(Calculator& c);
int straightLineKey(Calculator& c);
int sumOfYearsDigitsKey(Calculator& c);
int decliningBalanceKey(Calculator& c);

}  // namespace financial
