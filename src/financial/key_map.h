#pragma once
// The financial calculator's key map: the function each canonical key runs, whether it is a
// result key (one after which a TVM key stores rather than solves) and whether it ends number
// entry.
//
// Invariants:
// - Every key in the map ends number entry; so do OFF and the export request, which the key
//   loop handles itself. Keys outside the map (the prefix keys, keys of no function) do not.
// - dispatch runs a key's function (of a key in the map) and records its error code in the
//   shared state.
#include "financial/calculator.h"

namespace financial {

bool isFunctionKey(shell::KeyWord key);
bool isResultKey(shell::KeyWord key);

void dispatch(Calculator& c, shell::KeyWord key);

}  // namespace financial
