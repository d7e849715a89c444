#pragma once
// Permutations (Py,x) and combinations (Cy,x) of n things taken k at a time, computed as
// products, so that they are exact while the result fits binary64's integers (100 Py,x 1 is
// 100). A result beyond the display range is 9.99999999999e99, as the factorial's is.
//
// Invariants:
// - n and k must be whole numbers with n >= k >= 0, else the function refuses (Error 0).
// - The loops stop once the product passes the display range, so a huge k costs no time.
#include "scientific/math_result.h"

namespace scientific {

inline constexpr double kBeyondDisplay = 9.99999999999e99;

MathResult permutations(double n, double k);
MathResult combinations(double n, double k);

}  // namespace scientific
