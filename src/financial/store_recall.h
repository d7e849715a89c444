#pragma once
// STO and RCL in the financial calculator's forms: registers 0..25 (R0..R9, R.0..R.9, the
// TVM keys and f 2 for the last simple interest), STO with 12x/12÷, STO EEX for the odd-period
// mode, register arithmetic, RCL with 12x/12÷ and the recall of a cash flow or its count.
//
// Invariants:
// - Both tape their own lines (the loop does not), leave StackLift at 1 and never store on a
//   key they cannot use: that key is queued to run next, with a number just keyed in X.
#include "financial/calculator.h"

namespace financial {

int storeKey(Calculator& c);
int recallKey(Calculator& c);

}  // namespace financial
