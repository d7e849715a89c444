#pragma once
// The hosted application: a child process on a new pseudo-terminal.
//
// Invariants:
// - A started PtyProcess owns the master side (non-blocking, close-on-exec) and the child; the
//   child is its own session leader with the terminal as its controlling terminal.
// - Typed input is never dropped: what the terminal does not take at once waits in the input
//   queue, in order, until flushInput sends it (the master is writable again when polled for
//   POLLOUT while pendingInput() is non-zero).
// - The child is reaped exactly once; its status is kept. Destruction hangs the terminal up,
//   kills the child if it outlives that and reaps it, so no zombie is left behind.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class PtyError {
  none,
  noPseudoTerminal,  // posix_openpt, grantpt, unlockpt or opening the slave failed
  forkFailed,
  execFailed,  // the command could not be started (not found, not executable)
  notStarted,
  ioFailed,  // writing to or resizing the terminal failed
};

struct PtySize {
  int rows = 25;
  int cols = 80;
};

struct PtyCommand {
  std::vector<std::string> argv;         // empty: the user's $SHELL, else /bin/sh
  std::vector<std::string> environment;  // NAME=value, added to ours or replacing ours
  PtySize size;
};

enum class ReadStatus { data, wouldBlock, ended };

struct ReadResult {
  ReadStatus status = ReadStatus::wouldBlock;
  size_t bytes = 0;
};

class PtyProcess {
 public:
  PtyProcess() = default;
  ~PtyProcess();
  PtyProcess(PtyProcess&& other) noexcept;
  PtyProcess& operator=(PtyProcess&& other) noexcept;
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  PtyError start(const PtyCommand& command);
  // After start: the program it ran or tried to run, and for execFailed the system's reason.
  const std::string& command() const { return command_; }
  int startErrno() const { return startErrno_; }
  bool started() const { return masterFd_ >= 0; }
  int masterFd() const { return masterFd_; }
  pid_t pid() const { return pid_; }

  // What the application wrote and is there now; ended once the terminal is hung up (every
  // process holding it has gone).
  ReadResult readOutput(std::span<char> buffer);

  // Queues the bytes and sends as many as the terminal takes now.
  PtyError writeInput(std::string_view bytes);
  PtyError flushInput();
  size_t pendingInput() const { return input_.size() - inputSent_; }

  // Sets the terminal's size; the application's process group receives SIGWINCH.
  PtyError resize(PtySize size);

  // The exit status once the child has ended (its exit code, or 128 + the signal that killed
  // it, as a shell reports it); nullopt while it runs.
  std::optional<int> exitStatus();
  int waitForExit();

 private:
  void reap(int waitStatus);
  void release();

  int masterFd_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string input_;
  size_t inputSent_ = 0;
  std::string command_;
  int startErrno_ = 0;
};

}  // namespace host
