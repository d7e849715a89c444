#pragma once
// The dispatch table of the key loop: for every function key what runs before its handler
// (LastX saved from EntryX, or X synchronised with EntryX), the handler with its argument,
// the stack-lift flag after it, and whether the handler writes its own tape lines.
//
// Invariants:
// - Each key appears at most once; keys without an action do nothing.
// - A handler returns kNoError or an error code; the key loop shows the code.
#include "scientific/calculator.h"

namespace scientific {

enum class Before { nothing, lastX, sync };
enum class LiftAfter { set, clear, keep, setUnlessError };

struct KeyAction {
  shell::KeyWord key;
  Before before;
  int (*run)(Calculator& c, int arg);
  int arg;
  LiftAfter lift;
  bool tapesItself;
};

const KeyAction* findKeyAction(shell::KeyWord key);

}  // namespace scientific
