#pragma once
// The factorial both decimal calculators have (x! and n!).
//
// Invariants:
// - Only a whole EntryX >= 0 is taken; anything else is kErrorMath with nothing changed.
// - The product 1 x 2 x ... x n is formed in that order in binary64; above 69 the result is
//   Rules::factorialLimit, without an error.
#include "decimal/decimal_state.h"
#include "decimal/rules.h"

namespace decimal {

// X <- EntryX!
int factorial(DecimalState& s, const Rules& rules);

}  // namespace decimal
