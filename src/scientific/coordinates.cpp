/*
 * Converts a point between polar and rectangular form, with angles passing through angles.cpp to
 * and from the current unit. Both directions end in checked, which replaces a non-finite pair by
 * zeros and a failure.
 */
#include "scientific/coordinates.h"

#include <cmath>

namespace scientific {
namespace {

PlanePoint checked(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0, MathFailure::libraryError};
  return {x, y, MathFailure::none};
}

double polarAngleDegrees(double x, double y) {
  // The y axis is settled first because y / x would divide by zero.
  if (x == 0) return y > 0 ? 90 : y < 0 ? 270 : 0;
  const double a = radiansToDegrees(std::atan(y / x));
  // atan gives -90 to 90 degrees and cannot tell opposite quadrants apart: (-1, -1) gives 45 + 180
  // = 225, and (1, -1) gives -45 + 360 = 315.
  if (x < 0) return a + 180;
  if (y < 0) return a + 360;
  return a;
}

}  // namespace

PlanePoint toRectangular(double r, double theta, AngleMode mode) {
  const double radians = toRadians(theta, mode);
  return checked(std::cos(radians) * r, std::sin(radians) * r);
}

PlanePoint toPolar(double x, double y, AngleMode mode) {
  const double radius = std::sqrt(y * y + x * x);
  return checked(radius, degreesToUnit(polarAngleDegrees(x, y), mode));
}

}  // namespace scientific
