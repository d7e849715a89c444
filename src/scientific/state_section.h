#pragma once
// The scientific calculator's section of the continuous-memory file: the stack with EntryX
// and LastX, the stack-lift and entry flags, the 22 registers, the display mode and digits,
// the angle mode, the random seed, the two flags, the program memory with its pointer, entry
// position and step-entry state, and the return stack. The per-key flags and the texts of a
// number being keyed begin afresh with every key and are not kept.
//
// Invariants:
// - Every key starts with "tavs.".
// - readStateSection replaces the state only when every item is there and in range (modes
//   0..2, digits 0..9, seed 32-bit, step pointer 0..205, entry position 0..2, returns 0..205
//   with a depth of 0..4, step words 16-bit); otherwise the state is left as it was.
#include "scientific/calculator_state.h"
#include "shell/state_file.h"

namespace scientific {

void writeStateSection(const ScientificState& s, shell::StateWriter& w);
bool readStateSection(ScientificState& s, const shell::StateReader& r);

// The section as the program hands it to the store; s must outlive it.
shell::StateSection stateSection(ScientificState& s);

}  // namespace scientific
