#pragma once
// AMORT: a run of loan payments split into interest and principal, each payment's interest
// rounded as the display shows it before it is split off, so the totals are sums of rounded
// amounts and the balance ends as the new rounded balance.
//
// Invariants: payments is a whole number >= 1 on success; pv is the balance after the run
// and n the payments made so far, both to be stored by the caller; nothing is changed on
// failure (kErrorFinance).
#include "financial/error_codes.h"
#include "financial/tvm.h"

namespace financial {

// Rounds a value to the number the display shows for it.
struct DisplayRounding {
  double (*round)(void* context, double value);
  void* context;
  double operator()(double value) const { return round(context, value); }
};

struct Amortization {
  int error = kNoError;
  double interest = 0;   // total interest of the run
  double principal = 0;  // total principal of the run
  double pv = 0;         // new balance
  double n = 0;          // payments made after the run
};

Amortization amortize(const TvmRegisters& r, bool endMode, double payments,
                      const DisplayRounding& round);

}  // namespace financial
