/*
 * Converts a single angle value between degrees, radians and grads by scaling with ratios of a
 * half turn: 180 degrees, pi radians or 200 grads. The first three functions take a value in the
 * unit the mode names, while the two ToUnit functions run the other way and reuse them with a
 * fixed source unit. Nothing is reduced to one turn, so 720 degrees becomes 4 pi.
 */
#include "scientific/angles.h"

namespace scientific {

double toRadians(double v, AngleMode mode) {
  switch (mode) {
    case AngleMode::degrees:
      return v * kPi / 180;
    case AngleMode::radians:
      return v;
    case AngleMode::grads:
      return v * kPi / 200;
  }
  // Reached just for a mode outside the three enumerators; the value then passes through
  // unchanged.
  return v;
}

double toDegrees(double v, AngleMode mode) {
  switch (mode) {
    case AngleMode::degrees:
      return v;
    case AngleMode::radians:
      return v * 180 / kPi;
    case AngleMode::grads:
      return v * 9 / 10;
  }
  return v;
}

double toGrads(double v, AngleMode mode) {
  switch (mode) {
    case AngleMode::degrees:
      // The product is formed first, in double: 90 * 10 / 9 gives 100. Grouped as (10 / 9), the
      // integer division would give 1.
      return v * 10 / 9;
    case AngleMode::radians:
      return v * 200 / kPi;
    case AngleMode::grads:
      return v;
  }
  return v;
}

double radiansToUnit(double radians, AngleMode mode) {
  switch (mode) {
    case AngleMode::degrees:
      return toDegrees(radians, AngleMode::radians);
    case AngleMode::radians:
      return radians;
    case AngleMode::grads:
      return toGrads(radians, AngleMode::radians);
  }
  return radians;
}

double degreesToUnit(double degrees, AngleMode mode) {
  switch (mode) {
    case AngleMode::degrees:
      return degrees;
    case AngleMode::radians:
      return toRadians(degrees, AngleMode::degrees);
    case AngleMode::grads:
      return toGrads(degrees, AngleMode::degrees);
  }
  return degrees;
}

double degreesToRadians(double degrees) {
  return degrees * kPi / 180;
}

double radiansToDegrees(double radians) {
  return radians * 180 / kPi;
}

}  // namespace scientific
