#include "financial/root_refine.h"

#include <cassert>
#include <cmath>

namespace financial {

namespace {

bool oppositeSigns(double p, double q) {
  return (p < 0 && q > 0) || (p > 0 && q < 0);
}

// The secant point through (a, wa) and (b, wb), or the midpoint when it falls outside the
// bracket or cannot be computed.
double secantPoint(double a, double wa, double b, double wb) {
  const double x = b - wb * (b - a) / (wb - wa);
  if (!std::isfinite(x) || x <= std::fmin(a, b) || x >= std::fmax(a, b)) return a + (b - a) / 2;
  return x;
}

}  // namespace

// Regula falsi with the Illinois rule (an end that stays twice has its weight halved), and a
// bisection after every secant step that did not halve the bracket, so the bracket shrinks
// at least as fast as bisection every two steps.
double refineRoot(const RateFunction& f, double a, double fa, double b, double fb) {
  assert(oppositeSigns(fa, fb) && "refineRoot needs a bracket");
  double wa = fa, wb = fb;  // the weights of the ends in the secant
  int kept = 0;             // the end kept by the last step: -1 a, +1 b
  bool bisectNext = false;
  for (;;) {
    const double mid = a + (b - a) / 2;
    if (mid == a || mid == b) break;  // a and b are neighbouring doubles
    const double width = std::fabs(b - a);
    const double x = bisectNext ? mid : secantPoint(a, wa, b, wb);
    const double fx = f(x);
    if (fx == 0 || std::isnan(fx)) return x;
    if (oppositeSigns(fa, fx)) {
      b = x, fb = wb = fx;
      if (kept == -1) wa /= 2;
      kept = -1;
    } else {
      a = x, fa = wa = fx;
      if (kept == 1) wb /= 2;
      kept = 1;
    }
    bisectNext = !bisectNext && std::fabs(b - a) > width / 2;
  }
  return std::fabs(fa) <= std::fabs(fb) ? a : b;
}

}  // namespace financial
