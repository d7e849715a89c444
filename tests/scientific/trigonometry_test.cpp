/*
 * Checks the circular and hyperbolic functions and their inverses against closed forms and the C++
 * library's own inverses. Each call returns a MathResult, which holds either a value or a failure
 * kind, so the tests look at ok() before they compare a value from a table. Two failure kinds are
 * kept apart: an argument that is refused, and an error from the library calculation.
 */
#include "scientific/trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace scientific {
namespace {

constexpr double kTolerance = 1e-12;

// Serves both directions. For a forward function x is an angle in the given mode; for an inverse,
// expected is the angle and x the ratio.
struct TrigCase {
  const char* id;
  TrigFunction f;
  AngleMode mode;
  double x;
  double expected;  // closed form
};

TEST(Trigonometry, ForwardInTheThreeUnits) {
  const double pi = std::numbers::pi;
  // A full circle is 400 grads, so 100 grads is a right angle with sine 1. The angle -390 degrees
  // is one full turn beyond -30, which gives -0.5.
  const TrigCase cases[] = {
      {"trig-1", TrigFunction::sine, AngleMode::degrees, 30, 0.5},
      {"trig-2", TrigFunction::cosine, AngleMode::degrees, 60, 0.5},
      {"trig-3", TrigFunction::tangent, AngleMode::degrees, 45, 1},
      {"trig-4", TrigFunction::sine, AngleMode::grads, 100, 1},
      {"trig-5", TrigFunction::cosine, AngleMode::grads, 200, -1},
      {"trig-6", TrigFunction::sine, AngleMode::radians, pi / 6, 0.5},
      {"trig-7", TrigFunction::tangent, AngleMode::radians, -pi / 4, -1},
      {"trig-8", TrigFunction::sine, AngleMode::degrees, -390, -0.5},
  };
  for (const TrigCase& c : cases) {
    const MathResult r = trigonometric(c.f, c.x, c.mode);
    ASSERT_TRUE(r.ok()) << c.id;
    EXPECT_NEAR(r.value, c.expected, kTolerance) << c.id;
  }
}

// Pi / 2 has no exact binary64 value, so the tangent comes out finite, near 1.6e16, and not as an
// error. The test takes a range because the last digits depend on rounding.
TEST(Trigonometry, TangentOfARightAngleIsTheLibraryValue) {
  const MathResult r = trigonometric(TrigFunction::tangent, 90, AngleMode::degrees);
  ASSERT_TRUE(r.ok());
  EXPECT_GT(r.value, 1e15);
  EXPECT_LT(r.value, 1e17);
}

TEST(Trigonometry, InverseInTheThreeUnits) {
  const double pi = std::numbers::pi;
  const TrigCase cases[] = {
      {"inv-1", TrigFunction::sine, AngleMode::degrees, 0.5, 30},
      {"inv-2", TrigFunction::sine, AngleMode::grads, 1, 100},
      {"inv-3", TrigFunction::sine, AngleMode::radians, 1, pi / 2},
      {"inv-4", TrigFunction::cosine, AngleMode::degrees, -1, 180},
      {"inv-5", TrigFunction::cosine, AngleMode::grads, 0, 100},
      {"inv-6", TrigFunction::tangent, AngleMode::degrees, 1, 45},
      {"inv-7", TrigFunction::tangent, AngleMode::radians, -1, -pi / 4},
  };
  for (const TrigCase& c : cases) {
    const MathResult r = inverseTrigonometric(c.f, c.x, c.mode);
    ASSERT_TRUE(r.ok()) << c.id;
    // The tolerance is wider than kTolerance because results here run up to 180, not about 1.
    EXPECT_NEAR(r.value, c.expected, 1e-10) << c.id;
  }
}

TEST(Trigonometry, InverseOutsideMinusOneToOneIsAMathError) {
  for (const TrigFunction f : {TrigFunction::sine, TrigFunction::cosine}) {
    for (const double x : {2.0, -1.0000001}) {
      EXPECT_EQ(inverseTrigonometric(f, x, AngleMode::degrees).failure, MathFailure::libraryError)
          << x;
    }
  }
}

TEST(Hyperbolic, ForwardAgainstTheExponential) {
  const double e = std::numbers::e;
  EXPECT_NEAR(hyperbolic(TrigFunction::sine, 1).value, (e - 1 / e) / 2, kTolerance);
  EXPECT_NEAR(hyperbolic(TrigFunction::cosine, 1).value, (e + 1 / e) / 2, kTolerance);
  // This is (e - 1/e) / (e + 1/e) with both parts multiplied by e.
  EXPECT_NEAR(hyperbolic(TrigFunction::tangent, 1).value, (e * e - 1) / (e * e + 1), kTolerance);
  // The result would be about e^1000 / 2, far above the largest double, about 1.8e308.
  EXPECT_EQ(hyperbolic(TrigFunction::cosine, 1000).failure, MathFailure::libraryError);
}

TEST(Hyperbolic, InverseAgainstTheLibraryInverses) {
  struct Case {
    TrigFunction f;
    double x;
    double (*reference)(double);
  };
  // At -1e10 the textbook form ln(x + sqrt(x * x + 1)) cancels to ln 0, so this case needs a
  // sign-aware method. The square of 1e150 is 1e300, which still fits a double.
  const Case cases[] = {
      {TrigFunction::sine, 0, std::asinh},      {TrigFunction::sine, 1, std::asinh},
      {TrigFunction::sine, -3.5, std::asinh},   {TrigFunction::sine, -1e10, std::asinh},
      {TrigFunction::sine, 1e150, std::asinh},  {TrigFunction::cosine, 1, std::acosh},
      {TrigFunction::cosine, 7.25, std::acosh}, {TrigFunction::tangent, 0, std::atanh},
      {TrigFunction::tangent, 0.5, std::atanh}, {TrigFunction::tangent, -0.999, std::atanh},
  };
  for (const Case& c : cases) {
    const MathResult r = inverseHyperbolic(c.f, c.x);
    ASSERT_TRUE(r.ok()) << c.x;
    const double expected = c.reference(c.x);
    // Absolute up to 1 and relative above it: asinh(1e150) is about 346, so an error of about
    // 3.5e-7 passes.
    EXPECT_NEAR(r.value, expected, 1e-9 * std::fmax(1, std::fabs(expected))) << c.x;
  }
}

TEST(Hyperbolic, InverseArgumentsRefusedOrFailing) {
  struct Case {
    TrigFunction f;
    double x;
    MathFailure failure;
  };
  // The two ends of the tangent's range fail differently: 1 is refused, while -1 gets as far as
  // the logarithm. For the cosine, 0.999 lies just under the lowest valid argument, 1.
  const Case cases[] = {
      {TrigFunction::cosine, 0.999, MathFailure::refused},
      {TrigFunction::cosine, -5, MathFailure::refused},
      {TrigFunction::tangent, 1, MathFailure::refused},
      {TrigFunction::tangent, 1.5, MathFailure::refused},
      {TrigFunction::tangent, -1.5, MathFailure::refused},
      {TrigFunction::tangent, -1, MathFailure::libraryError},  // the logarithm of 0
  };
  for (const Case& c : cases) EXPECT_EQ(inverseHyperbolic(c.f, c.x).failure, c.failure) << c.x;
}

}  // namespace
}  // namespace scientific
