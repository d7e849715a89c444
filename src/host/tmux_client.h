#pragma once
// The tmux commands the pop-up mode gives: tmux run as a child process with an argument
// vector (never through a shell), its standard output collected, its exit status checked.
//
// Invariants:
// - Every command reaches the tmux server the environment names ($TMUX), as a tmux client
//   started in the pop-up would.
// - A failure is returned with the text that tells the user what went wrong: tmux missing,
//   tmux older than 3.2 (the first with pop-ups), the pane gone, or tmux's own message.
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct TmuxRun {
  bool started = false;  // false: there is no tmux program to run
  int status = -1;       // the exit status; 128 + the signal when a signal ended it
  std::string out;       // standard output
  std::string err;       // standard error, its last line end removed
};

// Runs the tmux program found on PATH with args.
TmuxRun runTmux(const std::vector<std::string>& args);

// The version from "tmux -V": major * 100 + minor (3.3a gives 303); development builds
// ("next-3.4", "master") count as new. -1 when the text shows no version.
int tmuxVersion(std::string_view versionText);
inline constexpr int kFirstPopupVersion = 302;

struct TmuxPane {
  std::string id;  // "%3"
  int cursorRow = 0;
  int cursorCol = 0;
  int rows = 0;
  int cols = 0;
};

// Empty when tmux can be used for pop-ups; otherwise what stands in the way.
std::string tmuxUsable();

// In one run of tmux: that tmux is new enough for pop-ups, the pane's cursor and size
// (target empty: the current pane, the active pane of the session tmux names in $TMUX), and
// its visible screen with its colours as escape sequences, one line per row. Empty when all
// was had, otherwise why not.
std::string lookAtPane(const std::string& target, TmuxPane& pane, std::string& capture);

// Types text into the pane as it is (no key names, no Enter).
std::string typeIntoPane(const TmuxPane& pane, std::string_view text);

}  // namespace host
