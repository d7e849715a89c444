#pragma once
// Discounted cash flows: an initial flow CF0 and up to nineteen further flow groups, group j
// an amount repeated counts[j] consecutive periods, their net present value at a rate and
// their internal rate of return.
//
// Invariants:
// - Group 0's first occurrence is period 0; each further occurrence of any group moves every
//   later period on by one, so group j with count c starts at period j plus the extra
//   occurrences (count - 1) of the groups before it. A count of 0 or less contributes nothing.
// - The functions read groups 0..lastGroup (none when lastGroup < 0) and change nothing.
#include <cstdint>

#include "financial/error_codes.h"

namespace financial {

inline constexpr int kCashFlowGroups = 20;

struct CashFlows {
  const double* amounts;  // kCashFlowGroups amounts, CF0 first
  const int16_t* counts;  // kCashFlowGroups counts
  int lastGroup;
};

// S(rate): the flows discounted at rate (a fraction: 0.1 is 10 %) to period 0.
double discountedSum(const CashFlows& flows, double rate);

// NPV at i percent per period, with n the index of the last group: kErrorFinance when
// i <= -100, kErrorCashFlow when n is not a whole number from 0 to 19.
Outcome netPresentValue(const double* amounts, const int16_t* counts, double n, double i);

// IRR in percent per period over groups 0..trunc(n): kErrorCashFlow when trunc(n) > 19;
// kErrorFinance when the stepping search (rate 0 upward, or downward when S(0) < 0, in 30
// steps of 3 %) meets no sign change of S. A found bracket is refined to binary64 precision.
Outcome internalRateOfReturn(const double* amounts, const int16_t* counts, double n);

}  // namespace financial
