/*
 * Keeps six running sums in the storage registers and derives means, deviations, regression and
 * correlation from them. Pairs enter through accumulate; the other operations, clearing aside,
 * copy the sums by value and write their results straight into the stack. Both estimates take the
 * slope first and finish with the correlation, so they fail whenever either of those does.
 */
#include "decimal/statistics.h"

#include <cmath>

#include "decimal/stack.h"
#include "shell/display_line.h"

namespace decimal {
namespace {

// The six sums as values, and where they live.
struct Sums {
  double n, x, xx, y, yy, xy;
};

double* sumRegisters(DecimalState& s, const Rules& rules) {
  return s.registers + rules.firstSumRegister;
}

Sums sumsOf(const DecimalState& s, const Rules& rules) {
  const double* r = s.registers + rules.firstSumRegister;
  return {r[0], r[1], r[2], r[3], r[4], r[5]};
}

// (n sum a^2 - (sum a)^2) / (n (n - 1)) as its square root; false when it is negative.
bool sampleDeviation(double n, double sum, double sumOfSquares, double& out) {
  // For the values 1, 2, 3 this is (3 * 14 - 36) / (3 * 2) = 1. The quotient is stored before the
  // sign test, so a negative one stays in the caller's stack level.
  out = (n * sumOfSquares - sum * sum) / (n * (n - 1));
  if (out < 0) return false;
  out = std::sqrt(out);
  return true;
}

}  // namespace

void accumulate(DecimalState& s, const Rules& rules, int direction) {
  // Removing a pair is adding it with weight -1, the count included.
  const double d = direction < 0 ? -1.0 : 1.0;
  const double x = s.entryX;
  const double y = s.stack[kY];
  double* r = sumRegisters(s, rules);
  r[0] += d;
  s.stack[kX] = r[0];
  r[1] += d * x;
  r[2] += d * (x * x);
  r[3] += d * y;
  r[4] += d * (y * y);
  r[5] += d * (y * x);
}

void clearStatistics(DecimalState& s, const Rules& rules) {
  s.stack[kX] = s.stack[kY] = s.stack[kZ] = 0;
  s.entryX = 0;
  double* r = sumRegisters(s, rules);
  for (int i = 0; i < 6; ++i) r[i] = 0;
}

int means(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  if (m.n == 0) return kErrorStatistics;
  s.stack[kX] = m.x / m.n;
  s.stack[kY] = m.y / m.n;
  return kNoError;
}

int standardDeviation(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  // Requiring a whole n above 1 keeps n * (n - 1) from being zero in the division.
  if (!shell::isWholeNumber(m.n) || m.n <= 1) return kErrorStatistics;
  if (!sampleDeviation(m.n, m.x, m.xx, s.stack[kX])) return kErrorStatistics;
  if (!sampleDeviation(m.n, m.y, m.yy, s.stack[kY])) return kErrorStatistics;
  return kNoError;
}

int slope(const DecimalState& s, const Rules& rules, double& b) {
  const Sums m = sumsOf(s, rules);
  if (m.n == 0) return kErrorStatistics;
  // Zero when all x are equal: the line would be vertical and has no slope.
  const double d = m.xx - std::pow(m.x, 2) / m.n;
  if (d == 0) return kErrorStatistics;
  b = (m.xy - m.x * m.y / m.n) / d;
  return kNoError;
}

int correlation(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  if (m.n == 0) return kErrorStatistics;
  const double t = (m.xx - m.x * m.x / m.n) * (m.yy - m.y * m.y / m.n);
  if (t == 0) return kErrorStatistics;
  const double covariance = m.xy - m.x * m.y / m.n;
  // Squaring loses the sign, so it is put back from the covariance below. For (1,3), (2,2), (3,1)
  // the covariance is 10 - 12 = -2 and t is 2 * 2 = 4, giving 1 here and r = -1.
  double r = covariance * covariance / t;
  s.stack[kY] = r;
  if (r < 0) return kErrorStatistics;
  r = std::sqrt(r);
  s.stack[kY] = covariance < 0 ? -r : r;
  return kNoError;
}

int estimateY(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  if (m.n == 0) return kErrorStatistics;
  double b = 0;
  if (const int error = slope(s, rules, b); error != kNoError) return error;
  // The line passes through the point of means. With means 2 and 4, slope 2 and EntryX 5, this
  // gives 4 - (2 - 5) * 2 = 10. X keeps the estimate even if the correlation then fails, as it
  // does when all y are equal.
  s.stack[kX] = m.y / m.n - (m.x / m.n - s.entryX) * b;
  return correlation(s, rules);
}

int estimateX(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  if (m.n == 0) return kErrorStatistics;
  double b = 0;
  if (const int error = slope(s, rules, b); error != kNoError) return error;
  if (b == 0) return kErrorStatistics;
  s.stack[kX] = (s.entryX - m.y / m.n + b * m.x / m.n) / b;
  return correlation(s, rules);
}

int linearRegression(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  // The lift precedes the test, so the stack stays lifted on an error. Cleared sums need no check
  // of n, because they make d zero.
  liftStack(s);
  const double d = m.n * m.xx - m.x * m.x;
  if (d == 0) return kErrorStatistics;
  s.stack[kY] = (m.n * m.xy - m.x * m.y) / d;
  s.stack[kX] = (m.y * m.xx - m.x * m.xy) / d;
  return kNoError;
}

int weightedMean(DecimalState& s, const Rules& rules) {
  const Sums m = sumsOf(s, rules);
  if (m.x == 0) return kErrorStatistics;
  s.stack[kX] = m.xy / m.x;
  return kNoError;
}

}  // namespace decimal
