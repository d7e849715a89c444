#include "scientific/permutations.h"

#include <algorithm>
#include <cmath>

#include "shell/display_line.h"

namespace scientific {
namespace {

// The greatest common divisor of two whole numbers (exact while they are below 2^53).
double greatestCommonDivisor(double a, double b) {
  while (b != 0) {
    const double r = std::fmod(a, b);
    a = b;
    b = r;
  }
  return a;
}

bool takesArguments(double n, double k) {
  return shell::isWholeNumber(n) && shell::isWholeNumber(k) && n >= k && k >= 0;
}

}  // namespace

MathResult permutations(double n, double k) {
  if (!takesArguments(n, k)) return refused();
  double product = 1;
  for (double factor = n; factor > n - k; --factor) {
    product *= factor;
    if (product > kBeyondDisplay) return {kBeyondDisplay, MathFailure::none};
  }
  return {product, MathFailure::none};
}

MathResult combinations(double n, double k) {
  if (!takesArguments(n, k)) return refused();
  const double taken = std::min(k, n - k);
  // After step i the value is C(n - taken + i, i), a whole number. Dividing out the common
  // factor first keeps every product at most the value it becomes.
  double value = 1;
  for (double i = 1; i <= taken; ++i) {
    const double common = greatestCommonDivisor(value, i);
    value = value / common * ((n - taken + i) / (i / common));
    if (value > kBeyondDisplay) return {kBeyondDisplay, MathFailure::none};
  }
  return {value, MathFailure::none};
}

}  // namespace scientific
