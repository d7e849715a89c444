#pragma once
// The financial calculator's section of the continuous-memory file: the stack with EntryX and
// LastX, the flags, the 26 registers, the cash-flow counts, the payment, odd-period and date
// modes, the display decimals, StoreContext, the %T total, the previous key, and the program
// memory with its pointer, partial-step index and step-building state. The per-key flags and
// the texts of a number being keyed begin afresh with every key and are not kept.
//
// Invariants:
// - Every key starts with "tavf.".
// - readStateSection replaces the state only when every item is there and in range (decimals
//   0..9, step pointer 0..100, partial index 0..2, step words and keys 16-bit); otherwise the
//   state is left as it was.
#include "financial/calculator_state.h"
#include "shell/state_file.h"

namespace financial {

void writeStateSection(const FinancialState& s, shell::StateWriter& w);
bool readStateSection(FinancialState& s, const shell::StateReader& r);

// The section as the program hands it to the store; s must outlive it.
shell::StateSection stateSection(FinancialState& s);

}  // namespace financial
