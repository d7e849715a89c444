#pragma once
// The start of every calculator program, from one description of it: the command line read
// through the program's option table (--help, --version), the stand-in PC built, the
// calculator built on it and the shell set up (the Face, the help window, the tape, the
// program files and the program's own windows), the options applied, then batch mode, one
// pop-up in a tmux pop-up (--tmux), one pop-up in this terminal (/NOPOP) or residence; with
// --keep the state is loaded first and saved after every pop-up session.
//
// Invariants:
// - Everything that tells one program from another is in its Program: the profile (names,
//   banner, hotkey, check word, tape file), the option table, the usage text's own lines and
//   the calculator; nothing here looks at which program it runs.
// - The usage text is generated from the same option table the command line is read with.
// - The calculator lives for the whole run inside Program::build, so the shell the shared
//   start-up uses stays valid until the program ends.
// - main's exit status: 0 after a session, --help or --version, 1 when an option cannot be
//   applied or the terminal cannot show the Face, the batch runner's status in batch mode,
//   the hosted application's status when residence ends.
#include <functional>
#include <span>
#include <string>

#include "platform/machine.h"
#include "resident/options.h"
#include "shell/face.h"
#include "shell/pause.h"
#include "shell/shell.h"
#include "shell/state_file.h"

namespace host {

// What a program's calculator hands the shared start-up once it is built on the machine.
struct Calculator {
  shell::Shell& shell;
  const shell::FaceLabel* faceLabels;  // the Face's key labels
  std::function<void()> session;       // one PopupSession: the calculator's key loop
  // Applies the program's own settings (word size, base, display mode) to the calculator.
  // May be empty.
  std::function<void(const resident::Settings&)> applyOptions;
  // Installs the program's windows beyond help and tape and binds their function keys.
  // May be empty.
  std::function<void()> installWindows;
  // The calculator's part of the state --keep and --tmux keep (src/<calculator>/
  // state_section.*). Empty: only the shell's items are kept.
  shell::StateSection state;
};

using StartCalculator = std::function<int(const Calculator&)>;

struct Program {
  const shell::Profile& profile;
  resident::OptionTable options;
  const char* about;  // the usage text's lines between the usage line and the options
  const char* keys;   // the usage text's closing lines: the keys
  // Builds the calculator on the machine, calls start with it and returns start's status.
  int (*build)(platform::Machine& machine, const StartCalculator& start);
  // The start-up pause while the banner shows, before the one pop-up of /NOPOP; tests pass one
  // that does not wait.
  void (*startupPause)(shell::Shell& shell) = shell::pause;
};

// Runs the program with the arguments after the program's name; returns main's exit status.
int programMain(const Program& program, std::span<const std::string> args);
int programMain(const Program& program, int argc, char** argv);

}  // namespace host
