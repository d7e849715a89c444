#pragma once
// One pop-up session of the scientific calculator: the frame entry, the key cycle that reads
// a number and a key, lifts the stack, dispatches the key through the key map, shows the
// result or the error and records it on the tape, and the session end at OFF or at the
// export request.
//
// Invariants:
// - Every state item survives the session; a session that starts while the previous one was
//   left in the middle of number entry starts with X and EntryX 0.
// - After every key cycle EntryX equals X; after an error both are 0.
#include "scientific/calculator.h"

namespace scientific {

// Runs one session; returns at once when the screen cannot be taken over.
void runScientificSession(Calculator& c);

// One key cycle; false when the key ended the session (the frame has been left then).
bool runKeyCycle(Calculator& c);

}  // namespace scientific
