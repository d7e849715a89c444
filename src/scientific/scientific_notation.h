#pragma once
// The SCI and ENG number texts of the display: a sign character, a mantissa with `digits`
// decimals and a signed two-digit exponent ("+00" for 0), for example " 1.2346+04" (SCI 4)
// and " 12.35+03" (ENG 2).
//
// Invariants:
// - The value is rounded once, half away from zero, from its shortest round-trip decimal
//   digits to the digits shown.
// - The mantissa is 1 <= m < 10 (SCI) or 1 <= m < 1000 with an exponent that is a multiple
//   of 3 (ENG); a rounding that carries into the next power of ten moves the exponent
//   (9.99999 in SCI 2 is " 1.00+01").
// - The value is first brought into the display range (magnitudes above 9.999999999e99
//   become 9.9999999999e99, below 9.999999999e-99 become 0) and the exponent never exceeds
//   99: a mantissa that would carry beyond it stays at its nines.
// - The caller's value is not changed.
#include "shell/display_line.h"

namespace scientific {

enum class Notation { scientific, engineering };

shell::NumberText scientificNotationText(double x, Notation notation, int digits);

}  // namespace scientific
