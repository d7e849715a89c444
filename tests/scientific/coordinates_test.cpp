/*
 * Checks the conversions between rectangular and polar coordinates against the standard library's
 * hypot and atan2 and against angles worked out by hand. A PlanePoint carries either kind of pair:
 * after toPolar its x is the radius and its y the angle, in the unit the mode selects. The last
 * test feeds one conversion into the other, so both must use the same mode.
 */
#include "scientific/coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace scientific {
namespace {

// The polar angle in [0, 360) degrees from the library's two-argument arc tangent.
double referenceAngleDegrees(double x, double y) {
  double a = std::atan2(y, x) * 180 / std::numbers::pi;
  // atan2 gives angles from -180 to 180, so the lower half plane needs a full turn added: (1, -1)
  // gives -45, which becomes 315.
  if (a < 0) a += 360;
  return a;
}

TEST(Polar, EveryQuadrantAndAxisAgainstTheTwoArgumentArcTangent) {
  const struct {
    double x, y;
  } points[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {-1, 0},     {1, 0},
                {0, 1}, {0, -1}, {3, 4},  {-3, -4}, {1e-200, 1}, {-2.5, 1e-3}};
  for (const auto& p : points) {
    const PlanePoint r = toPolar(p.x, p.y, AngleMode::degrees);
    ASSERT_EQ(r.failure, MathFailure::none) << p.x << "," << p.y;
    EXPECT_NEAR(r.x, std::hypot(p.x, p.y), 1e-12) << p.x << "," << p.y;
    EXPECT_NEAR(r.y, referenceAngleDegrees(p.x, p.y), 1e-10) << p.x << "," << p.y;
  }
}

TEST(Polar, AnglesInGradsAndRadiansAndTheOrigin) {
  // The point lies at 225 degrees, and with 400 grads to the turn that is 225 / 0.9 = 250.
  EXPECT_NEAR(toPolar(-1, -1, AngleMode::grads).y, 250, 1e-10);
  EXPECT_NEAR(toPolar(0, -2, AngleMode::radians).y, 1.5 * std::numbers::pi, 1e-12);
  const PlanePoint origin = toPolar(0, 0, AngleMode::degrees);
  EXPECT_EQ(origin.failure, MathFailure::none);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST(Rectangular, FromRadiusAndAngle) {
  const PlanePoint r = toRectangular(2, 30, AngleMode::degrees);
  EXPECT_NEAR(r.x, std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(r.y, 1, 1e-12);
  const PlanePoint g = toRectangular(1, 150, AngleMode::grads);  // 135 degrees
  EXPECT_NEAR(g.x, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(g.y, std::sqrt(0.5), 1e-12);
}

TEST(Rectangular, BackFromPolarGivesThePoint) {
  for (const AngleMode mode : {AngleMode::degrees, AngleMode::radians, AngleMode::grads}) {
    const PlanePoint polar = toPolar(-3, 7, mode);
    const PlanePoint back = toRectangular(polar.x, polar.y, mode);
    EXPECT_NEAR(back.x, -3, 1e-12);
    EXPECT_NEAR(back.y, 7, 1e-12);
  }
}

}  // namespace
}  // namespace scientific
