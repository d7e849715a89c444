/*
 * Computes the present value of grouped cash flows and searches for the rate that makes it zero.
 * Both public operations rest on discountedSum; the rate search hands it to refineRoot through
 * sumAt, an adapter taking an untyped pointer. Rates are fractions inside and percentages at the
 * interface.
 */
#include "financial/cash_flows.h"

#include <cmath>

#include "financial/root_refine.h"

namespace financial {

// Each group is a geometric series: amount * d^start * (1 - d^count) / (1 - d) with
// d = 1 / (1 + rate), written with log1p and expm1 so that rates near 0 keep their precision.
double discountedSum(const CashFlows& flows, double rate) {
  const double logGrowth = std::log1p(rate);
  double sum = 0;
  int extra = 0;  // occurrences after the first, over the groups so far
  for (int j = 0; j <= flows.lastGroup && j < kCashFlowGroups; ++j) {
    const int count = flows.counts[j];
    if (count <= 0) continue;
    // With counts 1, 3, 2 the groups start at periods 0, 1 and 4. A group skipped for its count
    // adds no extra, but its own period still passes because j includes it.
    const int start = j + extra;
    extra += count - 1;
    // At rate 0 the quotient would be 0 / 0, and its limit is the count. At 10 % a count of 2
    // gives 1 + 1 / 1.1 = 1.909.
    const double series = rate == 0 ? count : -std::expm1(-count * logGrowth) * (1 + rate) / rate;
    sum += flows.amounts[j] * std::exp(-start * logGrowth) * series;
  }
  return sum;
}

Outcome netPresentValue(const double* amounts, const int16_t* counts, double n, double i) {
  if (i <= -100) return {kErrorFinance, 0};
  if (n != std::trunc(n) || n < 0 || n > 19) return {kErrorCashFlow, 0};
  const double value = discountedSum({amounts, counts, static_cast<int>(n)}, i / 100);
  if (!std::isfinite(value)) return {kErrorMath, 0};
  return {kNoError, value};
}

namespace {

double sumAt(const void* flows, double rate) {
  return discountedSum(*static_cast<const CashFlows*>(flows), rate);
}

bool oppositeSigns(double p, double q) {
  return (p < 0 && q > 0) || (p > 0 && q < 0);
}

constexpr double kRateStep = 0.03;
constexpr int kSearchSteps = 30;

}  // namespace

// Steps away from rate 0 until the sum changes sign, then refines inside that step. Flows of -100
// and 110 give S(0) = 10, so the search goes upward; S is 0.92 at 9 % and -1.79 at 12 %, and
// refining gives 10 %. A negative n selects no groups, and the zero sum returns 0 %.
Outcome internalRateOfReturn(const double* amounts, const int16_t* counts, double n) {
  if (std::trunc(n) > 19) return {kErrorCashFlow, 0};
  const CashFlows flows{amounts, counts, n < 0 ? -1 : static_cast<int>(n)};
  const RateFunction sum{sumAt, &flows};
  double rate = 0;
  double value = sum(rate);
  const double step = value < 0 ? -kRateStep : kRateStep;
  for (int pass = 1; pass < kSearchSteps; ++pass) {
    if (value == 0) return {kNoError, rate * 100};
    const double next = rate + step;
    const double nextValue = sum(next);
    if (std::isnan(nextValue)) break;
    if (oppositeSigns(value, nextValue)) {
      return {kNoError, refineRoot(sum, rate, value, next, nextValue) * 100};
    }
    rate = next;
    value = nextValue;
  }
  // The loop tests a value only at the start of a pass, so the last rate reached, 87 % either way,
  // is tested here.
  if (value == 0) return {kNoError, rate * 100};
  return {kErrorFinance, 0};
}

}  // namespace financial
