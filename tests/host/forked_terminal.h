#pragma once
// A child process on a real pseudo-terminal whose master side plays the user's terminal:
// everything the child writes is kept as received and parsed into a VtermPane, the pane's
// answers to the child's queries (device attributes) go back as a terminal sends them, and
// the test types bytes into it. The child either runs a function (and exits with its result)
// or executes a program. Waits are bounded by a generous guard, never checked for time.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/vterm_pane.h"

namespace host::testing {

class ForkedTerminal {
 public:
  // The child runs child() with TERM=xterm-256color and exits with its result.
  ForkedTerminal(int rows, int columns, const std::function<int()>& child) : pane(rows, columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ != 0) return;
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::_exit(child());
  }

  // The child executes argv[0] with argv (and environment entries NAME=value added).
  static std::function<int()> program(std::vector<std::string> argv,
                                      std::vector<std::string> environment = {}) {
    return [argv, environment] {
      for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      return 127;
    };
  }

  ~ForkedTerminal() {
    if (master_ >= 0) ::close(master_);
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ForkedTerminal(const ForkedTerminal&) = delete;
  ForkedTerminal& operator=(const ForkedTerminal&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  // The terminal's own settings as the child has set them (echo, canonical input, signals).
  termios settings() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }

  void type(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  // Reads the child's output until done() holds; false when the guard ran out or the output
  // ended first.
  bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!done()) {
      if (ended_ || std::chrono::steady_clock::now() > deadline) return false;
      readOnce(100);
    }
    return true;
  }

  bool waitForText(const std::string& text) {
    return waitUntil([&] { return screenContains(text); });
  }

  bool screenContains(const std::string& text) const {
    for (int row = 0; row < pane.grid().rows(); ++row)
      if (pane.rowText(row).find(text) != std::string::npos) return true;
    return false;
  }

  // Reads everything up to the hang-up, then the exit status (128 + signal when killed).
  int finish() {
    waitUntil([] { return false; });
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
  }

  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
    pane.resize(rows, columns);
  }

  VtermPane pane;
  std::string received;       // everything the child wrote
  bool answerQueries = true;  // false: a terminal that is slow to answer; the test answers

 private:
  static constexpr auto kGuard = std::chrono::seconds(30);

  void readOnce(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      ended_ = true;  // EIO once every process holding the terminal has gone
      return;
    }
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    received += bytes;
    pane.feed(bytes);
    if (!pane.replies().empty()) {
      if (answerQueries) type(pane.replies());
      pane.clearReplies();
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool reaped_ = false;
};

}  // namespace host::testing
