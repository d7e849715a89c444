#include "financial/amortization.h"

#include <cmath>

namespace financial {

Amortization amortize(const TvmRegisters& r, bool endMode, double payments,
                      const DisplayRounding& round) {
  if (payments <= 0 || payments != std::trunc(payments)) return {kErrorFinance};
  const double sign = r.pmt < 0 ? -1 : 1;
  Amortization a{kNoError, 0, 0, r.pv, r.n + payments};
  for (double k = 1; k <= payments; ++k) {
    // A payment made at the start of the first period carries no interest.
    const bool interestFree = k == 1 && r.n == 0 && !endMode;
    const double interest = interestFree ? 0 : sign * round(std::fabs(a.pv * r.i / 100));
    const double principal = r.pmt - interest;
    a.interest += interest;
    a.principal += principal;
    a.pv += principal;
  }
  return a;
}

}  // namespace financial
