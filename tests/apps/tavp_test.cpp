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

#include "host/forked_terminal.h"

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
struct WorkDirectory {
  WorkDirectory() {
    char pattern[] = "/tmp/tavp-test-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~WorkDirectory() { fs::remove_all(path); }
  fs::path path;
};

// The child: tavp with args, started in dir with a UTF-8 locale unless locale says otherwise.
std::function<int()> tavp(const fs::path& dir, std::vector<std::string> args,
                          const char* locale = "C.UTF-8") {
  return [dir, args, locale] {
    if (::chdir(dir.c_str()) != 0) return 126;
    ::unsetenv("LANG");
    ::unsetenv("LC_CTYPE");
    ::setenv("LC_ALL", locale, 1);
    std::vector<std::string> argv{kTavp};
    argv.insert(argv.end(), args.begin(), args.end());
    return ForkedTerminal::program(argv)();
  };
}

// The display window of the Face (row 6 between the shade characters), blanks collapsed.
std::string display(const ForkedTerminal& t) {
  const std::string row = t.pane.rowText(6);
  const std::string shade = "\xE2\x96\x92";  // CP437 177
  const size_t first = row.find(shade);
  const size_t last = row.find(shade, first + shade.size());
  if (first == std::string::npos || last == std::string::npos) return row;
  std::string out;
  for (char c : row.substr(first + shade.size(), last - first - shade.size())) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool waitForDisplay(ForkedTerminal& t, const std::string& text) {
  return t.waitUntil([&] { return display(t) == text; });
}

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
  for (const char* args : {"--help", "/HELP", "/help"}) {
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
  }
}

TEST(Tavp, VersionPrintsTheProductAndItsVersion) {
  for (const char* args : {"--version", "/VERSION", "--Version"}) {
    const PlainRun run = runPlain(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out, "TAVRO-P 3.00\n") << args;
  }
}

TEST(Tavp, NopopShowsTheBannerThenTheFaceCalculatesAndRestoresTheTerminal) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, tavp(dir.path, {"/NOPOP"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText(kBannerTitle)) << t.received;
  EXPECT_TRUE(t.waitForText("PRESS ALT-SHIFT-P TO INVOKE"));
  ASSERT_TRUE(t.waitForText("F1 for Help"));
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
      {"opt-2", {"--nopop", "--wsize=100"}, "x,", "2-0016-0000 Hex"},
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

// A keystroke program that counts in X for as long as it runs: LBL 1, 1, +, GTO 1.
TEST(Tavp, ARunningProgramDoesNotWriteEveryStepToTheTerminal) {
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
  // Timed from the moment the program is seen counting, whatever the load makes of its start.
  ASSERT_TRUE(t.waitUntil([&] { return shownCount() > 1; })) << display(t);
  const size_t start = t.received.size();
  const auto started = std::chrono::steady_clock::now();
  // The program runs while the terminal waits here (a second of its output, at least).
  const auto until = started + std::chrono::seconds(1);
  t.waitUntil([&] { return std::chrono::steady_clock::now() > until; });
  const long loops = shownCount();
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
  const size_t written = t.received.size() - start;
  const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
  const long steps = 4 * loops;
  std::printf("[ measure ] %ld program steps ran in %lld ms, %zu bytes written to the terminal\n",
              steps, static_cast<long long>(elapsedMs), written);
  EXPECT_GT(steps, 0);
  // At most one frame per 16 ms refresh interval, each a changed count on the display line
  // (a cursor move and a few digits), whatever the machine's load makes of the step rate.
  constexpr long kBytesPerFrame = 100;
  EXPECT_LE(static_cast<long>(written), (elapsedMs / 16 + 4) * kBytesPerFrame)
      << "frames are coalesced, not drawn per step";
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
