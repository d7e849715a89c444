#pragma once
// Frac and Int: the fractional and the integer part of a number, both keeping its sign
// (-2.75 gives -0.75 and -2).

namespace scientific {

double fractionalPart(double x);
double integerPart(double x);

}  // namespace scientific
