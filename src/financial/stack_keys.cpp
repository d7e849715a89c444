/*
 * Carries out the stack, arithmetic and statistics keys on the shared decimal state. Operands come
 * mostly from EntryX, which holds the typed number or the current X, and from Y; results go to X,
 * and the key loop copies X back to EntryX afterwards. Arithmetic runs through shared helpers that
 * save LastX, compute, check for a finite result and set StackLift, which decides whether the next
 * typed number pushes X up or replaces it.
 */
#include "financial/stack_keys.h"

#include <cmath>

#include "decimal/factorial.h"
#include "decimal/registers.h"
#include "decimal/stack.h"
#include "decimal/statistics.h"
#include "financial/error_codes.h"
#include "financial/key_words.h"

namespace financial {
namespace {

constexpr const decimal::Rules& kRules = decimal::kFinancialRules;

void setLift(Calculator& c, bool lift) {
  shared(c).stackLift = lift;
}

// X <- a library result; a non-finite one is the library's failure (Error 0, stack cleared).
int setResult(Calculator& c, double value) {
  if (!std::isfinite(value)) {
    decimal::checkedResult(c.shell, value);
    return kErrorMath;
  }
  stackX(c) = value;
  setLift(c, true);
  return kNoError;
}

// Y op EntryX replaces Y and X; the stack drops.
int twoNumbers(Calculator& c, double (*op)(double y, double x)) {
  decimal::saveLastX(shared(c));
  const double result = op(stackY(c), entryX(c));
  if (!std::isfinite(result)) {
    decimal::checkedResult(c.shell, result);
    return kErrorMath;
  }
  entryX(c) = result;
  decimal::dropStack(shared(c));
  // Set after the drop, so X holds the result whatever the drop left there.
  stackX(c) = result;
  setLift(c, true);
  return kNoError;
}

int oneNumber(Calculator& c, double result) {
  decimal::saveLastX(shared(c));
  return setResult(c, result);
}

}  // namespace

// 3 ENTER leaves 3 in X and Y; with the lift off, a 4 typed next replaces X and keeps Y at 3.
int enterKey(Calculator& c) {
  decimal::syncX(shared(c));
  decimal::liftStack(shared(c));
  setLift(c, false);
  return kNoError;
}

int swapKey(Calculator& c) {
  stackX(c) = stackY(c);
  // EntryX still holds the old X that the line above overwrote.
  stackY(c) = entryX(c);
  setLift(c, true);
  return kNoError;
}

// X, Y, Z, T of 1, 2, 3, 4 become 2, 3, 4, 1; EntryX carries the old X round to T.
int rollDownKey(Calculator& c) {
  stackX(c) = stackY(c);
  stackY(c) = stackZ(c);
  stackZ(c) = stackT(c);
  stackT(c) = entryX(c);
  setLift(c, true);
  return kNoError;
}

int clearXKey(Calculator& c) {
  stackX(c) = 0;
  // The next number replaces the zero instead of pushing it into Y.
  setLift(c, false);
  return kNoError;
}

int lastXKey(Calculator& c) {
  decimal::syncX(shared(c));
  // With the lift off, as after ENTER, the recalled value overwrites X.
  if (shared(c).stackLift) decimal::liftStack(shared(c));
  stackX(c) = shared(c).lastX;
  setLift(c, true);
  return kNoError;
}

// Number entry has already negated EntryX.
int changeSignKey(Calculator& c) {
  decimal::syncX(shared(c));
  setLift(c, true);
  return kNoError;
}

int clearStatisticsKey(Calculator& c) {
  decimal::clearStatistics(shared(c), kRules);
  setLift(c, true);
  return kNoError;
}

// The cash-flow counts, the modes and the program memory stay.
int clearRegistersKey(Calculator& c) {
  decimal::DecimalState& s = shared(c);
  for (double& level : s.stack) level = 0;
  for (double& r : s.registers) r = 0;
  s.lastX = 0;
  s.entryX = 0;
  setLift(c, true);
  return kNoError;
}

int addKey(Calculator& c) {
  return twoNumbers(c, [](double y, double x) { return y + x; });
}
int subtractKey(Calculator& c) {
  return twoNumbers(c, [](double y, double x) { return y - x; });
}
int multiplyKey(Calculator& c) {
  return twoNumbers(c, [](double y, double x) { return y * x; });
}
// A negative Y with a fractional X gives NaN and takes the library-failure path of twoNumbers.
int powerKey(Calculator& c) {
  return twoNumbers(c, [](double y, double x) { return std::pow(y, x); });
}

int divideKey(Calculator& c) {
  // Tested here because an infinite quotient would reach checkedResult and cost the user the
  // stack.
  if (entryX(c) == 0) {
    decimal::saveLastX(shared(c));
    return kErrorMath;
  }
  return twoNumbers(c, [](double y, double x) { return y / x; });
}

// Y is kept: 200 ENTER 15 % gives 30 with 200 still in Y, so + then makes 230.
int percentKey(Calculator& c) {
  return oneNumber(c, stackY(c) * entryX(c) / 100);
}

int percentChangeKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  if (stackY(c) == 0) return kErrorMath;
  // Y = 50 and X = 60 give (60 - 50) / 50 * 100 = 20.
  return setResult(c, (entryX(c) - stackY(c)) / stackY(c) * 100);
}

// After %T, CLx and a new part, %T relates the part to the same total as before.
int percentTotalKey(Calculator& c) {
  FinancialState& s = c.state;
  decimal::saveLastX(s.core);
  // A total of 200 and a part of 50 give 25; CLx, 30 and %T then give 30 / 200 * 100 = 15. Typing
  // the number does not change previousKey, so it is still CLx here.
  if (!s.core.stackLift && s.previousKey == keys::kClx) {
    if (s.percentTotalBase == 0) return kErrorMath;
    return setResult(c, entryX(c) / s.percentTotalBase * 100);
  }
  // Stored before the zero test, so a zero total is remembered and the CLx path reports the same
  // error.
  s.percentTotalBase = stackY(c);
  if (stackY(c) == 0) return kErrorMath;
  return setResult(c, entryX(c) / stackY(c) * 100);
}

// StackLift stays as it was, unlike the other one-number functions.
int reciprocalKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  if (entryX(c) == 0) return kErrorMath;
  stackX(c) = 1 / entryX(c);
  entryX(c) = stackX(c);
  return kNoError;
}

int squareRootKey(Calculator& c) {
  // Caught before the library call, whose NaN would clear the stack; naturalLogKey does likewise
  // for zero and below.
  if (entryX(c) < 0) {
    decimal::saveLastX(shared(c));
    return kErrorMath;
  }
  return oneNumber(c, std::sqrt(entryX(c)));
}

int exponentialKey(Calculator& c) {
  return oneNumber(c, std::exp(entryX(c)));
}

int naturalLogKey(Calculator& c) {
  if (entryX(c) <= 0) {
    decimal::saveLastX(shared(c));
    return kErrorMath;
  }
  return oneNumber(c, std::log(entryX(c)));
}

// Truncation is toward zero, so -3.75 gives -0.75 here and -3 in integerPartKey.
int fractionKey(Calculator& c) {
  return oneNumber(c, entryX(c) - std::trunc(entryX(c)));
}

int integerPartKey(Calculator& c) {
  return oneNumber(c, std::trunc(entryX(c)));
}

// StackLift stays as it was.
int roundKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  decimal::roundToDisplay(c.core);
  return kNoError;
}

int factorialKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  const int error = decimal::factorial(shared(c), kRules);
  // The lift is turned on even when an error is returned, as in the statistics keys below that
  // return one.
  setLift(c, true);
  return error;
}

int standardDeviationKey(Calculator& c) {
  const int error = decimal::standardDeviation(shared(c), kRules);
  setLift(c, true);
  return error;
}

int estimateXKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  const int error = decimal::estimateX(shared(c), kRules);
  setLift(c, true);
  return error;
}

int estimateYKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  const int error = decimal::estimateY(shared(c), kRules);
  setLift(c, true);
  return error;
}

int weightedMeanKey(Calculator& c) {
  const int error = decimal::weightedMean(shared(c), kRules);
  setLift(c, true);
  return error;
}

int sigmaPlusKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  decimal::accumulate(shared(c), kRules, +1);
  // The lift stays off so that the next data value replaces X.
  setLift(c, false);
  return kNoError;
}

int sigmaMinusKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  // The sign -1 makes the same routine take a data point out again.
  decimal::accumulate(shared(c), kRules, -1);
  setLift(c, false);
  return kNoError;
}

int meanKey(Calculator& c) {
  const int error = decimal::means(shared(c), kRules);
  setLift(c, true);
  return error;
}

}  // namespace financial
