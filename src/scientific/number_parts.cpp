/*
 * Splits a number by cutting it toward zero with std::trunc.
 */
#include "scientific/number_parts.h"

#include <cmath>

namespace scientific {

double fractionalPart(double x) {
  return x - std::trunc(x);
}

double integerPart(double x) {
  return std::trunc(x);
}

}  // namespace scientific
