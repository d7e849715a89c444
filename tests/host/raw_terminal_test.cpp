/*
 * Checks that RawTerminalMode takes a terminal over and gives it back unchanged, whether it ends
 * by leaving its scope, by a fatal signal or by a stop. The object works on the slave of a
 * PtyPair, and the test reads the master to compare the bytes the terminal received and compares
 * termios values taken before and after. Signal tests run the object in a forked child, so that
 * the signal does not end the test program, and use pipes to keep both processes in step. Where
 * the terminal must answer a query, a second thread plays its part.
 */
#include "host/raw_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <thread>

#include "host/pty_pair.h"

namespace host {
namespace {

using testing::PtyPair;

// Without the kitty query the constructor has no answer to wait for, so tests that only read the
// master afterwards need no second thread.
RawTerminalOptions withoutKitty() {
  RawTerminalOptions o;
  o.kittyKeyboard = false;
  return o;
}

bool sameTermios(const termios& a, const termios& b) {
  // Compared field by field, as comparing the raw memory could also take in padding bytes.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

termios termiosOf(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t;
}

bool isRaw(const termios& t) {
  // The input settings a key decoder depends on: no line buffering, no echo, Ctrl+C as byte 3
  // instead of a signal, Enter as a carriage return, no flow control, and a read that returns from
  // the first byte on.
  return (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (t.c_iflag & (ICRNL | IXON)) == 0 &&
         t.c_cc[VMIN] == 1;
}

std::string restoreOf(const TerminalCaps& caps) {
  // The expected order of undoing: the keypad mode set last on entry goes first, then attributes
  // and cursor are reset, and the alternate screen is left at the end.
  return caps.rmkx + caps.sgr0 + caps.cnorm + caps.rmcup;
}

TEST(RawTerminalMode, RestoresTermiosAndTheScreenOnScopeExit) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const TerminalCaps caps = loadTerminalCaps("xterm-256color", nullptr);
  // Taken before the mode exists, as the reference for the comparison after its scope has ended.
  const termios before = termiosOf(pty.slave());
  {
    RawTerminalMode mode(pty.slave(), pty.slave(), caps, withoutKitty());
    ASSERT_TRUE(mode.active());
    EXPECT_FALSE(mode.kittyKeyboard());
    const std::string entered = caps.smcup + caps.smkx;
    EXPECT_EQ(PtyPair::readSome(pty.master(), entered.size()), entered);
    EXPECT_TRUE(isRaw(termiosOf(pty.slave())));
  }
  const std::string restore = restoreOf(caps);
  EXPECT_EQ(PtyPair::readSome(pty.master(), restore.size()), restore);
  EXPECT_TRUE(sameTermios(termiosOf(pty.slave()), before));
}

TEST(RawTerminalMode, MouseReportsAreSwitchedOnAndOff) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const TerminalCaps caps = loadTerminalCaps("xterm-256color", nullptr);
  RawTerminalOptions options = withoutKitty();
  options.mouse = true;
  // Without the alternate screen neither smcup nor rmcup may be sent, so both are absent from the
  // expected strings.
  options.alternateScreen = false;
  {
    RawTerminalMode mode(pty.slave(), pty.slave(), caps, options);
    const std::string entered = caps.smkx + "\x1b[?1000h\x1b[?1006h";
    EXPECT_EQ(PtyPair::readSome(pty.master(), entered.size()), entered);
  }
  // Mouse modes are switched off in the reverse of the order they were switched on, ahead of the
  // other restoring strings.
  const std::string restore = "\x1b[?1006l\x1b[?1000l" + caps.rmkx + caps.sgr0 + caps.cnorm;
  EXPECT_EQ(PtyPair::readSome(pty.master(), restore.size()), restore);
}

struct KittyCase {
  const char* id;
  const char* answer;  // what the terminal sends once it has read the query
  int timeoutMs;
  bool kitty;
  const char* pending;  // bytes typed meanwhile, kept for the decoder
};

// The kitty query is followed by a device attributes query, which terminals commonly answer. In
// kitty-2 only that second answer comes, which settles that there is no kitty support without
// using up the 5000 ms. In kitty-3 keys arrive around both answers; the answers are taken out and
// the keys stay in their order, "abx" and then Up.
TEST(RawTerminalMode, KittyKeyboardIsUsedOnlyWhenTheTerminalAnswers) {
  const KittyCase cases[] = {
      {"kitty-1", "\x1b[?0u\x1b[?62;22c", 5000, true, ""},
      {"kitty-2", "\x1b[?62;22c", 5000, false, ""},
      {"kitty-3", "ab\x1b[?0ux\x1b[A\x1b[?1;2c", 5000, true, "abx\x1b[A"},
      {"kitty-4", "", 100, false, ""},  // a terminal that answers nothing
  };
  const TerminalCaps caps = loadTerminalCaps("xterm-256color", nullptr);
  for (const KittyCase& c : cases) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const std::string entered = caps.smcup + caps.smkx + "\x1b[?u\x1b[c";
    std::string seenBeforeAnswer;
    // The constructor blocks until the answer or the timeout, so the terminal's side has to run
    // beside it. It reads the whole query before it answers.
    std::thread terminal([&] {
      seenBeforeAnswer = PtyPair::readSome(pty.master(), entered.size());
      pty.type(c.answer);
    });
    RawTerminalOptions options;
    options.queryTimeoutMs = c.timeoutMs;
    // The optional lets the object be built after the thread has started and destroyed at a chosen
    // point, by reset.
    std::optional<RawTerminalMode> mode;
    mode.emplace(pty.slave(), pty.slave(), caps, options);
    // Joined before seenBeforeAnswer is read, as the thread writes that string.
    terminal.join();
    EXPECT_EQ(seenBeforeAnswer, entered) << c.id;
    EXPECT_EQ(mode->kittyKeyboard(), c.kitty) << c.id;
    EXPECT_EQ(mode->pendingInput(), c.pending) << c.id;
    const std::string push = c.kitty ? "\x1b[>11u" : "";
    // For a terminal without support the wanted size is 0, so readSome returns an empty string
    // without reading.
    EXPECT_EQ(PtyPair::readSome(pty.master(), push.size(), c.kitty ? 2000 : 0), push) << c.id;
    mode.reset();
    // The kitty mode is popped only if it was pushed, and before the other strings.
    const std::string restore = (c.kitty ? "\x1b[<u" : "") + restoreOf(caps);
    EXPECT_EQ(PtyPair::readSome(pty.master(), restore.size()), restore) << c.id;
  }
}

struct SignalCase {
  const char* id;
  int signal;
  bool raisedByItself;  // a fault inside the process rather than a signal from outside
};

TEST(RawTerminalMode, RestoresTheTerminalWhenASignalEndsTheProcess) {
  const SignalCase cases[] = {
      {"sig-1", SIGTERM, false}, {"sig-2", SIGHUP, false}, {"sig-3", SIGINT, false},
      {"sig-4", SIGSEGV, true},  {"sig-5", SIGABRT, true}, {"sig-6", SIGFPE, true},
      {"sig-7", SIGBUS, true},   {"sig-8", SIGILL, true},
  };
  const TerminalCaps caps = loadTerminalCaps("xterm-256color", nullptr);
  for (const SignalCase& c : cases) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const termios before = termiosOf(pty.slave());
    // Through ready the child says that raw mode is on; through go the parent says that it has
    // looked at the terminal. Without the second pipe a child that raises its own signal could
    // restore the terminal before the check.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Several of these signals dump core by default; a limit of 0 prevents the files.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      RawTerminalMode mode(pty.slave(), pty.slave(), caps, withoutKitty());
      (void)!::write(ready[1], "r", 1);
      char goByte;
      (void)!::read(go[0], &goByte, 1);
      if (c.raisedByItself) ::raise(c.signal);
      // The child never leaves this block, so the destructor does not run and the restoring must
      // come from the handling of the signal.
      for (;;) ::pause();
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << c.id;
    EXPECT_TRUE(isRaw(termiosOf(pty.slave()))) << c.id;
    (void)!::write(go[1], "g", 1);
    if (!c.raisedByItself) ::kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The status must show death by this very signal; a child that restored the terminal and then
    // simply exited would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << c.id << ": the signal still ends the process, status " << status;
    // The parent has read nothing from the master so far, so the strings of entering and restoring
    // arrive as one run.
    const std::string expected = caps.smcup + caps.smkx + restoreOf(caps);
    EXPECT_EQ(PtyPair::readSome(pty.master(), expected.size()), expected) << c.id;
    EXPECT_TRUE(sameTermios(termiosOf(pty.slave()), before)) << c.id;
    for (const int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  }
}

// A stop puts the terminal back as the user had it; continuing takes it again and asks for
// a whole redraw through the resize wake-up.
TEST(RawTerminalMode, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  const TerminalCaps caps = loadTerminalCaps("xterm-256color", nullptr);
  for (const int stopSignal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const termios before = termiosOf(pty.slave());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RawTerminalMode mode(pty.slave(), pty.slave(), caps, withoutKitty());
      (void)!::write(ready[1], "r", 1);
      pollfd p{mode.resizeEventFd(), POLLIN, 0};
      // The stop and the continue can interrupt poll, which then returns -1; the loop polls again
      // until the wake-up or the time limit.
      while (::poll(&p, 1, 10000) < 0) {
      }
      (void)!::write(ready[1], mode.takeResize() ? "w" : "-", 1);
      ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::string entered = caps.smcup + caps.smkx;
    EXPECT_EQ(PtyPair::readSome(pty.master(), entered.size()), entered);

    ::kill(child, stopSignal);
    int status = 0;
    // WUNTRACED makes waitpid return for a stopped child; without it the call would wait for the
    // child to end.
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status)) << stopSignal;
    EXPECT_TRUE(sameTermios(termiosOf(pty.slave()), before)) << stopSignal;
    EXPECT_EQ(PtyPair::readSome(pty.master(), restoreOf(caps).size()), restoreOf(caps));

    ::kill(child, SIGCONT);
    // Blocks until the continued child has seen the wake-up; 'w' is sent only if takeResize
    // returned true.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'w') << "continuing asks for a redraw";
    EXPECT_EQ(PtyPair::readSome(pty.master(), entered.size()), entered);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child left through _exit, which skips destructors, so the raw settings made on
    // continuing are still there to be seen.
    EXPECT_TRUE(isRaw(termiosOf(pty.slave()))) << "taken again on continue";
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

TEST(RawTerminalMode, AResizeWakesTheEventLoop) {
  PtyPair pty(25, 80);
  ASSERT_TRUE(pty.ok());
  RawTerminalMode mode(pty.slave(), pty.slave(), loadTerminalCaps("xterm", nullptr),
                       withoutKitty());
  // Entering the mode must not itself count as a resize.
  EXPECT_FALSE(mode.takeResize());
  winsize bigger{};
  bigger.ws_row = 40;
  bigger.ws_col = 120;
  // Setting the size on the master changes it for the slave too, where terminalSize reads it
  // below.
  ASSERT_EQ(::ioctl(pty.master(), TIOCSWINSZ, &bigger), 0);
  ::raise(SIGWINCH);  // the kernel sends it to the terminal's own process group only
  pollfd p{mode.resizeEventFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  EXPECT_TRUE(mode.takeResize());
  // Taking a resize clears it, so one signal leads to one redraw.
  EXPECT_FALSE(mode.takeResize());
  TerminalSize size;
  ASSERT_TRUE(terminalSize(pty.slave(), size));
  EXPECT_EQ(size.rows, 40);
  EXPECT_EQ(size.columns, 120);
}

// A program started with SIGHUP ignored, as nohup does, is meant to survive the hang-up;
// installing a handler over it would undo that.
TEST(RawTerminalMode, IgnoredHangupStaysIgnored) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  ::signal(SIGHUP, SIG_IGN);
  {
    RawTerminalMode mode(pty.slave(), pty.slave(), loadTerminalCaps("xterm", nullptr),
                         withoutKitty());
    // With a null new action sigaction changes nothing and only reports the current handler.
    struct sigaction current {};
    ::sigaction(SIGHUP, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
  }
  ::signal(SIGHUP, SIG_DFL);
}

TEST(RawTerminalMode, NotATerminalIsLeftAlone) {
  int fds[2];
  // Non-blocking, so that the read below returns -1 at once from an empty pipe instead of waiting.
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
  {
    // The default options include the kitty query, so the empty pipe shows that not even that was
    // sent.
    RawTerminalMode mode(fds[0], fds[1], loadTerminalCaps("xterm", nullptr), {});
    EXPECT_FALSE(mode.active());
    EXPECT_EQ(mode.resizeEventFd(), -1);
  }
  char byte;
  EXPECT_EQ(::read(fds[0], &byte, 1), -1) << "nothing was written";
  TerminalSize size;
  EXPECT_FALSE(terminalSize(fds[0], size));
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace host
