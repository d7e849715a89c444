#pragma once
// Decimal hours and the H.MMSS form (->H.ms, ->H): h.MMSSsss reads h hours, MM minutes and
// SS.sss seconds.
//
// Invariants:
// - The minutes field is rounded to the precision of the number before it is truncated:
//   2.3 ->H is 2.5, where the binary fraction 0.29999... would give 29 minutes and 99.99
//   seconds. The seconds keep their fraction.
// - The sign of the number is kept: -x gives the negative of what x gives.

namespace scientific {

// Decimal hours to H.MMSS: 1.5 gives 1.3, 1.51 gives 1.3036.
double toHoursMinutesSeconds(double x);
// H.MMSS to decimal hours: 1.3 gives 1.5, 1.013 gives 1.025.
double toDecimalHours(double x);

}  // namespace scientific
