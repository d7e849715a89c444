/*
 * Solves one equation, pv * odd-period factor + pmt * annuity factor + fv * discount factor = 0,
 * for any of its five variables. PV, PMT and FV are found by evaluating the other two terms and
 * dividing by the wanted variable's factor, and n comes from a logarithm. The rate is searched
 * for: trial rates are stepped until the equation changes sign, and refineRoot narrows that
 * interval.
 */
#include "financial/tvm.h"

#include <cmath>

#include "financial/root_refine.h"

namespace financial {

namespace {

struct Periods {
  double whole;  // N
  double odd;    // f
};

Periods splitPeriods(double n) {
  const double whole = std::trunc(n);
  return {whole, n - whole};
}

// At 1 % and n = 12.5 the simple factor is 1 + 0.5 * 0.01 = 1.005, the compounded one 1.01^0.5,
// about 1.004988.
double oddPeriodFactor(const TvmRegisters& r, const TvmModes& m) {
  const Periods p = splitPeriods(r.n);
  if (p.odd == 0) return 1;
  const double rate = r.i / 100;
  return m.compoundOddPeriod ? tvmPow(1 + rate, p.odd) : 1 + p.odd * rate;
}

// (1 - v^-N) / r * (1 + r b): the PMT term for a payment of 1.
double annuityFactor(const TvmRegisters& r, const TvmModes& m) {
  // Callers must rule out i = 0, which would divide by zero here. At 10 % and N = 2 the factor is
  // (1 - 0.826446) / 0.1 = 1.73554 for end payments, and 1.1 times that, 1.90909, for payments at
  // the start.
  const double rate = r.i / 100;
  const double timing = m.endMode ? 1 : 1 + rate;
  return (1 - tvmPow(1 + rate, -splitPeriods(r.n).whole)) / rate * timing;
}

double discountFactor(const TvmRegisters& r) {
  return tvmPow(1 + r.i / 100, -splitPeriods(r.n).whole);
}

Outcome finite(double value) {
  if (!std::isfinite(value)) return {kErrorMath, 0};
  return {kNoError, value};
}

Outcome fail() {
  return {kErrorFinance, 0};
}

}  // namespace

double tvmPow(double base, double exponent) {
  // The exponent is tested first, so 0^0 is 1. A zero base, as at i = -100, gives 0 even for a
  // negative exponent, where std::pow would give infinity.
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  return std::pow(base, exponent);
}

Outcome tvmEquation(const TvmRegisters& r, const TvmModes& m) {
  if (r.i == 0) return fail();
  return finite(r.pv * oddPeriodFactor(r, m) + r.pmt * annuityFactor(r, m) +
                r.fv * discountFactor(r));
}

Outcome solvePresentValue(const TvmRegisters& r, const TvmModes& m) {
  if (r.i <= -100 || r.i == 0) return fail();
  const double t = -(r.pmt * annuityFactor(r, m) + r.fv * discountFactor(r));
  const double factor = oddPeriodFactor(r, m);
  // Simple interest with a negative n can reach 0: n = -2.5 at 200 % gives 1 - 0.5 * 2.
  if (factor == 0) return fail();
  return finite(t / factor);
}

Outcome solveFutureValue(const TvmRegisters& r, const TvmModes& m) {
  if (r.i <= -100 || r.i == 0) return fail();
  const double s = r.pv * oddPeriodFactor(r, m) + r.pmt * annuityFactor(r, m);
  const double w = discountFactor(r);
  // A large N underflows: at 100 % and N = 2000, 2^-2000 is 0 in a double.
  if (w == 0) return fail();
  return finite(-s / w);
}

Outcome solvePayment(const TvmRegisters& r, const TvmModes& m) {
  // Unlike the other closed solutions, this one admits i = -100: for a nonzero N the discount
  // factor is then 0 and the end-mode annuity factor -1.
  if (r.i == 0 || r.n == 0 || r.i < -100) return fail();
  const double s = r.pv * oddPeriodFactor(r, m) + r.fv * discountFactor(r);
  const double a = annuityFactor(r, m);
  // Also catches n between -1 and 1, where N is 0 and no whole payment exists.
  if (a == 0) return fail();
  return finite(-s / a);
}

Outcome solvePeriods(const TvmRegisters& r, const TvmModes& m) {
  if (r.i <= -100 || r.i == 0) return fail();
  const double rate = r.i / 100;
  const double v = 1 + rate;
  const double a = m.endMode ? r.pmt / rate : r.pmt / rate * v;
  const double d = r.fv - a;
  if (d == 0) return fail();
  // h stands for v^-n, from pv + a + (fv - a) * h = 0. With pv = 100, pmt = 0 and fv = -121 at 10
  // %, h is 0.826446 and n is 2.
  const double h = (-r.pv - a) / d;
  if (h <= 0) return fail();
  const double logV = std::log(v);
  if (logV == 0) return fail();
  // The result is a whole number: 12.3 becomes 13 and 12.004 becomes 12, while a negative -2.5 is
  // just cut to -2.
  const double exact = -std::log(h) / logV;
  if (!std::isfinite(exact)) return {kErrorMath, 0};
  // A fraction above 0.005 of a period counts as one more (whole) period.
  const double whole = std::trunc(exact);
  return {kNoError, exact - whole > 0.005 ? whole + 1 : whole};
}

bool rateSearchPossible(const TvmRegisters& r) {
  if (r.pmt == 0 && r.n < 0) return false;
  if (r.pv > 0 && r.fv > 0) return false;
  if (r.pv < 0 && r.fv < 0) return false;
  return !(r.pv == 0 && r.fv == 0);
}

namespace {

struct RateContext {
  TvmRegisters registers;
  TvmModes modes;
};

// The equation at a trial rate; NaN where it cannot be evaluated (i = 0, library failure).
double equationAt(const void* context, double rate) {
  const auto& c = *static_cast<const RateContext*>(context);
  TvmRegisters r = c.registers;
  r.i = rate;
  if (rate == 0) return NAN;
  const double pvTerm = r.pv * oddPeriodFactor(r, c.modes);
  return pvTerm + r.pmt * annuityFactor(r, c.modes) + r.fv * discountFactor(r);
}

bool oppositeSigns(double p, double q) {
  return (p < 0 && q > 0) || (p > 0 && q < 0);
}

constexpr double kFirstTrial = 0.0001;
constexpr double kSecondTrial = 0.0002;
constexpr double kHighestRate = 400;

// The next trial rate of the stepping search: from the two probes near 0 to 0.1 % (so rates
// between them are bracketed too), then in steps of 10 %. Upward or downward.
double nextTrial(double rate, bool upward) {
  // Upward the trials run 0.0002, 0.1, 10.1, 20.1 and on; downward -0.0001, -0.1, -10.1 and on.
  const double sign = upward ? 1 : -1;
  if (std::fabs(rate) < 0.1) return 0.1 * sign;
  return rate + 10 * sign;
}

}  // namespace

Outcome solveRate(const TvmRegisters& r, const TvmModes& m) {
  if (!rateSearchPossible(r)) return fail();
  const RateContext context{r, m};
  const RateFunction equation{equationAt, &context};
  const double e1 = equation(kFirstTrial);
  const double e2 = equation(kSecondTrial);
  if (std::isnan(e1) || std::isnan(e2)) return {kErrorMath, 0};
  if (e1 == 0) return {kNoError, kFirstTrial};
  if (e2 == 0) return {kNoError, kSecondTrial};
  if (oppositeSigns(e1, e2)) {
    return {kNoError, refineRoot(equation, kFirstTrial, e1, kSecondTrial, e2)};
  }
  // |E| falling with the rate: the root lies above; rising: below.
  const bool upward = e1 < 0 ? e2 >= e1 : e2 < e1;
  // The downward search starts beyond 0, where equationAt gives NaN. Its starting point is a new
  // probe and needs its own zero test; e2 has already had one.
  double previousRate = upward ? kSecondTrial : -kFirstTrial;
  double previous = equation(previousRate);
  if (!upward && previous == 0) return {kNoError, previousRate};
  while (!std::isnan(previous)) {
    const double rate = nextTrial(previousRate, upward);
    // The upper limit is tested on the previous rate, so the interval from 390.1 to 400.1 is still
    // searched; a refined root above 400 in it is then refused.
    if (rate <= -100 || previousRate > kHighestRate) break;
    const double value = equation(rate);
    if (value == 0) return {kNoError, rate};
    if (oppositeSigns(previous, value)) {
      const double root = refineRoot(equation, previousRate, previous, rate, value);
      if (root > kHighestRate || root <= -100) break;
      return {kNoError, root};
    }
    previousRate = rate;
    previous = value;
  }
  return fail();
}

}  // namespace financial
