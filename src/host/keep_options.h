#pragma once
// What the options --keep, --tmux and --tmux-bind make of a program's start: the state file
// loaded before and saved after every pop-up session, the tmux pop-up mode, and the binding
// printed.
//
// Invariants:
// - Nothing here looks at which program it runs: names, hotkey letter and the calculator's
//   part of the state come from the profile and the StateSection handed in.
// - With --keep the session saves the state each time it ends, in the once and the resident
//   mode alike; without it the session is the calculator's own.
#include <functional>
#include <span>
#include <string>

#include "host/state_store.h"
#include "platform/pc.h"
#include "resident/options.h"
#include "shell/shell.h"
#include "shell/state_file.h"

namespace host {

// The state file the settings name (the default one for an empty --keep value).
StateStore stateStoreFor(const resident::Settings& settings, const char* programName);

// With --keep: loads the state now and returns the session that saves it after each run.
std::function<void()> keptSession(const resident::Settings& settings, shell::Shell& shell,
                                  const shell::StateSection& section,
                                  const std::function<void()>& session);

// --tmux-bind: prints the binding for this program with the other arguments given; main's
// exit status.
int printTmuxBinding(const shell::Profile& profile, const resident::Settings& settings,
                     std::span<const std::string> args);

// --tmux: one pop-up over the pane; main's exit status.
int runTmuxMode(platform::Pc& pc, shell::Shell& shell, const resident::Settings& settings,
                const shell::StateSection& section, const std::function<void()>& session);

}  // namespace host
