#pragma once
// Program start: after the calculator has been initialised and the options read, print the
// banner and either run one pop-up at once (/NOPOP) or ask the keyboard service whether a
// copy is resident and, if not, install the resident kernel.
//
// Invariants:
// - Everything is printed through DOS's standard output, so the host decides how CP437
//   reaches the user's terminal; each text goes in one DOS write, so the terminal gets it in
//   one piece.
// - The exit code is 0 after a pop-up and after "already installed", 1 when installation
//   fails; after residence it is the status installResident returned (the hosted
//   application's).
#include <functional>

#include "resident/options.h"
#include "shell/shell.h"

namespace resident {

inline constexpr uint16_t kInstalledReply = 0x5345;

struct StartupCalls {
  std::function<void()> runSession;  // one PopupSession of the calculator
  // Installs the resident kernel and serves residence until it ends: returns the status the
  // program exits with, or a negative number when installation failed. Empty: residence is
  // not available, and the program says so and runs once.
  std::function<int()> installResident;
};

// Prints text (CP437) on DOS's standard output, in one write.
void printText(shell::Shell& shell, std::string_view text);

// The program's identity (banner, messages, check word) is the shell's profile.
int startUp(shell::Shell& shell, const Settings& settings, const StartupCalls& calls);

}  // namespace resident
