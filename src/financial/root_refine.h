#pragma once
// Refines a root of a continuous function inside a bracket whose ends give values of opposite
// sign, until the bracket cannot shrink in binary64 or the function is exactly 0. The searches
// of the rate keys (i, IRR) find the bracket; this finishes it so that every displayed digit
// of the rate is right.
//
// Invariants: f(a) and f(b) have opposite signs (neither is 0) on entry; the returned point
// lies in [min(a, b), max(a, b)] and is the end of the final bracket with the smaller |f|.
namespace financial {

// A function of one variable with its context (no allocation, no capture).
struct RateFunction {
  double (*evaluate)(const void* context, double x);
  const void* context;
  double operator()(double x) const { return evaluate(context, x); }
};

double refineRoot(const RateFunction& f, double a, double fa, double b, double fb);

}  // namespace financial
