#pragma once
// The time-value-of-money keys: N, I, PV, PMT and FV store the number keyed (or the result of
// the previous key) into their register, and otherwise solve for it; 12x, 12÷, BEG, END and
// CLEAR FIN.
//
// Invariants:
// - A TVM key stores when digits were keyed for it or StoreContext is set; then StackLift
//   is 0. A solution replaces X (no lift) and sets StackLift; a failed one leaves the five
//   registers as they were (Error 5, or Error 0 with the stack cleared for a library
//   failure).
#include "financial/calculator.h"
#include "financial/tvm.h"

namespace financial {

TvmRegisters tvmRegisters(Calculator& c);
TvmModes tvmModes(const Calculator& c);

int periodsKey(Calculator& c);
int rateKey(Calculator& c);
int presentValueKey(Calculator& c);
int paymentKey(Calculator& c);
int futureValueKey(Calculator& c);

int times12Key(Calculator& c);
int divide12Key(Calculator& c);
int beginModeKey(Calculator& c);
int endModeKey(Calculator& c);
int clearFinanceKey(Calculator& c);

}  // namespace financial
