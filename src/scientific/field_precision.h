#pragma once
// The whole part of a field cut out of a number's fraction (the minutes of H.MMSS, the goal
// of a loop-control number), taken at the number's decimal precision rather than its binary
// value: 2.3 has the minutes field 30, where the binary fraction gives 29.99999999999998.
//
// Invariants:
// - A binary64 number holds 15 significant decimal digits; a field scaled up by 10^scaleDigits
//   from the fraction is rounded to the decimals those digits leave it, then truncated.
// - The rounded field stays an exact integer times its scale, so no further error enters.

namespace scientific {

// field = fraction of number x 10^scaleDigits (or 60, taken as two digits).
double wholeFieldOf(double field, double number, int scaleDigits);

}  // namespace scientific
