// The resident program as a user meets it: the built tavp on a real pseudo-terminal that plays
// the user's terminal (its screen parsed by a pane), hosting a small application, popping the
// calculator up over it with Alt+Shift+P, importing a number off its screen and exporting one
// into it, answering a second start inside it, and ending with the application.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/forked_terminal.h"
#include "host/pty_session.h"

namespace host {
namespace {

using test::PtySession;

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";

constexpr const char* kAltShiftP = "\x1bP";
constexpr const char* kF9 = "\x1b[20~";
constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kEsc = "\x1b";

// The application of the tests: shows a number, reads a line and says what it got.
// What it got stays on its screen until one more line ends it.
constexpr const char* kTotalScript =
    "printf 'total -1234.5\\n'; read x; echo \"got:$x\"; read y; exit 3";

std::vector<std::string> screenRows(const VtermPane& pane) {
  std::vector<std::string> rows;
  for (int row = 0; row < pane.grid().rows(); ++row) rows.push_back(pane.rowText(row));
  return rows;
}

std::string screenDump(const VtermPane& pane) {
  std::string dump;
  for (const std::string& row : screenRows(pane)) dump += "|" + row + "\n";
  return dump;
}

class Resident : public ::testing::Test {
 protected:
  void start(std::vector<std::string> args, PtySize size = {30, 100},
             std::vector<std::string> environment = {}) {
    session = std::make_unique<PtySession>(size);
    args.insert(args.begin(), kTavp);
    environment.push_back("TERM=xterm-256color");
    ASSERT_EQ(session->start(args, environment), PtyError::none);
  }
  // Types and waits until the terminal shows text.
  bool typeAndSee(const std::string& keys, const std::string& text) {
    session->process.writeInput(keys);
    return see(text);
  }
  bool see(const std::string& text) {
    const bool seen = session->waitForText(text);
    if (!seen) ADD_FAILURE() << "no \"" << text << "\" on\n" << screenDump(session->pane);
    return seen;
  }
  // Waits until the terminal has gone without text.
  bool gone(const std::string& text) {
    const bool went = session->waitUntil([&] { return !session->screenContains(text); });
    if (!went) ADD_FAILURE() << "\"" << text << "\" stays on\n" << screenDump(session->pane);
    return went;
  }

  std::unique_ptr<PtySession> session;
};

TEST_F(Resident, TheCalculatorPopsUpOverTheApplicationImportsItsNumberAndExportsOneIntoIt) {
  start({"/RADIX=F", "--", "/bin/sh", "-c", kTotalScript});
  ASSERT_TRUE(see("total -1234.5"));
  const std::vector<std::string> before = screenRows(session->pane);

  ASSERT_TRUE(typeAndSee(kAltShiftP, "F1 for Help"));
  EXPECT_EQ(session->pane.rowText(29), before[29]) << "the application stays around the Face";

  // F9 shows the application's screen with a cursor where the application had it (the line
  // below the number): up onto the number, Enter takes it.
  ASSERT_TRUE(typeAndSee(kF9, "total -1234.5"));
  std::string moves = kUp;
  for (int i = 0; i < 8; ++i) moves += kRight;
  session->process.writeInput(moves + "\r");
  ASSERT_TRUE(see("F1 for Help"));
  ASSERT_TRUE(see("-1,234.5")) << "the Face shows the number imported";

  // F10 leaves and types the displayed number into the application.
  session->process.writeInput(kF10);
  ASSERT_TRUE(gone("F1 for Help"));
  ASSERT_TRUE(typeAndSee("\r", "got:-1234.5"));
  session->process.writeInput("\r");
  EXPECT_EQ(session->finish(), 3) << "tavp ends with the application's status";
}

// The application's screen, cell by cell.
struct Cells {
  std::vector<GridCell> cells;
  int cursorRow = 0;
  int cursorCol = 0;
};

Cells cellsOf(const VtermPane& pane) {
  const CellGrid& grid = pane.grid();
  Cells c;
  for (int row = 0; row < grid.rows(); ++row)
    for (int col = 0; col < grid.cols(); ++col) c.cells.push_back(grid.cell(row, col));
  c.cursorRow = grid.cursor().row;
  c.cursorCol = grid.cursor().col;
  return c;
}

TEST_F(Resident, TheFaceFillsTheWindowThatHoldsTheCursorAndEscGivesTheScreenBackExactly) {
  start({"--", "/bin/sh", "-c",
         "printf '\\033[H\\033[2J\\033[31mred\\033[0m \\033[1;44mblue\\033[0m\\n'; i=0; "
         "while [ $i -lt 27 ]; do echo \"line $i\"; i=$((i+1)); done; "
         "printf '\\033[30;85Hhere'; read x"});
  ASSERT_TRUE(see("here"));
  ASSERT_TRUE(session->waitUntil([&] { return session->pane.grid().cursor().col == 88; }));
  const Cells before = cellsOf(session->pane);

  ASSERT_TRUE(typeAndSee(kAltShiftP, "F1 for Help"));
  // The cursor stood at row 29, column 88: the window is rows 5-29, columns 9-88.
  EXPECT_NE(session->pane.rowText(29).find("F1 for Help"), std::string::npos);
  EXPECT_EQ(session->pane.rowText(29).find("F1 for Help"), 9u + 67u);
  EXPECT_EQ(session->pane.rowText(1), "line 0") << "rows above the window stay";
  EXPECT_EQ(session->pane.rowText(5).substr(0, 9), "line 4") << "columns left of it stay";
  EXPECT_EQ(session->pane.rowText(0).substr(0, 8), "red blue");

  session->process.writeInput(kEsc);
  ASSERT_TRUE(gone("F1 for Help"));
  ASSERT_TRUE(session->waitUntil([&] { return session->pane.grid().cursor().col == 88; }));
  const Cells after = cellsOf(session->pane);
  EXPECT_TRUE(after.cells == before.cells) << screenDump(session->pane);
  EXPECT_EQ(after.cursorRow, before.cursorRow);
  session->process.writeInput("\r");
  EXPECT_EQ(session->finish(), 0);
}

TEST_F(Resident, ResizingTheTerminalResizesTheApplication) {
  start({"--", "/bin/sh", "-c",
         "stty size; while read x; do [ \"$x\" = q ] && exit 0; stty size; done"});
  ASSERT_TRUE(see("30 100"));
  session->process.resize({40, 120});
  session->pane.resize(40, 120);
  // The resize reaches tavp as a signal, independent of the typed line: ask again until the
  // application reports the new size (each line runs stty size once more).
  bool resized = false;
  for (int attempt = 0; attempt < 50 && !resized; ++attempt) {
    session->process.writeInput("\r");
    resized = session->waitUntil([&] { return session->screenContains("40 120"); },
                                 std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(resized) << screenDump(session->pane);
  session->process.writeInput("q\r");
  EXPECT_EQ(session->finish(), 0);
}

TEST_F(Resident, ASecondStartInsideIsRefusedWhileRunOnceStillRuns) {
  start({"--", "/bin/sh", "-c",
         "\"$TAVP\"; echo \"again:$?\"; "
         "echo \"mode:$(stat -c %a \"$(dirname \"$TAVRO_TAVP_SOCKET\")\")\"; read x; "
         "\"$TAVP\" /NOPOP; echo \"nopop:$?\"; read y"},
        {30, 100}, {"TAVP=" + kTavp});
  ASSERT_TRUE(see("TAVRO-P already installed."));
  ASSERT_TRUE(see("again:0"));
  ASSERT_TRUE(see("mode:700")) << "the socket's directory is private";
  ASSERT_TRUE(typeAndSee("\r", "F1 for Help")) << "the inner /NOPOP pops up once";
  session->process.writeInput(kEsc);
  ASSERT_TRUE(see("nopop:0"));
  session->process.writeInput("\r");
  EXPECT_EQ(session->finish(), 0);
}

TEST_F(Resident, ATerminalSmallerThanTheFaceRefusesThePopupWithItsBell) {
  start({"--", "/bin/sh", "-c", "echo ready; read x; echo \"got:$x\"; read y"}, {20, 70});
  ASSERT_TRUE(see("ready"));
  session->pane.takeBells();
  session->process.writeInput(kAltShiftP);
  int bells = 0;
  ASSERT_TRUE(session->waitUntil([&] {
    bells += session->pane.takeBells();
    return bells > 0;
  }));
  EXPECT_FALSE(session->screenContains("F1 for Help"));
  ASSERT_TRUE(typeAndSee("abc\r", "got:abc")) << "the hotkey's bytes never reach the application";
  EXPECT_TRUE(session->screenContains("got:abc"));
  EXPECT_FALSE(session->screenContains("got:Pabc"));
  session->process.writeInput("\r");
  EXPECT_EQ(session->finish(), 0);
}

TEST_F(Resident, TypedBytesReachTheApplicationUnchangedAndTheHotkeysNever) {
  start({"--", "/bin/sh", "-c",
         "stty raw -echo; printf 'ready\\r\\n'; got=$(head -c 16 | od -An -tx1); stty sane; "
         "echo \"$got\"; read x"});
  ASSERT_TRUE(see("ready"));
  session->process.writeInput(std::string("a") + kUp);
  ASSERT_TRUE(typeAndSee(kAltShiftP, "F1 for Help"));
  session->process.writeInput(kEsc);
  ASSERT_TRUE(gone("F1 for Help"));
  session->process.writeInput("\x03\x1b[1;5C\x1b[24~");  // Ctrl-C, Ctrl+Right, F12
  ASSERT_TRUE(see("61 1b 5b 41 03 1b 5b 31 3b 35 43 1b 5b 32 34 7e"));
  session->process.writeInput("\r");
  EXPECT_EQ(session->finish(), 0);
}

struct SignalCase {
  const char* id;
  int signal;
  bool duringPopup;
};

TEST_F(Resident, AnEndingSignalEndsResidenceInOrder) {
  const SignalCase cases[] = {
      {"sig-1 the terminal hung up", SIGHUP, false},
      {"sig-2 terminated", SIGTERM, false},
      {"sig-3 terminated during a pop-up", SIGTERM, true},
  };
  for (const SignalCase& c : cases) {
    start({"--", "/bin/sh", "-c", "echo \"dir:$(dirname \"$TAVRO_TAVP_SOCKET\")\"; read x"});
    ASSERT_TRUE(see("dir:")) << c.id;
    std::string row;
    for (const std::string& text : screenRows(session->pane))
      if (text.find("dir:") != std::string::npos) row = text;
    const std::string directory = row.substr(row.find("dir:") + 4);
    struct stat st {};
    ASSERT_EQ(::stat(directory.c_str(), &st), 0) << c.id;
    if (c.duringPopup) {
      ASSERT_TRUE(typeAndSee(kAltShiftP, "F1 for Help")) << c.id;
    }
    ::kill(session->process.pid(), c.signal);
    EXPECT_EQ(session->finish(), 128 + c.signal) << c.id;
    EXPECT_NE(::stat(directory.c_str(), &st), 0) << c.id << ": the socket's directory is removed";
  }
}

struct ExitCase {
  const char* id;
  const char* script;
  int status;
};

TEST_F(Resident, TheApplicationsExitStatusIsTavpsOwn) {
  const ExitCase cases[] = {
      {"exit-1 success", "exit 0", 0},
      {"exit-2 a code", "exit 7", 7},
      {"exit-3 a signal", "kill -TERM $$", 128 + 15},
  };
  for (const ExitCase& c : cases) {
    start({"--", "/bin/sh", "-c", c.script});
    EXPECT_EQ(session->finish(), c.status) << c.id;
  }
}

// The user's terminal is told the key modes the application asks for while no pop-up is up,
// the pop-up's own (keypad application mode) while it is, and at the end it is left in the
// modes the application left it in.
TEST(ResidentTerminal, FollowsTheApplicationsKeyModesOutsideThePopup) {
  testing::ForkedTerminal t(
      30, 100,
      testing::ForkedTerminal::program({kTavp, "--", "/bin/sh", "-c",
                                        "printf '\\033[?2004h\\033[?1hmodes on\\n'; read x; printf "
                                        "'modes off\\033[?1l\\n'; read y"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("modes on"));
  const size_t on = t.received.size();
  EXPECT_NE(t.received.find("\x1b[?1h"), std::string::npos);
  EXPECT_NE(t.received.find("\x1b[?2004h"), std::string::npos);

  t.type(kAltShiftP);
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  const std::string popup = t.received.substr(on);
  EXPECT_NE(popup.find("\x1b[?2004l"), std::string::npos) << "no bracketed paste in the pop-up";
  EXPECT_NE(popup.find("\x1b="), std::string::npos) << "the keypad sends its own keys";

  const size_t up = t.received.size();
  t.type(kEsc);
  ASSERT_TRUE(t.waitUntil([&] { return !t.screenContains("F1 for Help"); }));
  ASSERT_TRUE(t.waitUntil([&] { return t.received.find("\x1b[?2004h", up) != std::string::npos; }))
      << "the application's modes are back";

  t.type("\r");
  ASSERT_TRUE(t.waitForText("modes off"));
  t.type("\r");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_NE(t.received.find("\x1b[?1l", t.received.find("modes off")), std::string::npos);
  EXPECT_GT(t.received.rfind("\x1b[?2004h"), t.received.rfind("\x1b[?2004l"))
      << "bracketed paste stays as the application left it";
  EXPECT_GT(t.received.rfind("\x1b>"), t.received.rfind("\x1b="))
      << "the pop-up's keypad mode is not left on";
}

TEST(ResidentTerminal, WithMouseAClickInTheWindowPressesTheKeyBoxUnderIt) {
  testing::ForkedTerminal t(
      30, 100,
      testing::ForkedTerminal::program(
          {kTavp, "/MOUSE", "--", "/bin/sh", "-c", "printf '\\033[30;100H'; read x"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitUntil([&] { return t.pane.grid().cursor().col == 99; }));
  EXPECT_EQ(t.received.find("\x1b[?1000h"), std::string::npos)
      << "no mouse reports for the application";
  t.type(kAltShiftP);
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  EXPECT_NE(t.received.find("\x1b[?1000h"), std::string::npos) << "mouse reports for the Face";
  // The window is rows 5-29, columns 20-99; the 7 box's label row 9, columns 50-54 inside it.
  t.type("\x1b[<0;73;15M\x1b[<0;73;15m");
  EXPECT_TRUE(t.waitUntil([&] {
    const std::string display = t.pane.rowText(5 + 6);
    return display.find(" 7 ") != std::string::npos && display.find("Hex") != std::string::npos;
  })) << screenDump(t.pane);
  const size_t up = t.received.size();
  t.type(kEsc);
  ASSERT_TRUE(t.waitUntil([&] { return !t.screenContains("F1 for Help"); }));
  ASSERT_TRUE(t.waitUntil([&] { return t.received.find("\x1b[?1000l", up) != std::string::npos; }));
  t.type("\r");
  EXPECT_EQ(t.finish(), 0);
}

// --redraw keeps the terminal as residence had it before the pass-through: the alternate
// screen, the application drawn from the grid, the terminal given back at the end.
TEST(ResidentTerminal, WithRedrawTheApplicationIsDrawnOnTheAlternateScreen) {
  testing::ForkedTerminal t(30, 100,
                            testing::ForkedTerminal::program(
                                {kTavp, "--redraw", "--", "/bin/sh", "-c", "echo hi; read x"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("hi"));
  const size_t alternate = t.received.find("\x1b[?1049h");
  ASSERT_NE(alternate, std::string::npos);
  EXPECT_LT(alternate, t.received.rfind("hi")) << "the application is drawn after it";
  t.type(kAltShiftP);
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  t.type(kEsc);
  ASSERT_TRUE(t.waitUntil([&] { return !t.screenContains("F1 for Help"); }));
  EXPECT_TRUE(t.screenContains("hi"));
  t.type("\r");
  EXPECT_EQ(t.finish(), 0);
  EXPECT_GT(t.received.rfind("\x1b[?1049l"), t.received.rfind("hi")) << "the screen given back";
}

struct FailureCase {
  const char* id;
  std::function<int()> child;
};

// Residence that cannot be had ends with "Could not load TAVP.EXE" and status 1.
TEST(ResidentTerminal, WhenResidenceCannotBeHadTavpCouldNotLoad) {
  const std::vector<std::string> argv{kTavp, "--", "/bin/true"};
  const FailureCase cases[] = {
      {"load-1 no terminal",
       [argv] {
         const int null = ::open("/dev/null", O_RDONLY);
         ::dup2(null, 0);
         return testing::ForkedTerminal::program(argv)();
       }},
      {"load-2 no pseudo-terminal",
       [argv] {
         // Descriptors for the terminal and the socket, none left for a pseudo-terminal.
         const rlimit few{5, 5};
         ::setrlimit(RLIMIT_NOFILE, &few);
         return testing::ForkedTerminal::program(argv)();
       }},
  };
  for (const FailureCase& c : cases) {
    testing::ForkedTerminal t(25, 80, c.child);
    ASSERT_TRUE(t.started()) << c.id;
    EXPECT_EQ(t.finish(), 1) << c.id;
    EXPECT_NE(t.received.find("Could not load TAVP.EXE"), std::string::npos)
        << c.id << ": " << t.received;
  }
}

}  // namespace
}  // namespace host
