#pragma once
// The decimal core as one calculator runs it: its shared state, its rules, the shell it draws
// on and the calls back into the calculator (its display routine, its function-key predicate,
// its program-entry handler and the keys only it knows). Each calculator builds one Core over
// its own state and keeps it as long as the program runs.
//
// Invariants:
// - shell, state and rules outlive the Core; a Core is never copied.
// - link.isFunctionKey and link.displayX are set; the other calls may be unset (nullptr),
//   which means the calculator has no such keys.
// - The running program is shell.running (ProgramRunning); program-entry mode is
//   shell.programEntry (ProgramMode).
#include "decimal/decimal_state.h"
#include "decimal/rules.h"
#include "shell/shell.h"

namespace decimal {

// Which key read the register key a Link::registerKey call is asked about.
enum class RegisterUse { store, recall };

struct Link {
  void* context = nullptr;
  // Whether a key ends number entry (true for the calculator's function keys).
  bool (*isFunctionKey)(void* context, shell::KeyWord key) = nullptr;
  // The calculator's display routine: shows X (through formatFixed/showNumberText).
  void (*displayX)(void* context) = nullptr;
  // Program-entry mode with no key pending: records keys as steps until the user leaves the
  // mode, then returns the first key typed after it.
  shell::KeyWord (*runProgramEntry)(void* context) = nullptr;
  // Number entry read Rules::interceptedKey: the calculator handles it and returns the key
  // the entry goes on with (which may be the intercepted key again).
  shell::KeyWord (*interceptKey)(void* context, shell::KeyWord key) = nullptr;
  // STO or RCL read a key that is no register and no operator: true when the calculator has
  // handled it (with its error code in error), false to have it queued as the next key.
  bool (*registerKey)(void* context, RegisterUse use, shell::KeyWord key, int& error) = nullptr;
};

struct Core {
  Core(shell::Shell& sh, DecimalState& st, const Rules& r, const Link& l)
      : shell(sh), state(st), rules(r), link(l) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  shell::Shell& shell;
  DecimalState& state;
  const Rules& rules;
  Link link;
};

}  // namespace decimal
