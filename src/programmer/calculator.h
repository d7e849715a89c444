#pragma once
// The programmer's calculator as one program instance: its state and the shell it runs on,
// with the shell's calls back into it (key normalisation, annunciators, cursor place, key
// records, the library's math-error report, the digits-entered flag of the last key).
//
// Invariants:
// - hooks.context is this calculator; the shell holds references to hooks and the machine,
//   so a Calculator is never copied or moved.
// - Construction leaves the calculator as after start-up: every state item at its initial
//   value and the program memory cleared (RTN in steps 1-202).
#include "platform/machine.h"
#include "programmer/calculator_state.h"
#include "programmer/key_source.h"
#include "programmer/profile.h"
#include "shell/shell.h"

namespace programmer {

struct Calculator {
  explicit Calculator(platform::Machine& machine, const shell::Profile& profile = kTavpProfile);
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  CalculatorState state;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
};

// The key reader as the entry and the argument-reading keys use it (readKey, the key queue,
// the valid-key table of the current mode, SST during an entry).
KeySource keySource(Calculator& c);

// Shows X in the current mode (integer base or float).
void showCurrentX(Calculator& c);

// Records a key line on the tape, with the result line when withResult.
void recordOnTape(Calculator& c, shell::KeyWord key, bool withEntry, bool withResult);

}  // namespace programmer
