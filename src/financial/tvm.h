#pragma once
// Time value of money: the equation PV term + PMT term + FV term = 0 over the five registers
// n, i (percent per period), PV, PMT and FV, and the solution for each one of them from the
// other four. Plain functions over plain data; the calculator stores the results.
//
// Invariants:
// - n splits by truncation into whole periods N and an odd fraction f, both with n's sign.
// - The PMT term cannot be evaluated at i = 0; every solution that needs it fails there.
// - A solution either succeeds with a finite value or returns kErrorFinance (a failed test)
//   or kErrorMath (the library overflowed or left its domain); registers are never written.
// - solveRate searches rates above -100 % and at most 400 % per period; a rate it returns
//   is refined until the equation changes sign between it and its binary64 neighbour.
#include "financial/error_codes.h"

namespace financial {

struct TvmRegisters {
  double n = 0;
  double i = 0;  // percent per period
  double pv = 0;
  double pmt = 0;
  double fv = 0;
};

struct TvmModes {
  bool endMode = true;             // payments at the end of each period (else at the start)
  bool compoundOddPeriod = false;  // the fraction of n is compounded (else simple interest)
};

// pow as the equation uses it: 1 for a zero exponent, 0 for a zero base.
double tvmPow(double base, double exponent);

// The left side of the equation at the registers' values; kErrorFinance when i = 0.
Outcome tvmEquation(const TvmRegisters& r, const TvmModes& m);

Outcome solvePresentValue(const TvmRegisters& r, const TvmModes& m);
Outcome solveFutureValue(const TvmRegisters& r, const TvmModes& m);
Outcome solvePayment(const TvmRegisters& r, const TvmModes& m);
Outcome solvePeriods(const TvmRegisters& r, const TvmModes& m);

// The tests made before the rate search; true when the search may start (the calculator shows
// its working text only then).
bool rateSearchPossible(const TvmRegisters& r);
Outcome solveRate(const TvmRegisters& r, const TvmModes& m);

}  // namespace financial
