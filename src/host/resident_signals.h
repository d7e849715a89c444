#pragma once
// The signals that end residence in order: SIGHUP (the user's terminal went away), SIGTERM and
// SIGINT. While an EndingSignals lives they are blocked and read from a descriptor the event
// source polls, so the pop-up can close as by Esc, the child be hung up and the terminal and
// the socket's directory be put back, instead of the process ending at once.
//
// Invariants:
// - The child was started before, so it keeps its own signal mask.
// - When no signal descriptor can be had, the mask is put back at once and the terminal's own
//   handlers (RawTerminalMode) deal with the signals.
// - Destruction puts back the signal mask found.
#include <signal.h>

#include <initializer_list>

namespace host {

class EndingSignals {
 public:
  EndingSignals();
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  int fd() const { return fd_; }
  // The signal that came, 0 when none.
  int take();

 private:
  int fd_ = -1;
  sigset_t saved_;
};

}  // namespace host
