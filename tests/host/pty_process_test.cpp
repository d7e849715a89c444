/*
 * Runs real programs on pseudo-terminals and checks their output, input, window size, exit status,
 * environment and cleanup. A typical test starts a shell script in a PtySession, waits until a
 * text on the pane shows that the script has reached a known point, and only then types, resizes
 * or looks at the state. The waiting calls also move the data: they feed output to the pane and
 * flush queued input. finish() comes last, since it reads up to the hang-up before it collects the
 * exit status.
 */
#include "host/pty_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "host/pty_session.h"

namespace host {
namespace {

using test::PtySession;

// The read holds the shell open after the first line, so the screen stays still until a test types
// something.
constexpr const char* kTotalScript = "printf \"total -1234.5\\n\"; read x; echo got:$x";

TEST(PtyProcess, OutputLandsInTheCellsItWasWrittenTo) {
  PtySession session;
  ASSERT_EQ(session.startShell(kTotalScript), PtyError::none);
  ASSERT_TRUE(session.waitForText("total -1234.5"));
  EXPECT_EQ(session.pane.rowText(0), "total -1234.5");
  const CellGrid& grid = session.pane.grid();
  EXPECT_EQ(grid.cell(0, 6).chars[0], U'-');
  EXPECT_EQ(grid.cell(0, 12).chars[0], U'5');
  // The text fills columns 0 to 12, so column 13 is the first untouched cell; it holds 0, not a
  // space.
  EXPECT_EQ(grid.cell(0, 13).chars[0], 0u) << "never written: erased";
  EXPECT_EQ(grid.cursor().row, 1);
  // The script writes only a newline; the terminal's output processing adds the carriage return
  // that brings the cursor to column 0.
  EXPECT_EQ(grid.cursor().col, 0);
}

TEST(PtyProcess, TypedBytesReachTheApplication) {
  PtySession session;
  ASSERT_EQ(session.startShell(kTotalScript), PtyError::none);
  ASSERT_TRUE(session.waitForText("total -1234.5"));
  // Enter sends a carriage return, which the terminal turns into the newline that ends the shell's
  // read.
  ASSERT_EQ(session.process.writeInput("-1234.5\r"), PtyError::none);
  ASSERT_TRUE(session.waitForText("got:-1234.5"));
  EXPECT_EQ(session.pane.rowText(1), "-1234.5");  // the terminal's echo
  EXPECT_EQ(session.pane.rowText(2), "got:-1234.5");
  EXPECT_EQ(session.finish(), 0);
}

TEST(PtyProcess, InputLargerThanTheTerminalTakesAtOnceArrivesWhole) {
  PtySession session;
  // Echo is off so that the input does not come back as output and fill the screen.
  ASSERT_EQ(session.startShell("stty -echo; wc -c"), PtyError::none);
  // The terminal collects input line by line and limits a line's length, so the data is cut into
  // lines of 100 bytes; 2000 of them make the 200000 that wc reports.
  const std::string line = std::string(99, 'x') + "\n";
  std::string input;
  for (int i = 0; i < 2000; ++i) input += line;
  ASSERT_EQ(session.process.writeInput(input), PtyError::none);
  // What the terminal could not take at once stays queued, and waitUntil flushes it as room
  // appears.
  ASSERT_TRUE(session.waitUntil([&] { return session.process.pendingInput() == 0; }));
  // Ctrl+D means end of input only at the start of a line, which holds here because the data ends
  // with a newline.
  ASSERT_EQ(session.process.writeInput("\x04"), PtyError::none);
  EXPECT_TRUE(session.waitForText("200000"));
  EXPECT_EQ(session.finish(), 0);
}

TEST(PtyProcess, ResizeChangesTheSizeTheApplicationSees) {
  PtySession session;
  ASSERT_EQ(session.startShell("stty size; read x; stty size"), PtyError::none);
  ASSERT_TRUE(session.waitForText("25 80"));
  ASSERT_EQ(session.process.resize({30, 100}), PtyError::none);
  // Resizing the process changes only the terminal the child sees; the pane is a separate object
  // and must be given the same size.
  session.pane.resize(30, 100);
  ASSERT_EQ(session.process.writeInput("\r"), PtyError::none);
  EXPECT_TRUE(session.waitForText("30 100"));
  EXPECT_EQ(session.finish(), 0);
}

TEST(PtyProcess, ResizeSignalsTheApplication) {
  PtySession session;
  // The trap is set before "ready" is printed, so the signal cannot come too early. The sleeps are
  // short because a shell runs a trap only after its current command ends.
  ASSERT_EQ(session.startShell("trap 'stty size; exit 0' WINCH; echo ready; "
                               "while :; do sleep 0.05; done"),
            PtyError::none);
  ASSERT_TRUE(session.waitForText("ready"));
  ASSERT_EQ(session.process.resize({40, 120}), PtyError::none);
  EXPECT_TRUE(session.waitForText("40 120"));
  EXPECT_EQ(session.finish(), 0);
}

struct ExitCase {
  const char* id;
  const char* script;
  int status;
};

// An ordinary exit gives its own code, and death by a signal gives 128 plus the signal number:
// SIGTERM, 15, is reported as 143.
TEST(PtyProcess, ExitStatusIsReportedAsAShellReportsIt) {
  const ExitCase cases[] = {
      {"exit-1", "exit 3", 3},
      {"exit-2", "exit 0", 0},
      {"exit-3", "exit 255", 255},
      {"exit-4", "kill -TERM $$", 128 + SIGTERM},
      {"exit-5", "kill -KILL $$", 128 + SIGKILL},
      {"exit-6", "echo bye", 0},
  };
  for (const ExitCase& c : cases) {
    PtySession session;
    ASSERT_EQ(session.startShell(c.script), PtyError::none) << c.id;
    EXPECT_EQ(session.finish(), c.status) << c.id;
    EXPECT_EQ(session.process.exitStatus(), c.status) << c.id << ": the status is kept";
  }
}

TEST(PtyProcess, ExitStatusIsEmptyWhileTheApplicationRuns) {
  PtySession session;
  ASSERT_EQ(session.startShell("echo ready; read x; exit 4"), PtyError::none);
  ASSERT_TRUE(session.waitForText("ready"));
  // No value means still running, which keeps it apart from an exit status of 0.
  EXPECT_EQ(session.process.exitStatus(), std::nullopt);
  ASSERT_EQ(session.process.writeInput("\r"), PtyError::none);
  EXPECT_EQ(session.finish(), 4);
}

TEST(PtyProcess, ACommandThatCannotRunIsAnError) {
  PtySession session;
  // A failed exec comes back from start itself, not as the exit status of a child, and leaves the
  // object in its unstarted state.
  EXPECT_EQ(session.start({"/nonexistent/tavro-no-such-command"}), PtyError::execFailed);
  EXPECT_FALSE(session.process.started());
  EXPECT_EQ(session.process.writeInput("x"), PtyError::notStarted);
}

TEST(PtyProcess, ExtraEnvironmentIsAddedOrReplacesOurs) {
  PtySession session;
  // The child's shell expands both names, so the screen shows the environment it really received.
  ASSERT_EQ(session.start({"/bin/sh", "-c", "echo \"[$TAVRO_CHECK_SOCKET|$TERM]\""},
                          {"TAVRO_CHECK_SOCKET=/tmp/tavro-1/check", "TERM=xterm-256color"}),
            PtyError::none);
  EXPECT_TRUE(session.waitForText("[/tmp/tavro-1/check|xterm-256color]"));
  EXPECT_EQ(session.finish(), 0);
}

TEST(PtyProcess, WithoutACommandTheUsersShellRuns) {
  const char* saved = std::getenv("SHELL");
  // Copied, because the pointer from getenv may no longer be valid after setenv.
  const std::string savedShell = saved != nullptr ? saved : "";
  ::setenv("SHELL", "/bin/sh", 1);
  PtySession session;
  const PtyError error = session.start({});
  // Put back before the first assertion, since a failing ASSERT returns at once and would leave
  // the changed variable to later tests.
  if (saved != nullptr) {
    ::setenv("SHELL", savedShell.c_str(), 1);
  } else {
    ::unsetenv("SHELL");
  }
  ASSERT_EQ(error, PtyError::none);
  ASSERT_EQ(session.process.writeInput("echo \"shell:$0\"; exit 5\r"), PtyError::none);
  EXPECT_TRUE(session.waitForText("shell:/bin/sh"));
  EXPECT_EQ(session.finish(), 5);
}

struct HangupCase {
  const char* id;
  const char* script;
};

TEST(PtyProcess, DestructionEndsAndReapsTheApplication) {
  const HangupCase cases[] = {
      {"hangup-1", "echo ready; sleep 100"},
      {"hangup-2", "trap '' HUP; echo ready; sleep 100"},  // outlives the hang-up: killed
  };
  for (const HangupCase& c : cases) {
    pid_t pid = -1;
    {
      PtySession session;
      ASSERT_EQ(session.startShell(c.script), PtyError::none) << c.id;
      ASSERT_TRUE(session.waitForText("ready")) << c.id;
      // Noted while the session lives; its destructor runs at the end of this block.
      pid = session.process.pid();
    }
    errno = 0;
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie would still
    // count, so ESRCH shows that the child was reaped as well as ended.
    EXPECT_EQ(::kill(pid, 0), -1) << c.id << ": no process and no zombie is left";
    EXPECT_EQ(errno, ESRCH) << c.id;
  }
}

TEST(PtyProcess, AMovedProcessIsOwnedOnce) {
  PtySession session;
  ASSERT_EQ(session.startShell("echo ready; read x; exit 6"), PtyError::none);
  PtyProcess moved = std::move(session.process);
  EXPECT_FALSE(session.process.started());
  ASSERT_TRUE(moved.started());
  ASSERT_EQ(moved.writeInput("\r"), PtyError::none);
  // Waits on the new owner directly, because the session's own process is now unstarted.
  EXPECT_EQ(moved.waitForExit(), 6);
}

}  // namespace
}  // namespace host
