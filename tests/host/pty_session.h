#pragma once
// A child on a real pseudo-terminal with its screen in a pane, for host tests: the test types
// into it and waits (with a generous guard, never a timing check) until the screen or the
// child reaches the state it expects.
#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/pty_process.h"
#include "host/vterm_pane.h"

namespace host::test {

class PtySession {
 public:
  explicit PtySession(PtySize size = {}) : pane(size.rows, size.cols), size_(size) {}

  PtyError start(std::vector<std::string> argv, std::vector<std::string> environment = {}) {
    return process.start({std::move(argv), std::move(environment), size_});
  }

  PtyError startShell(const std::string& script) { return start({"/bin/sh", "-c", script}); }

  // Pumps output and pending input until done() holds; false if the guard ran out or the
  // output ended first.
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::steady_clock::duration guard = kGuard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!done()) {
      if (ended_ || std::chrono::steady_clock::now() > deadline) return false;
      pollOnce();
    }
    return true;
  }

  bool waitForText(const std::string& text) {
    return waitUntil([&] { return screenContains(text); });
  }

  // Reads everything up to the hang-up, then the exit status.
  int finish() {
    waitUntil([] { return false; });
    return process.waitForExit();
  }

  bool screenContains(const std::string& text) const {
    for (int row = 0; row < pane.grid().rows(); ++row) {
      if (pane.rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  PtyProcess process;
  VtermPane pane;

 private:
  static constexpr auto kGuard = std::chrono::seconds(20);

  void pollOnce() {
    pollfd fd{process.masterFd(), POLLIN, 0};
    if (process.pendingInput() > 0) fd.events |= POLLOUT;
    ::poll(&fd, 1, 100);
    if ((fd.revents & POLLOUT) != 0) process.flushInput();
    if (pumpOutput(process, pane, 1 << 20).ended) ended_ = true;
  }

  PtySize size_;
  bool ended_ = false;
};

}  // namespace host::test
