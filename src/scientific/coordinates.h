#pragma once
// Polar and rectangular conversion (->R, ->P). Angles are in the current unit; the polar
// angle lies in [0, 360) degrees before it is converted into that unit.
//
// Invariants:
// - ->P takes every point: on the y axis the angle is a right angle (90 degrees above,
//   270 below), and the origin gives radius 0 and angle 0.
#include "scientific/angles.h"
#include "scientific/math_result.h"

namespace scientific {

struct PlanePoint {
  double x = 0;  // X: the x coordinate, or the radius
  double y = 0;  // Y: the y coordinate, or the angle
  MathFailure failure = MathFailure::none;
};

// radius r (X) and angle theta (Y) to x (X) and y (Y).
PlanePoint toRectangular(double r, double theta, AngleMode mode);
// x (X) and y (Y) to the radius (X) and the angle (Y).
PlanePoint toPolar(double x, double y, AngleMode mode);

}  // namespace scientific
