#pragma once
// The financial calculator as one program instance: its state, the shell it runs on with the
// shell's calls back into it (key normalisation, cursor place, key records, math-error
// report, tape and program-file views), and the decimal core over both.
//
// Invariants:
// - hooks.context and core.link.context are this calculator; the shell and the core hold
//   references into it, so a Calculator is never copied or moved.
// - Construction leaves the calculator as after start-up: every state item at its initial
//   value and the program memory cleared (GTO 00 in steps 1-100).
#include "decimal/core.h"
#include "financial/calculator_state.h"
#include "financial/profile.h"
#include "platform/machine.h"
#include "shell/shell.h"

namespace financial {

struct Calculator {
  explicit Calculator(platform::Machine& machine, const shell::Profile& profile = kTavfProfile);
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  FinancialState state;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
  decimal::Core core;
};

// The shared state of the stack and registers, by the names the keys use.
inline decimal::DecimalState& shared(Calculator& c) {
  return c.state.core;
}
inline double& registerAt(Calculator& c, int index) {
  return c.state.core.registers[index];
}
inline double& stackX(Calculator& c) {
  return c.state.core.stack[decimal::kX];
}
inline double& stackY(Calculator& c) {
  return c.state.core.stack[decimal::kY];
}
inline double& stackZ(Calculator& c) {
  return c.state.core.stack[decimal::kZ];
}
inline double& stackT(Calculator& c) {
  return c.state.core.stack[decimal::kT];
}
inline double& entryX(Calculator& c) {
  return c.state.core.entryX;
}

// The calculator the shell's hooks belong to.
Calculator& calculatorOf(shell::Shell& shell);

}  // namespace financial
