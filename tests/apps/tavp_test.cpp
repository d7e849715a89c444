// The built tavp program as a user runs it: on a real pseudo-terminal playing the user's
// terminal (the screen parsed by libvterm), with its command line and its files in a
// directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apps/program_terminal.h"
#include "apps/programs.h"
#include "host/forked_terminal.h"
#include "shell/pause.h"

namespace {

using host::testing::ForkedTerminal;
namespace fs = std::filesystem;

const std::string kTavp = TAVRO_BINARY_DIR "/src/apps/tavp";

constexpr const char* kEnterAlternateScreen = "\x1b[?1049h";
constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";
constexpr const char* kBannerTitle = "TAVRO-P  PROGRAMMER'S  CALCULATOR";
constexpr const char* kNotResident =
    "Staying resident is not available in this build: running once.";

// Keys as the terminal sends them; digits on the application keypad.
constexpr const char* kKp2 = "\x1bOr";
constexpr const char* kKp3 = "\x1bOs";
constexpr const char* kEnter = "\r";
constexpr const char* kEsc = "\x1b";
constexpr const char* kF4 = "\x1bOS";

// A directory for the program's files, removed afterwards.
struct WorkDirectory : apps::testing::WorkDirectory {
  WorkDirectory() : apps::testing::WorkDirectory("tavp-test") {}
};

// The child: tavp with args, started in dir (with a UTF-8 locale unless locale says otherwise).
std::function<int()> tavp(const fs::path& dir, std::vector<std::string> args,
                          const char* locale = "C.UTF-8") {
  return apps::testing::runInTerminal(apps::tavpProgram, dir, std::move(args), locale);
}

using apps::testing::display;
using apps::testing::waitForDisplay;

// Output and exit status of tavp run without a terminal.
struct PlainRun {
  std::string out;
  int status = -1;
};

PlainRun runPlain(const std::string& args) {
  PlainRun run;
  std::FILE* p = ::popen((kTavp + " " + args + " </dev/null 2>&1").c_str(), "r");
  if (p == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) run.out.append(buffer, n);
  const int status = ::pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Tavp, HelpListsEveryOptionInBothFormsAndTheFunctionKeys) {
  for (const char* args : {"--help", "/HELP", "/help", "-h"}) {
    const PlainRun run = runPlain(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out.rfind("usage: tavp", 0), 0u) << args << ": " << run.out;
    for (const char* name : {"nopop", "mono", "mouse", "wsize=", "radix=", "alt", "alt-ctrl",
                             "tapefile=", "batch", "screen", "version"}) {
      std::string slash = "/";
      for (const char* c = name; *c; ++c) slash += static_cast<char>(std::toupper(*c));
      EXPECT_NE(run.out.find(slash), std::string::npos) << args << ": " << slash;
      EXPECT_NE(run.out.find(std::string("--") + name), std::string::npos) << args << ": " << name;
    }
    for (const char* key : {"F1 help", "F8 ASCII table", "F10 export", "Esc"})
      EXPECT_NE(run.out.find(key), std::string::npos) << args << ": " << key;
    for (const char* part : {"[-- command [argument...]]", "Alt+Shift+P pops the calculator up",
                             "TAV_PRINTER ", "TAVRO_TAVP_SOCKET "})
      EXPECT_NE(run.out.find(part), std::string::npos) << args << ": " << part;
  }
}

TEST(Tavp, AWrongDashOptionIsNamedAndNothingStarts) {
  const struct {
    const char* id;
    const char* args;
    const char* message;
  } cases[] = {
      {"err-1", "--versio", "unknown option '--versio'"},
      {"err-2", "-x", "unknown option '-x'"},
      {"err-3", "--mono=1", "option '--mono' takes no value"},
      {"err-4", "--wsize 8", "option '--wsize' needs a value"},
      {"err-5", "--wsize=8x", "bad value '8x' for option '--wsize'"},
      {"err-6", "--radix=q", "bad value 'q' for option '--radix'"},
      {"err-7", "--nopop vim", "unexpected argument 'vim'"},
  };
  for (const auto& c : cases) {
    const PlainRun run = runPlain(c.args);
    EXPECT_EQ(run.status, 2) << c.id;
    EXPECT_TRUE(run.out.starts_with(std::string("tavp: ") + c.message)) << c.id << ": " << run.out;
    EXPECT_TRUE(run.out.ends_with("; try 'tavp --help'\n")) << c.id << ": " << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << c.id << ": one line, no banner";
  }
}

TEST(Tavp, HelpThatCannotBeWrittenEndsWithStatus1) {
  const int status = std::system((kTavp + " --help >/dev/full 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Tavp, VersionPrintsTheProductAndItsVersion) {
  for (const char* args : {"--version", "/VERSION", "--Version", "-V"}) {
    const PlainRun run = runPlain(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out, "TAVRO-P 3.00\n") << args;
  }
}

TEST(Tavp, NopopShowsTheBannerThenTheFaceCalculatesAndRestoresTheTerminal) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, tavp(dir.path, {"/NOPOP"}));
  ASSERT_TRUE(t.started());
  // The banner goes before the Face takes the screen (without the pause, at once).
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  EXPECT_NE(t.received.find(kBannerTitle), std::string::npos) << t.received;
  EXPECT_NE(t.received.find("PRESS ALT-SHIFT-P TO INVOKE"), std::string::npos);
  EXPECT_EQ(display(t), "0 Hex");
  for (const char* key : {kKp2, kEnter, kKp3}) t.type(key);
  t.type("0");  // the + box is on the 0 key
  EXPECT_TRUE(waitForDisplay(t, "5 Hex")) << display(t);

  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);
  const size_t banner = t.received.find(kBannerTitle);
  const size_t entered = t.received.find(kEnterAlternateScreen);
  const size_t left = t.received.rfind(kLeaveAlternateScreen);
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos) << "the alternate screen is left";
  EXPECT_LT(banner, entered);
  EXPECT_LT(entered, left);
  EXPECT_EQ(t.received.find(kNotResident), std::string::npos);
}

// The banner belongs to an interactive start: tavp /NOPOP on a pseudo-terminal.
TEST(Tavp, TheBannersHotkeyLineFollowsTheFirstWrittenAltOption) {
  const struct {
    const char* id;
    std::vector<std::string> args;
    const char* hotkey;
  } cases[] = {
      {"alt-1", {"/NOPOP", "/ALT", "/ALT-CTRL"}, "PRESS ALT-P TO INVOKE"},
      {"alt-2", {"/NOPOP", "/ALT-CTRL", "/ALT"}, "PRESS ALT-CTRL-P TO INVOKE"},
      {"alt-3", {"--nopop", "--Alt-Ctrl"}, "PRESS ALT-CTRL-P TO INVOKE"},
  };
  for (const auto& c : cases) {
    WorkDirectory dir;
    ForkedTerminal t(25, 80, tavp(dir.path, c.args));
    ASSERT_TRUE(t.started()) << c.id;
    ASSERT_TRUE(t.waitForText("F1 for Help")) << c.id << ": " << t.received;
    EXPECT_NE(t.received.find(c.hotkey), std::string::npos) << c.id << ": " << t.received;
    t.type(kEsc);
    EXPECT_EQ(t.finish(), 0) << c.id;
  }
}

TEST(Tavp, WithoutNopopItStaysResidentHostingTheCommandAndEndsWithIt) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, tavp(dir.path, {"--", "/bin/sh", "-c", "echo hosted; read x; exit 4"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("hosted")) << t.received;
  EXPECT_EQ(t.received.find(kNotResident), std::string::npos);
  t.type(kEnter);
  EXPECT_EQ(t.finish(), 4);
}

TEST(Tavp, ATerminalSmallerThanTheFaceIsRefusedAfterTheBanner) {
  WorkDirectory dir;
  ForkedTerminal t(20, 60, tavp(dir.path, {"/NOPOP"}));
  ASSERT_TRUE(t.started());
  EXPECT_EQ(t.finish(), 1);
  EXPECT_NE(t.received.find(kBannerTitle), std::string::npos);
  EXPECT_NE(t.received.find("tavp: the terminal is 60 x 20 cells; the calculator needs 80 x 25"),
            std::string::npos)
      << t.received;
  EXPECT_EQ(t.received.find(kEnterAlternateScreen), std::string::npos);
}

TEST(Tavp, WithoutAUtf8LocaleTheBannerIsCp437) {
  WorkDirectory dir;
  ForkedTerminal t(20, 60, tavp(dir.path, {"/NOPOP"}, "C"));
  ASSERT_TRUE(t.started());
  EXPECT_EQ(t.finish(), 1);
  EXPECT_NE(t.received.find(std::string("\xB0\xB0 ") + kBannerTitle), std::string::npos)
      << t.received;
}

struct OptionCase {
  const char* id;
  std::vector<std::string> args;
  std::string keys;     // typed once the Face is up
  std::string display;  // what the display window then shows
};

TEST(Tavp, OptionsReachTheCalculator) {
  const OptionCase cases[] = {
      {"opt-1", {"/nopop", "/wsize=32"}, "x,", "2-0032-0000 Hex"},  // STAT
      {"opt-2", {"--nopop", "--wsize=8"}, "x,", "2-0008-0000 Hex"},
      {"opt-2b", {"/nopop", "/WSIZE=100"}, "x,", "2-0016-0000 Hex"},
      {"opt-3", {"/NOPOP", "/RADIX=D"}, "", "0 Dec"},
      {"opt-4", {"/NOPOP", "/radix=o", "/RADIX=B"}, "", "0 Oct"},  // the first written wins
      {"opt-5", {"/NOPOP", "/RADIX=X"}, "", "0 Hex"},
      {"opt-6", {"/NOPOP", "/RADIX=Float"}, "", "0.00 Float"},
  };
  for (const OptionCase& c : cases) {
    WorkDirectory dir;
    ForkedTerminal t(25, 80, tavp(dir.path, c.args));
    ASSERT_TRUE(t.started()) << c.id;
    ASSERT_TRUE(t.waitForText("F1 for Help")) << c.id;
    t.type(c.keys);
    EXPECT_TRUE(waitForDisplay(t, c.display)) << c.id << ": " << display(t);
    t.type(kEsc);
    EXPECT_EQ(t.finish(), 0) << c.id;
  }
}

TEST(Tavp, WithMouseAClickOnAKeyBoxPressesIt) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, tavp(dir.path, {"/NOPOP", "/MOUSE"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  EXPECT_NE(t.received.find("\x1b[?1000h"), std::string::npos) << "mouse reports asked for";
  // The 7 box: middle row 9, label cells at columns 50-54 (the terminal counts from 1).
  t.type("\x1b[<0;53;10M\x1b[<0;53;10m");
  EXPECT_TRUE(waitForDisplay(t, "7 Hex")) << display(t);
  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);
  EXPECT_NE(t.received.rfind("\x1b[?1000l"), std::string::npos) << "and switched off again";
}

TEST(Tavp, TheTapeFileIsAppendedInCp437WithCrLf) {
  WorkDirectory dir;
  for (int session = 1; session <= 2; ++session) {
    ForkedTerminal t(25, 80, tavp(dir.path, {"/NOPOP", "/TAPEFILE=Run.tap"}));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitForText("F1 for Help"));
    t.type(kF4);  // tape file on
    t.type(kKp2);
    t.type(kEnter);
    EXPECT_TRUE(waitForDisplay(t, "2 Hex"));
    t.type(kEsc);
    EXPECT_EQ(t.finish(), 0);
  }
  EXPECT_FALSE(fs::exists(dir.path / "TAVP.TAP"));
  EXPECT_FALSE(fs::exists(dir.path / "RUN.TAP")) << "the name keeps its case";
  const std::string tape = fileText(dir.path / "Run.tap");
  const size_t first = tape.find("ENTER\r\n");
  ASSERT_NE(first, std::string::npos) << tape;
  EXPECT_NE(tape.find("ENTER\r\n", first + 1), std::string::npos) << "appended by the second run";
  EXPECT_NE(tape.find('\xFA'), std::string::npos) << "the dot leaders in CP437";
}

// A keystroke program that counts in X for as long as it runs: LBL 1, 1, +, GTO 1. Its rate and
// the bytes it costs the terminal are measured by bench/running_program.
TEST(Tavp, ARunningProgramCountsOnTheDisplayUntilRS) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, tavp(dir.path, {"/NOPOP", "/RADIX=D", "/WSIZE=32"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  t.type(
      "ca"
      "cwj"
      "j"
      "0"
      "wj"
      "ca");  // P/R, the program, P/R
  ASSERT_TRUE(waitForDisplay(t, "0 Dec"));
  t.type("qj");  // GSB 1
  const auto shownCount = [&] {
    const std::string d = display(t);
    return d.ends_with(" Dec") ? std::atol(d.c_str()) : 0;
  };
  ASSERT_TRUE(t.waitUntil([&] { return shownCount() > 1; })) << display(t);
  const long seen = shownCount();
  ASSERT_TRUE(t.waitUntil([&] { return shownCount() > seen; })) << "the count goes on";
  t.type("a");  // R/S
  // Stopped: the display holds still. (It may show 1 over the count in Y: a key stops the
  // program after the step it is in, here possibly the digit 1, which R/S then completes.)
  std::string last;
  auto stillSince = std::chrono::steady_clock::now();
  ASSERT_TRUE(t.waitUntil([&] {
    const auto now = std::chrono::steady_clock::now();
    if (display(t) != last) {
      last = display(t);
      stillSince = now;
    }
    return now - stillSince > std::chrono::milliseconds(200);
  })) << display(t);
  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);
}

}  // namespace

// A command that cannot be started is reported with the system's reason and the status a shell
// gives: 127 when it is not there, 126 when it is there but cannot be run.
TEST(Tavp, ACommandThatCannotStartIsReportedWithTheShellsStatus) {
  WorkDirectory dir;
  const fs::path notExecutable = dir.path / "notes.txt";
  std::ofstream(notExecutable) << "text\n";
  struct Case {
    std::string command;
    std::string reason;
    int status;
  };
  const Case cases[] = {
      {"/nonexistent", "No such file or directory", 127},
      {notExecutable.string(), "Permission denied", 126},
  };
  for (const Case& c : cases) {
    ForkedTerminal t(25, 80, tavp(dir.path, {"--", c.command}));
    ASSERT_TRUE(t.started());
    EXPECT_EQ(t.finish(), c.status) << c.command;
    EXPECT_NE(t.received.find("tavp: cannot run '" + c.command + "': " + c.reason),
              std::string::npos)
        << t.received;
    EXPECT_EQ(t.received.find("Could not load"), std::string::npos) << t.received;
    EXPECT_EQ(t.received.find("\x1b[?1"), std::string::npos) << "terminal modes changed";
  }
}

// While the banner is shown the terminal already takes keys raw: nothing typed is echoed over
// it, Ctrl-C does not end tavp, and the keys reach the calculator once the Face is up.
TEST(Tavp, KeysTypedDuringTheStartUpPauseReachTheCalculator) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, [&dir] {
    if (::chdir(dir.path.c_str()) != 0) return 126;
    ::setenv("LC_ALL", "C.UTF-8", 1);
    host::Program program = apps::tavpProgram();
    program.startupPause = shell::pause;
    return host::programMain(program, std::vector<std::string>{"/NOPOP", "/RADIX=D"});
  });
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitUntil([&] {
    return t.screenContains(kBannerTitle) && !t.screenContains("Dec") &&
           (t.settings().c_lflag & (ECHO | ISIG)) == 0;
  })) << t.received;
  t.type("\x03");
  t.type("7");
  ASSERT_TRUE(waitForDisplay(t, "7 Dec")) << display(t);
  const size_t entered = t.received.find(kEnterAlternateScreen);
  ASSERT_NE(entered, std::string::npos);
  EXPECT_EQ(t.received.substr(0, entered).find("^C"), std::string::npos) << "echoed";
  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);
}
