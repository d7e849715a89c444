/*
 * Carries out the state-keeping and tmux options with names taken from the shell's profile. A
 * normal start gets its session wrapped so that state is saved after it, while the tmux mode hands
 * session, section and store on to the pop-up code. Both choose their state file through
 * stateStoreFor.
 */
#include "host/keep_options.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/tmux_binding.h"
#include "host/tmux_popup.h"

namespace host {
namespace {

// The argument that asked for the binding, in either form and any case.
bool isTmuxBind(const std::string& arg) {
  // The cast matters because toupper is undefined for negative char values, which non-ASCII bytes
  // can give.
  std::string upper;
  for (const char c : arg) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The slash form matches by prefix, so "/tmux-bind:x" counts too; the dash form must match
  // whole.
  return upper.starts_with("/TMUX-BIND") || upper == "--TMUX-BIND";
}

}  // namespace

StateStore stateStoreFor(const resident::Settings& settings, const char* programName) {
  if (settings.keepFile.empty()) return defaultStateStore(programName);
  StateStore store;
  store.path = settings.keepFile;
  store.programName = programName;
  return store;
}

std::function<void()> keptSession(const resident::Settings& settings, shell::Shell& shell,
                                  const shell::StateSection& section,
                                  const std::function<void()>& session) {
  if (!settings.keep) return session;
  const StateStore store = stateStoreFor(settings, shell.profile.programName);
  loadKeptState(store, shell, section);
  // The store, section and session are copied into the closure, but the shell is held by reference
  // and must outlive it. Loading happened once, above; repeated runs continue from the shell's
  // current state. An exception from the session skips the save.
  return [store, &shell, section, session] {
    session();
    saveKeptState(store, shell, section);
  };
}

int printTmuxBinding(const shell::Profile& profile, const resident::Settings& settings,
                     std::span<const std::string> args) {
  // The request itself is left out, so the bound command does not ask for the binding again.
  std::vector<std::string> others;
  for (const std::string& arg : args)
    if (!isTmuxBind(arg)) others.push_back(arg);
  const std::optional<std::string> lines =
      tmuxBinding(runningProgramPath(profile.programName), others, profile.productName,
                  settings.hotkeyMask, profile.hotkeyLetter);
  if (!lines) {
    std::fprintf(stderr, "%s: the program's path or an option cannot be put in a tmux binding\n",
                 profile.programName);
    return 1;
  }
  std::fputs(lines->c_str(), stdout);
  // Output is buffered, so a failed write, such as to a full disk, may show only at the flush; it
  // then gives status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int runTmuxMode(platform::Pc& pc, shell::Shell& shell, const resident::Settings& settings,
                const shell::StateSection& section, const std::function<void()>& session) {
  TmuxPopupOptions options;
  options.programName = shell.profile.programName;
  options.pane = settings.tmuxPane;
  options.mouse = settings.mouse;
  // Filled in whether or not settings.keep is set.
  options.store = stateStoreFor(settings, shell.profile.programName);
  TmuxPopupCalls calls;
  calls.session = session;
  calls.section = section;
  return runTmuxPopup(pc, shell, options, calls);
}

}  // namespace host
