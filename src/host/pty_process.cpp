/*
 * Runs a command on a new pseudo-terminal and carries bytes between it and the host. start opens
 * both ends, spawns the child on the slave and keeps the non-blocking master; readOutput,
 * writeInput and flushInput then work on that descriptor without waiting. The child's pid stays
 * valid until waitpid collects it, after which the stored status answers later questions. release
 * undoes a start and is shared by the destructor, move assignment and a repeated start.
 */
#include "host/pty_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace host {

namespace {

// How long a hung-up application gets to end on its own before it is killed.
constexpr auto kHangupGrace = std::chrono::milliseconds(250);
// At 5 ms a step, the 250 ms of grace allow about 50 checks, so a child that ends quickly costs
// little waiting.
constexpr auto kHangupPoll = std::chrono::milliseconds(5);

// Sole owner of a descriptor, with -1 for none. It closes what it holds on early returns; release
// hands the descriptor on and leaves -1, so it is not closed twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The result has at least one element, which start relies on when it takes front(). A SHELL that
// is set but empty is treated like a missing one.
std::vector<std::string> commandLine(const PtyCommand& command) {
  if (!command.argv.empty()) return command.argv;
  const char* shell = std::getenv("SHELL");
  return {shell != nullptr && *shell != '\0' ? shell : "/bin/sh"};
}

// "TERM=xterm" gives "TERM". Without an equals sign find returns npos and the whole entry counts
// as the name.
std::string_view variableName(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

std::vector<std::string> childEnvironment(const PtyCommand& command) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& extra : command.environment) {
    bool replaced = false;
    for (std::string& entry : result) {
      // The loop goes on after a match, so duplicates of a name are replaced too and no old value
      // survives. With "TERM=xterm" inherited, an extra "TERM=screen" takes its place; of two
      // extras with one name, the later wins.
      if (variableName(entry) == variableName(extra)) {
        entry = extra;
        replaced = true;
      }
    }
    if (!replaced) result.push_back(extra);
  }
  return result;
}

// The pointers borrow the strings' storage, so the vector must stay alive and unchanged while they
// are in use. The closing null is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

winsize toWinsize(PtySize size) {
  winsize ws{};
  // The kernel's fields are 16 bits wide, so sizes outside 0 to 65535 would wrap. The pixel fields
  // stay 0.
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.cols);
  return ws;
}

// Returns the master, or -1 with the master closed again. The slave is handed out through the
// parameter, whose owner closes it even when a later step fails.
int openMaster(PtySize size, FileDescriptor& slave, char (&name)[128]) {
  FileDescriptor master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (master.get() < 0 || grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) return -1;
  if (ptsname_r(master.get(), name, sizeof name) != 0) return -1;
  slave.reset(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (slave.get() < 0) return -1;
  // The size is set before the child exists, so its first query already sees the right rows and
  // columns.
  const winsize ws = toWinsize(size);
  if (ioctl(master.get(), TIOCSWINSZ, &ws) != 0) return -1;
  return master.release();
}

// Starts the command in a session of its own on the terminal `slaveName`, with every signal
// at its default and none blocked: 0, or the errno of what failed (the exec's included).
// posix_spawn shares the address space until the exec instead of copying it as fork does,
// which makes the start quicker; the child opens the terminal as a session leader that has
// none, so it becomes its controlling terminal.
int spawnChild(const char* slaveName, char* const argv[], char* const envp[], pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return EAGAIN;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return EAGAIN;
  }
  // Exec resets caught signals by itself but passes on ignored ones and the blocked mask, so both
  // are set explicitly for the child.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // Opened here without O_NOCTTY, unlike in openMaster, so that the new session acquires the
  // terminal. Descriptor 0 must be open before it is duplicated to 1 and 2. The first error skips
  // the remaining steps but not the two destroy calls.
  int error = posix_spawn_file_actions_addopen(&actions, 0, slaveName, O_RDWR, 0);
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, 0, 1);
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, 0, 2);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &all);
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) {
    error = posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  if (error == 0) error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// An exit code of 3 stays 3; death by SIGKILL, signal 9, gives 137.
int shellStatus(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return WEXITSTATUS(waitStatus);
}

}  // namespace

PtyProcess::~PtyProcess() {
  release();
}

// The source is left with -1 for both descriptor and pid, so its destructor neither closes the
// terminal nor kills the child.
PtyProcess::PtyProcess(PtyProcess&& other) noexcept
    : masterFd_(std::exchange(other.masterFd_, -1)),
      pid_(std::exchange(other.pid_, -1)),
      status_(std::exchange(other.status_, std::nullopt)),
      input_(std::move(other.input_)),
      inputSent_(std::exchange(other.inputSent_, 0)),
      command_(std::move(other.command_)),
      startErrno_(std::exchange(other.startErrno_, 0)) {}

PtyProcess& PtyProcess::operator=(PtyProcess&& other) noexcept {
  if (this == &other) return *this;
  // Our own child is ended first, which can take the whole grace period; overwriting the members
  // directly would leak the master and leave the child unreaped.
  release();
  masterFd_ = std::exchange(other.masterFd_, -1);
  pid_ = std::exchange(other.pid_, -1);
  status_ = std::exchange(other.status_, std::nullopt);
  input_ = std::move(other.input_);
  inputSent_ = std::exchange(other.inputSent_, 0);
  command_ = std::move(other.command_);
  startErrno_ = std::exchange(other.startErrno_, 0);
  return *this;
}

PtyError PtyProcess::start(const PtyCommand& command) {
  if (started()) release();
  std::vector<std::string> argvStrings = commandLine(command);
  std::vector<std::string> envStrings = childEnvironment(command);
  std::vector<char*> argv = pointers(argvStrings);
  std::vector<char*> envp = pointers(envStrings);

  FileDescriptor slave;
  char slaveName[128];
  FileDescriptor master(openMaster(command.size, slave, slaveName));
  if (master.get() < 0) return PtyError::noPseudoTerminal;

  pid_t pid = -1;
  // Recorded before the spawn so that command() can name a program that failed to start.
  command_ = argvStrings.front();
  startErrno_ = spawnChild(slaveName, argv.data(), envp.data(), pid);
  // While this copy of the slave stayed open, the master would not report the end after the
  // application has gone.
  slave.reset();
  // No process could be made (EAGAIN, ENOMEM), or the command could not be run: the failed
  // child is reaped by posix_spawn itself.
  if (startErrno_ == EAGAIN || startErrno_ == ENOMEM) return PtyError::forkFailed;
  // On either failure the local owner closes the master and masterFd_ stays -1, so started()
  // remains false.
  if (startErrno_ != 0) return PtyError::execFailed;
  const int flags = fcntl(master.get(), F_GETFL);
  fcntl(master.get(), F_SETFL, flags | O_NONBLOCK);
  masterFd_ = master.release();
  pid_ = pid;
  status_.reset();
  input_.clear();
  inputSent_ = 0;
  return PtyError::none;
}

// The buffer must not be empty, because a read of 0 bytes is reported as the end.
ReadResult PtyProcess::readOutput(std::span<char> buffer) {
  if (!started()) return {ReadStatus::ended, 0};
  for (;;) {
    const ssize_t n = ::read(masterFd_, buffer.data(), buffer.size());
    if (n > 0) return {ReadStatus::data, static_cast<size_t>(n)};
    if (n == 0) return {ReadStatus::ended, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadStatus::wouldBlock, 0};
    return {ReadStatus::ended, 0};  // EIO: the last holder of the terminal closed it
  }
}

PtyError PtyProcess::writeInput(std::string_view bytes) {
  if (!started()) return PtyError::notStarted;
  // New bytes join the back of the queue even when older ones still wait, which keeps the input in
  // order.
  input_.append(bytes);
  return flushInput();
}

PtyError PtyProcess::flushInput() {
  if (!started()) return PtyError::notStarted;
  while (inputSent_ < input_.size()) {
    const ssize_t n = ::write(masterFd_, input_.data() + inputSent_, input_.size() - inputSent_);
    if (n > 0) {
      inputSent_ += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full terminal is no error: the rest stays queued. If 4 of 10 bytes were taken, inputSent_
    // is 4 and pendingInput() gives 6.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return PtyError::none;
    return PtyError::ioFailed;
  }
  input_.clear();
  inputSent_ = 0;
  return PtyError::none;
}

PtyError PtyProcess::resize(PtySize size) {
  if (!started()) return PtyError::notStarted;
  const winsize ws = toWinsize(size);
  return ioctl(masterFd_, TIOCSWINSZ, &ws) == 0 ? PtyError::none : PtyError::ioFailed;
}

// Only records the status; the caller's waitpid has already collected the child.
void PtyProcess::reap(int waitStatus) {
  status_ = shellStatus(waitStatus);
}

std::optional<int> PtyProcess::exitStatus() {
  // Once reaped, the pid may belong to another process, so a known status is returned without
  // calling waitpid again.
  if (status_ || pid_ <= 0) return status_;
  int waitStatus = 0;
  pid_t r;
  while ((r = waitpid(pid_, &waitStatus, WNOHANG)) < 0 && errno == EINTR) {
  }
  // With WNOHANG waitpid gives 0 while the child runs, and the status then stays empty.
  if (r == pid_) reap(waitStatus);
  return status_;
}

int PtyProcess::waitForExit() {
  // Gives -1 when there is no child, and further down when waitpid fails without a status.
  if (status_ || pid_ <= 0) return status_.value_or(-1);
  int waitStatus = 0;
  pid_t r;
  while ((r = waitpid(pid_, &waitStatus, 0)) < 0 && errno == EINTR) {
  }
  if (r == pid_) reap(waitStatus);
  return status_.value_or(-1);
}

void PtyProcess::release() {
  if (masterFd_ >= 0) ::close(masterFd_);  // hangs the terminal up: SIGHUP to the session
  masterFd_ = -1;
  if (pid_ > 0 && !exitStatus()) {
    const auto deadline = std::chrono::steady_clock::now() + kHangupGrace;
    while (!exitStatus() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kHangupPoll);
    }
    if (!exitStatus()) {
      // The child leads its own session, so its pid is also its process group's id and the
      // negative value reaches the whole group. It has not been reaped yet, so the pid cannot have
      // been reused.
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitForExit();
    }
  }
  pid_ = -1;
  input_.clear();
  inputSent_ = 0;
}

}  // namespace host
