/*
 * Moves three shell switches between the shell and the state text; reading fills a ShellKept and a
 * separate call puts it into effect.
 */
#include "shell/shell_state_section.h"

#include "shell/shell.h"
#include "shell/windows.h"

namespace shell {

void writeShellSection(const Shell& shell, StateWriter& w) {
  putBool(w, "shell.printer", shell.tape.printerOn);
  putBool(w, "shell.tapefile", shell.tape.tapeFileOn);
  putBool(w, "shell.program_entry", shell.programEntry);
}

bool readShellSection(const StateReader& r, ShellKept& kept) {
  // Reads into a local, so a bad third item leaves kept untouched.
  ShellKept read;
  if (!getBool(r, "shell.printer", read.printerOn)) return false;
  if (!getBool(r, "shell.tapefile", read.tapeFileOn)) return false;
  if (!getBool(r, "shell.program_entry", read.programEntry)) return false;
  kept = read;
  return true;
}

void applyShellSection(Shell& shell, const ShellKept& kept) {
  shell.tape.printerOn = kept.printerOn;
  shell.tape.tapeFileOn = kept.tapeFileOn;
  // Assigning the flags does not set the indicators; the tape file is not opened here, only marked
  // as on.
  setSwitchIndicator(shell, SwitchIndicator::printer, kept.printerOn);
  setSwitchIndicator(shell, SwitchIndicator::tapeFile, kept.tapeFileOn);
  shell.programEntry = kept.programEntry;
}

}  // namespace shell
