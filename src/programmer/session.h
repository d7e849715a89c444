#pragma once
// One pop-up session of the programmer's calculator: the frame entry, the key cycle that
// reads a number and a key, lifts the stack, dispatches the key through the key map, shows
// the result or the error and records it on the tape, and the session end at OFF or at the
// export request.
//
// Invariants:
// - Every state item survives the session; a number being typed when OFF (or the export
//   request) arrives is kept in X.
// - Each cycle starts with X, Y, Z, T and working X fitted to the word size, and ends with
//   X and working X holding the same value.
#include "programmer/calculator.h"

namespace programmer {

// Runs one session; returns at once when the screen cannot be taken over.
void runProgrammerSession(Calculator& c);

// One key cycle; false when the key ended the session (the frame has been left then).
bool runKeyCycle(Calculator& c);

}  // namespace programmer
