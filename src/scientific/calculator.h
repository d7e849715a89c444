#pragma once
// The scientific calculator as one program instance: its state, the shell it runs on with
// the shell's calls back into it, and the decimal core over both.
//
// Invariants:
// - hooks.context and the core's link context are this calculator; the shell and the core
//   hold references into it, so a Calculator is never copied or moved.
// - Construction leaves the calculator as at program load: every state item at its initial
//   value, the program memory all empty steps, the random seed 1.
#include "decimal/core.h"
#include "platform/machine.h"
#include "scientific/calculator_state.h"
#include "scientific/profile.h"
#include "shell/shell.h"

namespace scientific {

struct Calculator {
  explicit Calculator(platform::Machine& machine, const shell::Profile& profile = kTavsProfile);
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  ScientificState state;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
  decimal::Core core;
};

// The calculator's function-key predicate: every key of the table except the digit keys,
// "." and the two prefix keys; also the export request and the short-pause key B062h.
bool isFunctionKey(shell::KeyWord key);

}  // namespace scientific
