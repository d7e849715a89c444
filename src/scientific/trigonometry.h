#pragma once
// The trigonometric functions and their inverses in the current angle unit, and the
// hyperbolic functions and their inverses. Each returns its value or its failure: a library
// failure (an inverse outside -1..1, a logarithm of 0, an overflow) is a math error, an
// argument outside what an inverse hyperbolic function takes is refused (Error 0).
//
// Invariants:
// - Large arguments and odd multiples of a right angle are not special-cased: the library
//   value is taken (tan of 90 degrees is about 1.633e16).
#include "scientific/angles.h"
#include "scientific/math_result.h"

namespace scientific {

enum class TrigFunction { sine, cosine, tangent };

MathResult trigonometric(TrigFunction f, double x, AngleMode mode);
MathResult inverseTrigonometric(TrigFunction f, double x, AngleMode mode);
MathResult hyperbolic(TrigFunction f, double x);
MathResult inverseHyperbolic(TrigFunction f, double x);

}  // namespace scientific
