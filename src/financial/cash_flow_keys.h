#pragma once
// The cash-flow keys: CFo (the initial flow, counts back to 1), CFj (the next flow group),
// Nj (the count of the last group), RCL CFj and RCL Nj, NPV and IRR over groups 0..n.
//
// Invariants:
// - A failed index or count test (Error 6) stores nothing; the counts stay within 16 bits.
#include "financial/calculator.h"

namespace financial {

int initialFlowKey(Calculator& c);
int flowKey(Calculator& c);
int flowCountKey(Calculator& c);
int netPresentValueKey(Calculator& c);
int internalRateKey(Calculator& c);

// RCL CFj (key CFj: the flow of group n, then n - 1) or RCL Nj (its count); after RCL has
// lifted the stack.
int recallCashFlow(Calculator& c, shell::KeyWord key);

}  // namespace financial
