#pragma once
// The keys of the financial calculator that are no financial functions of their own: stack
// and clearing, two-number arithmetic, percentages, one-number functions and statistics.
// Each returns 0 or an error code and sets StackLift as its key does.
//
// Invariants:
// - A failing key changes nothing but LastX unless it says otherwise; a library failure
//   (non-finite result) clears the stack and EntryX and gives Error 0.
#include "financial/calculator.h"

namespace financial {

int enterKey(Calculator& c);
int swapKey(Calculator& c);
int rollDownKey(Calculator& c);
int clearXKey(Calculator& c);
int lastXKey(Calculator& c);
int changeSignKey(Calculator& c);
int clearStatisticsKey(Calculator& c);
int clearRegistersKey(Calculator& c);

int addKey(Calculator& c);
int subtractKey(Calculator& c);
int multiplyKey(Calculator& c);
int divideKey(Calculator& c);
int powerKey(Calculator& c);

int percentKey(Calculator& c);
int percentChangeKey(Calculator& c);
int percentTotalKey(Calculator& c);

int reciprocalKey(Calculator& c);
int squareRootKey(Calculator& c);
int exponentialKey(Calculator& c);
int naturalLogKey(Calculator& c);
int fractionKey(Calculator& c);
int integerPartKey(Calculator& c);
int roundKey(Calculator& c);
int factorialKey(Calculator& c);
int standardDeviationKey(Calculator& c);
int estimateXKey(Calculator& c);
int estimateYKey(Calculator& c);
int weightedMeanKey(Calculator& c);

int sigmaPlusKey(Calculator& c);
int sigmaMinusKey(Calculator& c);
int meanKey(Calculator& c);

}  // namespace financial
