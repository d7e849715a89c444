/*
 * Runs one calculator session over a tmux pane, from the check of the environment to the typing of
 * the export. The pane's screen goes into the machine before the kept state is loaded; the session
 * then runs with a hook that only notes the text to export. After it ends well, the state is saved
 * and the noted text is sent to the same pane that was looked at.
 */
#include "host/tmux_popup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "host/interactive.h"
#include "host/tmux_client.h"
#include "host/tmux_screen.h"

namespace host {
namespace {

void say(const TmuxPopupOptions& options, const std::string& text) {
  const std::string line = std::string(options.programName) + ": " + text + "\n";
  std::string_view rest = line;
  while (!rest.empty()) {
    // write may take only part of the line, so the loop goes on with the rest; an error other than
    // EINTR drops the message.
    const ssize_t n = ::write(options.errorFd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

// Where the export request leaves the text to type once the session is over.
struct ExportRequest {
  // Only the pointer is kept, so the text must stay valid until runTmuxPopup has typed it.
  const char* text = nullptr;
};

void noteExport(shell::Shell& shell, const char* text) {
  static_cast<ExportRequest*>(shell.frame.feedContext)->text = text;
}

// Finds the pane and puts its screen on the machine; empty, or why it cannot be done.
std::string openOverPane(platform::Pc& pc, const std::string& target, TmuxPane& pane) {
  std::string capture;
  if (std::string why = lookAtPane(target, pane, capture); !why.empty()) return why;
  showPaneOnMachine(pc, pane, capture);
  return {};
}

}  // namespace

int runTmuxPopup(platform::Pc& pc, shell::Shell& shell, const TmuxPopupOptions& options,
                 const TmuxPopupCalls& calls) {
  const char* tmux = std::getenv("TMUX");
  if (tmux == nullptr || tmux[0] == '\0') {
    say(options, "--tmux runs inside tmux, and TMUX is not set");
    return 1;
  }
  const char* paneVariable = std::getenv("TMUX_PANE");
  const std::string target = !options.pane.empty()     ? options.pane
                             : paneVariable != nullptr ? paneVariable
                                                       : "";
  TmuxPane pane;
  if (std::string why = openOverPane(pc, target, pane); !why.empty()) {
    say(options, why);
    return 1;
  }

  loadKeptState(options.store, shell, calls.section);
  ExportRequest request;
  shell.frame.feedKeys = noteExport;
  shell.frame.feedContext = &request;

  InteractiveOptions interactive;
  interactive.inputFd = options.inputFd;
  interactive.outputFd = options.outputFd;
  interactive.errorFd = options.errorFd;
  interactive.programName = options.programName;
  interactive.mouse = options.mouse;
  InteractiveCalls sessionCalls;
  sessionCalls.session = calls.session;
  const int status = runInteractive(pc, interactive, sessionCalls);

  // request lives on this stack frame, so the shell must not keep a pointer to it after the
  // return.
  shell.frame.feedKeys = nullptr;
  shell.frame.feedContext = nullptr;
  // A failed session neither saves its state nor types an export.
  if (status != 0) return status;
  saveKeptState(options.store, shell, calls.section);
  if (request.text == nullptr || request.text[0] == '\0') return 0;
  if (std::string why = typeIntoPane(pane, request.text); !why.empty()) {
    say(options, "the export could not be typed: " + why);
    return 1;
  }
  return 0;
}

}  // namespace host
