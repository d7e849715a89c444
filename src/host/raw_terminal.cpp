/*
 * Takes a terminal into raw mode with the chosen screen, keypad, mouse and keyboard modes, and
 * gives it back on destruction, on restoreNow or from a signal handler. The constructor saves the
 * old settings, publishes ready-made restore and re-enter strings in gRestore and installs the
 * handlers before it changes the terminal. From then on gRestore.armed says whether the terminal
 * is currently taken, so that it is given back once. Resizes and continues set a flag and write to
 * a pipe, which resizeEventFd and takeResize pass to the event loop.
 */
#include "host/raw_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "host/write_all.h"

namespace host {
namespace {

// Ending signals (SIGINT, SIGTERM, SIGHUP), fatal ones, the resize, and stop and continue.
constexpr int kAllSignals[] = {SIGINT, SIGTERM,  SIGHUP,  SIGSEGV, SIGBUS,  SIGFPE, SIGABRT,
                               SIGILL, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};
constexpr size_t kSignalCount = std::size(kAllSignals);

// What a signal handler needs to put the terminal back. A signal handler can reach nothing
// else, so this one object lives at namespace scope; RawTerminalMode fills it in (with the
// signals blocked) and clears it.
struct SignalRestore {
  // Set while the terminal is in raw mode and still has to be put back; whoever restores it clears
  // this first.
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t stopped = 0;  // put back for a stop; taken again on continue
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  termios raw{};
  // Fixed arrays, filled in advance, because a handler must not allocate memory.
  char restore[512] = {};
  size_t restoreLength = 0;
  char reenter[512] = {};
  size_t reenterLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  struct sigaction previous[kSignalCount] = {};
  // Marks the signals whose handler was replaced, so that removeHandlers leaves the others alone.
  bool installed[kSignalCount] = {};
  bool inUse = false;
};
SignalRestore gRestore;

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restoreTerminalNow() {
  if (!gRestore.armed) return;
  // Cleared before the writing starts, so a second signal that interrupts this one does not send
  // the restore string again.
  gRestore.armed = 0;
  writeAll(gRestore.outputFd, {gRestore.restore, gRestore.restoreLength});
  ::tcsetattr(gRestore.inputFd, TCSANOW, &gRestore.saved);
}

void onEndingSignal(int signal) {
  const int savedErrno = errno;
  restoreTerminalNow();
  // With the default action back in place, the raised signal ends the process with that signal,
  // and its parent sees the true cause of death.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);  // the handler was installed with SA_NODEFER: this ends the process
  errno = savedErrno;
}

// Async-signal-safe: marks the screen for a full redraw and wakes the event loop.
void wakeForRedraw() {
  gRestore.resized = 1;
  // The pipe is non-blocking, so a full one makes the write fail instead of hanging the handler.
  // The result can be ignored because the unread bytes already there wake the reader.
  if (gRestore.wakeWrite >= 0) {
    const char byte = 1;
    (void)!::write(gRestore.wakeWrite, &byte, 1);
  }
}

void onResize(int) {
  // The handler may run between a failed call and the check of its errno, so the value is put back
  // on the way out.
  const int savedErrno = errno;
  wakeForRedraw();
  errno = savedErrno;
}

// SIGTSTP, SIGTTIN, SIGTTOU: the terminal goes back to how the user had it, then the process
// stops as it would have by default.
void onStop(int) {
  const int savedErrno = errno;
  // A terminal that was already given back is not marked as stopped, so onContinue will not take
  // it again.
  if (gRestore.armed) {
    restoreTerminalNow();
    gRestore.stopped = 1;
  }
  ::raise(SIGSTOP);
  errno = savedErrno;
}

// SIGCONT: a terminal given back for a stop is taken again, once this process is in the
// foreground (a terminal that is no controlling terminal counts as the foreground), and the
// whole screen is drawn anew.
void onContinue(int) {
  const int savedErrno = errno;
  const pid_t foreground = ::tcgetpgrp(gRestore.inputFd);
  // In the background stopped remains set, so a later SIGCONT in the foreground can still take the
  // terminal. Changing its settings from the background would raise SIGTTOU.
  if (gRestore.stopped && (foreground < 0 || foreground == ::getpgrp())) {
    gRestore.stopped = 0;
    ::tcsetattr(gRestore.inputFd, TCSANOW, &gRestore.raw);
    writeAll(gRestore.outputFd, {gRestore.reenter, gRestore.reenterLength});
    // Armed again only after the settings and modes are back; the redraw follows because the
    // re-entered screen no longer shows the program's contents.
    gRestore.armed = 1;
    wakeForRedraw();
  }
  errno = savedErrno;
}

void (*handlerFor(int signal))(int) {
  switch (signal) {
    case SIGWINCH:
      return onResize;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return onStop;
    case SIGCONT:
      return onContinue;
    // The ending and the fatal signals share this case; a signal added to kAllSignals lands here
    // unless it gets its own.
    default:
      return onEndingSignal;
  }
}

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kAllSignals) sigaddset(&set, s);
  return set;
}

// Holds the handled signals back for a scope and then restores the earlier mask rather than
// unblocking them. Scopes can therefore nest: publishRestore uses one inside the constructor's,
// and the signals stay blocked until the outer one ends.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    const sigset_t set = handledSignals();
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

void installHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i) {
    const int s = kAllSignals[i];
    struct sigaction current {};
    ::sigaction(s, nullptr, &current);
    gRestore.installed[i] = false;
    // A signal ignored at start, such as SIGHUP under nohup, stays ignored. SIGWINCH is the
    // exception, since the resize has to be noticed either way.
    if (s != SIGWINCH && current.sa_handler == SIG_IGN) continue;  // nohup and the like
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handlerFor(s);
    // SA_NODEFER lets the signal raised inside onEndingSignal arrive at once instead of waiting
    // for the handler to return. The other handlers return to the program, so SA_RESTART resumes
    // calls such as read.
    action.sa_flags = handlerFor(s) == onEndingSignal ? SA_NODEFER : SA_RESTART;
    ::sigaction(s, &action, &gRestore.previous[i]);
    gRestore.installed[i] = true;
  }
}

void removeHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i)
    if (gRestore.installed[i]) ::sigaction(kAllSignals[i], &gRestore.previous[i], nullptr);
}

termios rawFrom(const termios& cooked) {
  termios raw = cooked;
  // With these off, bytes arrive unchanged: Enter stays CR, and Ctrl+S and Ctrl+Q reach the
  // program instead of halting the output.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  // Without output processing a newline only moves down, so the program must send its own CR.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Clearing ISIG makes Ctrl+C arrive as byte 3 instead of raising SIGINT; clearing ICANON
  // delivers keys without waiting for Enter.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read waits for at least one byte and then returns what is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
// Terminals commonly answer the second request even when they do not know the first, so its answer
// marks the end of the wait.
constexpr std::string_view kKittyQuery = "\x1b[?u\x1b[c";  // flags, then primary attributes
constexpr std::string_view kKittyPop = "\x1b[<u";

// An answer to the query: ESC [ ? digits-and-semicolons u (kitty flags) or c (attributes).
enum class Answer { none, incomplete, kittyFlags, attributes };

// Sets length only once a byte follows the digits, and the caller uses it only for the two
// answers. ESC [ ? 1 is incomplete, ESC [ ? 1 u is kittyFlags with length 5, and ESC [ A is none.
Answer answerAt(std::string_view text, size_t& length) {
  constexpr std::string_view kIntro = "\x1b[?";
  const size_t introLength = std::min(text.size(), kIntro.size());
  if (text.substr(0, introLength) != kIntro.substr(0, introLength)) return Answer::none;
  if (text.size() < kIntro.size()) return Answer::incomplete;
  size_t i = kIntro.size();
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) ++i;
  if (i == text.size()) return Answer::incomplete;
  length = i + 1;
  if (text[i] == 'u') return Answer::kittyFlags;
  if (text[i] == 'c') return Answer::attributes;
  return Answer::none;
}

}  // namespace

bool terminalSize(int fd, TerminalSize& size) {
  winsize ws{};
  // A terminal that reports 0 rows or columns does not know its size; that counts as failure and
  // leaves the caller's value untouched.
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  size.rows = ws.ws_row;
  size.columns = ws.ws_col;
  return true;
}

RawTerminalMode::RawTerminalMode(int inputFd, int outputFd, const TerminalCaps& caps,
                                 const RawTerminalOptions& options)
    : inputFd_(inputFd), outputFd_(outputFd), caps_(caps), options_(options) {
  assert(!gRestore.inUse && "one RawTerminalMode at a time");
  termios cooked{};
  // If this check or the pipe fails, the constructor returns before it has changed the terminal or
  // installed a handler.
  if (!::isatty(inputFd) || ::tcgetattr(inputFd, &cooked) != 0) return;
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) return;

  {
    SignalsBlocked blocked;
    gRestore.inUse = true;
    gRestore.inputFd = inputFd;
    gRestore.outputFd = outputFd;
    gRestore.saved = cooked;
    gRestore.wakeRead = wake[0];
    gRestore.wakeWrite = wake[1];
    gRestore.resized = 0;
    mouse_ = options.mouse;
    // The strings must be in place before the handlers are installed and armed is set, as a
    // handler sends whatever they hold.
    publishRestore();
    installHandlers();
    gRestore.raw = rawFrom(cooked);
    gRestore.stopped = 0;
    ::tcsetattr(inputFd, TCSANOW, &gRestore.raw);
    gRestore.armed = 1;
    active_ = true;
  }

  std::string enter;
  if (options.alternateScreen) enter += caps.smcup;
  if (options.keypadApplicationMode) enter += caps.smkx;
  if (options.mouse) enter += kMouseOn;
  // Sent after arming, so a signal in the middle of the sequence still has the modes switched off.
  writeAll(outputFd, enter);
  if (options.kittyKeyboard) negotiateKittyKeyboard(options.queryTimeoutMs);
}

RawTerminalMode::~RawTerminalMode() {
  if (!active_) return;
  // Declared first and destroyed last: a signal that arrives during the clean-up is delivered
  // after the previous handlers are back, and so cannot touch the closed pipe.
  SignalsBlocked blocked;
  if (gRestore.armed) {
    gRestore.armed = 0;
    // The string goes out before the settings change, and TCSADRAIN waits until it has been
    // transmitted.
    writeAll(outputFd_, {gRestore.restore, gRestore.restoreLength});
    ::tcsetattr(inputFd_, TCSADRAIN, &gRestore.saved);
  }
  removeHandlers();
  ::close(gRestore.wakeRead);
  ::close(gRestore.wakeWrite);
  gRestore.wakeRead = gRestore.wakeWrite = -1;
  gRestore.inUse = false;
}

void RawTerminalMode::restoreNow() {
  if (!active_) return;
  SignalsBlocked blocked;
  // Clears armed, so the destructor later skips the restoring but still removes the handlers and
  // closes the pipe.
  restoreTerminalNow();
}

int RawTerminalMode::resizeEventFd() const {
  return active_ ? gRestore.wakeRead : -1;
}

bool RawTerminalMode::takeResize() {
  if (!active_) return false;
  char drain[64];
  // Several resizes may have left several bytes; the non-blocking read fails once the pipe is
  // empty, which ends the loop.
  while (::read(gRestore.wakeRead, drain, sizeof drain) > 0) {
  }
  const bool resized = gRestore.resized != 0;
  gRestore.resized = 0;
  return resized;
}

// The restore string, in the reverse order of what was switched on.
void RawTerminalMode::publishRestore() {
  std::string restore;
  // The pop has to come before rmcup, because the kitty protocol keeps a separate keyboard stack
  // for the main and the alternate screen.
  if (kitty_) restore += kKittyPop;
  if (mouse_) restore += kMouseOff;
  if (options_.keypadApplicationMode) restore += caps_.rmkx;
  if (options_.resetPenAndCursor) {
    restore += caps_.sgr0;
    restore += caps_.cnorm;
  }
  if (options_.alternateScreen) restore += caps_.rmcup;
  std::string reenter;
  if (options_.alternateScreen) reenter += caps_.smcup;
  if (options_.keypadApplicationMode) reenter += caps_.smkx;
  if (mouse_) reenter += kMouseOn;
  if (kitty_) reenter += "\x1b[>" + std::to_string(kKittyKeyboardFlags) + "u";
  // The strings above are built with signals open, since that may allocate; only the copying is
  // protected, so that no handler sends a half-written string. Anything past 512 bytes is cut off.
  SignalsBlocked blocked;
  gRestore.restoreLength = std::min(restore.size(), sizeof gRestore.restore);
  std::memcpy(gRestore.restore, restore.data(), gRestore.restoreLength);
  gRestore.reenterLength = std::min(reenter.size(), sizeof gRestore.reenter);
  std::memcpy(gRestore.reenter, reenter.data(), gRestore.reenterLength);
}

void RawTerminalMode::negotiateKittyKeyboard(int timeoutMs) {
  writeAll(outputFd_, kKittyQuery);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string received;
  bool kittyAnswered = false;
  bool done = false;
  while (!done) {
    // Recomputed on each pass, so keys typed meanwhile cannot stretch the wait beyond the one
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{inputFd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    // poll is not restarted after a handler even with SA_RESTART, so an interruption goes back to
    // the deadline check.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[256];
    const ssize_t n = ::read(inputFd_, chunk, sizeof chunk);
    if (n <= 0) break;
    received.append(chunk, static_cast<size_t>(n));

    size_t i = 0;
    while (i < received.size() && !done) {
      size_t length = 0;
      const Answer answer = answerAt(std::string_view(received).substr(i), length);
      // The start of an answer may be split between reads, so it stays in received until more
      // bytes come.
      if (answer == Answer::incomplete) break;
      if (answer == Answer::none) {
        // Bytes that belong to no answer are typed input and are kept in order. From "a", ESC [ ?
        // 1 u, ESC [ ? 6 2 c, the "a" goes to pending_, kittyAnswered is set, and the last answer
        // ends the loop.
        pending_ += received[i++];
        continue;
      }
      kittyAnswered = kittyAnswered || answer == Answer::kittyFlags;
      done = answer == Answer::attributes;
      i += length;
    }
    received.erase(0, i);
  }
  // Whatever followed the final answer, or was still incomplete at the deadline, such as a lone
  // Esc key, is kept as input too.
  pending_ += received;
  if (!kittyAnswered) return;
  // The restore string learns of the push first: popping an empty stack does no harm.
  kitty_ = true;
  publishRestore();
  const std::string push = "\x1b[>" + std::to_string(kKittyKeyboardFlags) + "u";
  writeAll(outputFd_, push);
}

}  // namespace host
