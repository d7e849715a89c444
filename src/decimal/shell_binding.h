#pragma once
// The parts of a decimal calculator's shell::CalculatorHooks that are the same in both: the
// tape's view of the keyed number, the program files' view of the program memory and the
// store of a named key.
//
// Invariants:
// - The program memory view covers steps 0..Rules::programSteps of three words each; an
//   empty step is three zero words.
#include "decimal/core.h"

namespace decimal {

shell::TapeEntry tapeEntry(const DecimalState& s);
shell::ProgramMemoryView programMemoryView(DecimalState& s, const Rules& rules);

}  // namespace decimal
