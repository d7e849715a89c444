#pragma once
// The shell's own items in the continuous-memory file, shared by the three programs: the
// printer and tape-file switches and program-entry mode. The windows, the tape record and the
// settings that come from the command line (tape file name, monochrome, mouse) are not kept.
//
// Invariants:
// - readShellSection changes nothing unless every item is there and valid; applying what it
//   read is a separate step, so a program can first check its calculator's section too.
#include "shell/state_file.h"

namespace shell {

struct Shell;

struct ShellKept {
  bool printerOn = false;
  bool tapeFileOn = false;
  bool programEntry = false;
};

void writeShellSection(const Shell& shell, StateWriter& w);
bool readShellSection(const StateReader& r, ShellKept& kept);
void applyShellSection(Shell& shell, const ShellKept& kept);

}  // namespace shell
