#include "scientific/trigonometry.h"

#include <cmath>

namespace scientific {
namespace {

// ln(x + sqrt(x^2 + 1)) for x >= 0; a negative x takes the odd symmetry, so that the sum
// does not cancel to 0 (which would make a valid argument a logarithm of 0).
double inverseHyperbolicSine(double x) {
  const double magnitude = std::fabs(x);
  const double value = std::log(magnitude + std::sqrt(magnitude * magnitude + 1));
  return x < 0 ? -value : value;
}

}  // namespace

MathResult trigonometric(TrigFunction f, double x, AngleMode mode) {
  const double radians = toRadians(x, mode);
  switch (f) {
    case TrigFunction::sine:
      return libraryResult(std::sin(radians));
    case TrigFunction::cosine:
      return libraryResult(std::cos(radians));
    case TrigFunction::tangent:
      return libraryResult(std::tan(radians));
  }
  return libraryResult(radians);
}

MathResult inverseTrigonometric(TrigFunction f, double x, AngleMode mode) {
  double radians = 0;
  switch (f) {
    case TrigFunction::sine:
      radians = std::asin(x);
      break;
    case TrigFunction::cosine:
      radians = std::acos(x);
      break;
    case TrigFunction::tangent:
      radians = std::atan(x);
      break;
  }
  const MathResult r = libraryResult(radians);
  if (!r.ok()) return r;
  return libraryResult(radiansToUnit(radians, mode));
}

MathResult hyperbolic(TrigFunction f, double x) {
  switch (f) {
    case TrigFunction::sine:
      return libraryResult(std::sinh(x));
    case TrigFunction::cosine:
      return libraryResult(std::cosh(x));
    case TrigFunction::tangent:
      return libraryResult(std::tanh(x));
  }
  return libraryResult(x);
}

MathResult inverseHyperbolic(TrigFunction f, double x) {
  switch (f) {
    case TrigFunction::sine:
      return libraryResult(inverseHyperbolicSine(x));
    case TrigFunction::cosine:
      if (x < 1) return refused();
      return libraryResult(std::log(x + std::sqrt(x * x - 1)));
    case TrigFunction::tangent:
      // -1 passes the test and fails as the logarithm of 0.
      if (x == 1 || x < -1 || x > 1) return refused();
      return libraryResult(0.5 * std::log((x + 1) / (1 - x)));
  }
  return refused();
}

}  // namespace scientific
