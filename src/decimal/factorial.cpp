/*
 * Computes a factorial by plain multiplication, with a fixed limit value for large arguments.
 */
#include "decimal/factorial.h"

#include "shell/display_line.h"

namespace decimal {
namespace {

// 69! is about 1.7E98 and 70! about 1.2E100, past a two-digit exponent.
constexpr double kLargestFactorialArgument = 69;

}  // namespace

int factorial(DecimalState& s, const Rules& rules) {
  const double x = s.entryX;
  if (!shell::isWholeNumber(x) || x < 0) return kErrorMath;
  if (x > kLargestFactorialArgument) {
    s.stack[kX] = rules.factorialLimit;
    return kNoError;
  }
  double product = 1;
  const int n = static_cast<int>(x);
  for (int i = 2; i <= n; ++i) product *= i;
  s.stack[kX] = product;
  return kNoError;
}

}  // namespace decimal
