#pragma once
// The pop-up mode inside tmux: one pop-up session in the terminal of a tmux pop-up opened over
// a pane, with the pane's screen as the screen the calculator pops up over, and continuous
// memory always on.
//
// Invariants:
// - tmux must be there, 3.2 or later, the program must run inside it ($TMUX) and the pane
//   (the one named, else $TMUX_PANE, else the current pane tmux reports, which for a pop-up is
//   the pane it was opened over) must exist; otherwise a line on the error output says which,
//   and nothing else happens (exit status 1).
// - The import (F9) reads the pane's screen as it was when the pop-up opened: the 80 x 25
//   window of it that holds the pane's cursor (the whole pane when smaller).
// - The export (F10) types the exported text into the pane literally once the session has
//   ended and the terminal is given back.
// - The state is loaded before the session and saved after it, also when the export cannot be
//   typed because the pane has gone meanwhile.
#include <functional>
#include <string>

#include "host/state_store.h"
#include "platform/pc.h"
#include "shell/shell.h"
#include "shell/state_file.h"

namespace host {

struct TmuxPopupOptions {
  const char* programName = "tavp";  // in messages
  std::string pane;                  // empty: $TMUX_PANE, or the current pane
  bool mouse = false;
  StateStore store;
  int inputFd = 0;
  int outputFd = 1;
  int errorFd = 2;
};

struct TmuxPopupCalls {
  std::function<void()> session;  // one pop-up session of the calculator
  shell::StateSection section;    // the calculator's part of the kept state
};

// The exit status: 0 after the session, 1 when tmux, the pane or the terminal cannot be used.
int runTmuxPopup(platform::Pc& pc, shell::Shell& shell, const TmuxPopupOptions& options,
                 const TmuxPopupCalls& calls);

}  // namespace host
