#pragma once
// The programmer's calculator's section of the continuous-memory file: word size and
// complement, integer or float mode and base, the integer stack, LastX, I, the registers and
// the flags, the display window, the number being typed, the whole float mode, and the
// program memory with its pointer and return stack. The key cycle's own items (the last key,
// the error of this cycle) begin afresh with every key and are not kept, nor is the mark of a
// step's keys waiting on the key queue (the queue is empty between pop-ups).
//
// Invariants:
// - Every key starts with "tavp.".
// - readStateSection replaces the state only when every item is there and keeps the state's
//   invariants (word size 1..64, window and scroll ranges, entry texts of their counted
//   lengths made of their digits, decimals 0..9, step numbers 0..202, return depth 0..4);
//   otherwise the state is left as it was.
#include "programmer/calculator_state.h"
#include "shell/state_file.h"

namespace programmer {

void writeStateSection(const CalculatorState& s, shell::StateWriter& w);
bool readStateSection(CalculatorState& s, const shell::StateReader& r);

// The section as the program hands it to the store; s must outlive it.
shell::StateSection stateSection(CalculatorState& s);

}  // namespace programmer
