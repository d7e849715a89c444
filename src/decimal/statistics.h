#pragma once
// Two-variable statistics on the six sums kept in the storage registers (n, sum x, sum x^2,
// sum y, sum y^2, sum xy from Rules::firstSumRegister on).
//
// Invariants:
// - The sums change only through accumulate, clearStatistics (and STO, register arithmetic).
// - Each operation returns kNoError or its error code (kErrorStatistics);
//   on an error X and Y keep what the operation had already written.
// - x is EntryX and y is Y when a pair is taken; StackLift is the key map's.
// - r carries the sign of sum xy - sum x sum y / n (falling data give r < 0).
#include "decimal/decimal_state.h"
#include "decimal/rules.h"

namespace decimal {

// Sigma+ (direction +1) and Sigma- (-1): the pair (EntryX, Y) added to or removed from the
// sums; X <- the new n; Y, Z, T unchanged.
void accumulate(DecimalState& s, const Rules& rules, int direction);
// Clear statistics: X, Y, Z, EntryX and the six sums <- 0 (T stays).
void clearStatistics(DecimalState& s, const Rules& rules);
// X <- mean of x, Y <- mean of y.
int means(DecimalState& s, const Rules& rules);
// X <- s of x, Y <- s of y (sample standard deviations).
int standardDeviation(DecimalState& s, const Rules& rules);
// The regression slope b of y on x.
int slope(const DecimalState& s, const Rules& rules, double& b);
// Y <- r, the correlation coefficient.
int correlation(DecimalState& s, const Rules& rules);
// X <- the estimate of y for x = EntryX, then Y <- r.
int estimateY(DecimalState& s, const Rules& rules);
// X <- the estimate of x for y = EntryX, then Y <- r.
int estimateX(DecimalState& s, const Rules& rules);
// After one lift: Y <- slope, X <- y-intercept.
int linearRegression(DecimalState& s, const Rules& rules);
// X <- sum xy / sum x.
int weightedMean(DecimalState& s, const Rules& rules);

}  // namespace decimal
