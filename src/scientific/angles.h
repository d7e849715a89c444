#pragma once
// The three angle units and the conversions between them. An angle "in the current unit" is
// a value in degrees, radians or grads as the angle mode says; the elementary functions take
// and give radians.
//
// Invariants:
// - Every conversion is the identity when the value is already in the target unit.
// - pi is the binary64 value nearest to pi.
#include <numbers>

namespace scientific {

enum class AngleMode { degrees, radians, grads };

inline constexpr double kPi = std::numbers::pi;

// v in the unit of mode, converted to radians, degrees or grads.
double toRadians(double v, AngleMode mode);
double toDegrees(double v, AngleMode mode);
double toGrads(double v, AngleMode mode);

// A radian value (a library result) converted into the unit of mode.
double radiansToUnit(double radians, AngleMode mode);
// A degree value converted into the unit of mode.
double degreesToUnit(double degrees, AngleMode mode);

// The ->Rad and ->Deg keys: degrees to radians and back, whatever the angle mode.
double degreesToRadians(double degrees);
double radiansToDegrees(double radians);

}  // namespace scientific
