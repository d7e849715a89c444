// The built tavf program as a user runs it: on a real pseudo-terminal playing the user's
// terminal (the screen parsed by libvterm), once with /NOPOP or resident over a shell, with
// its command line and its files in a directory of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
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

namespace {

using host::testing::ForkedTerminal;
namespace fs = std::filesystem;

const std::string kTavf = TAVRO_BINARY_DIR "/src/apps/tavf";

constexpr const char* kBannerTitle = "TAVRO-F FINANCIAL CALCULATOR";
constexpr const char* kHotkeyLine = "PRESS ALT-SHIFT-F TO INVOKE";
constexpr const char* kFaceText = "F1 for Help";
constexpr const char* kEnterAlternateScreen = "\x1b[?1049h";
constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";

// Keys as the terminal sends them.
constexpr const char* kAltShiftF =
    "\x1b"
    "F";
constexpr const char* kEsc = "\x1b";
constexpr const char* kF6 = "\x1b[17~";
constexpr const char* kF7 = "\x1b[18~";
constexpr const char* kF10 = "\x1b[21~";

// Face keys: the digits are on m j k l u i o 7 8 9, the point on ",", n i PV PMT FV on
// 1 to 5, "*" on p, R/S on a, and f (x) a is P/R.
// The 360-month mortgage of 100000 at 0.5 % a month, its payment solved.
constexpr const char* kMortgageKeys = "lom1,i2jmmmmm3m54";
constexpr const char* kProgramMode = "xa";
constexpr const char* kRunStop = "a";

// The mortgage's payment by the closed form of the annuity, as the display shows it.
std::string mortgagePayment() {
  const double rate = 0.005, periods = 360, present = 100000;
  const double payment = -present * rate / (1 - std::pow(1 + rate, -periods));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", payment);
  return text;
}

// A directory for the program's files, removed afterwards.
struct WorkDirectory : apps::testing::WorkDirectory {
  WorkDirectory() : apps::testing::WorkDirectory("tavf-test") {}
};

// The child: tavf with args, started in dir with a UTF-8 locale.
std::function<int()> tavf(const fs::path& dir, std::vector<std::string> args) {
  return apps::testing::runInTerminal(apps::tavfProgram, dir, std::move(args));
}

using apps::testing::display;
using apps::testing::waitForDisplay;

bool waitGone(ForkedTerminal& t, const std::string& text) {
  return t.waitUntil([&] { return !t.screenContains(text); });
}

std::vector<std::string> screenRows(const ForkedTerminal& t) {
  std::vector<std::string> rows;
  for (int row = 0; row < t.pane.grid().rows(); ++row) rows.push_back(t.pane.rowText(row));
  return rows;
}

struct PlainRun {
  std::string out;
  int status = -1;
};

PlainRun runPlain(const std::string& args) {
  PlainRun run;
  std::FILE* p = ::popen((kTavf + " " + args + " </dev/null 2>&1").c_str(), "r");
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

TEST(Tavf, HelpAndVersionDescribeTavfAlone) {
  for (const char* args : {"--help", "/HELP", "-h"}) {
    const PlainRun run = runPlain(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_TRUE(run.out.starts_with("usage: tavf [options] [-- command [argument...]]\n"))
        << args << ": " << run.out;
    for (const char* part : {"/NOPOP",
                             "--nopop",
                             "/MONO",
                             "--mono",
                             "/MOUSE",
                             "--mouse",
                             "/ALT-CTRL",
                             "--alt-ctrl",
                             "/ALT ",
                             "--alt ",
                             "/TAPEFILE=f",
                             "--tapefile=f",
                             "default TAVF.TAP",
                             "/BATCH",
                             "--screen",
                             "--version",
                             "F6 load a program",
                             "F7 save a program",
                             "F10 export",
                             "Alt+Shift+F pops the calculator up",
                             "TAVRO_TAVF_SOCKET "})
      EXPECT_NE(run.out.find(part), std::string::npos) << args << ": " << part;
    for (const char* foreign : {"--wsize", "--radix", "F8 ASCII", "TAVP"})
      EXPECT_EQ(run.out.find(foreign), std::string::npos) << args << ": " << foreign;
  }
  for (const char* args : {"--version", "/VERSION", "-V"}) {
    const PlainRun run = runPlain(args);
    EXPECT_EQ(run.status, 0) << args;
    EXPECT_EQ(run.out, "TAVRO-F 3.00\n") << args;
  }
}

TEST(Tavf, NopopShowsTheBannerSolvesAPaymentAndRestoresTheTerminal) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80, tavf(dir.path, {"/NOPOP"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText(kFaceText)) << t.received;
  EXPECT_NE(t.received.find(kBannerTitle), std::string::npos) << t.received;
  EXPECT_NE(t.received.find(kHotkeyLine), std::string::npos) << t.received;
  EXPECT_EQ(display(t), "0.00");
  constexpr tcflag_t kCooked = ECHO | ICANON | ISIG;
  EXPECT_EQ(t.settings().c_lflag & kCooked, 0u) << "keys taken raw while the Face is up";
  t.type(kMortgageKeys);
  EXPECT_TRUE(waitForDisplay(t, mortgagePayment())) << display(t);

  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);
  const size_t banner = t.received.find(kBannerTitle);
  const size_t entered = t.received.find(kEnterAlternateScreen);
  const size_t left = t.received.rfind(kLeaveAlternateScreen);
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos) << "the alternate screen is left";
  EXPECT_LT(banner, entered);
  EXPECT_LT(entered, left);
  EXPECT_EQ(t.settings().c_lflag & kCooked, kCooked) << "echo, lines and signals as before";
}

// Resident over a shell: the hotkey pops the Face up over it, F10 types the displayed number
// into the shell, Esc gives its screen back as it was, and tavf ends with the shell's status.
TEST(Tavf, ResidentOverAShellExportsANumberAndEndsWithTheShellsStatus) {
  WorkDirectory dir;
  ForkedTerminal t(25, 80,
                   tavf(dir.path, {"--", "/bin/sh", "-c",
                                   "echo ready; read x; echo \"got:$x\"; read y; exit 3"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("ready")) << t.received;
  EXPECT_NE(t.received.find(kBannerTitle), std::string::npos) << t.received;
  EXPECT_NE(t.received.find(kHotkeyLine), std::string::npos) << t.received;
  EXPECT_FALSE(t.screenContains(kFaceText));

  t.type(kAltShiftF);
  ASSERT_TRUE(t.waitForText(kFaceText)) << t.received;
  t.type(kMortgageKeys);
  ASSERT_TRUE(waitForDisplay(t, mortgagePayment())) << display(t);
  t.type(kF10);
  ASSERT_TRUE(waitGone(t, kFaceText));
  t.type("\r");
  ASSERT_TRUE(t.waitForText("got:" + mortgagePayment())) << t.received;

  const std::vector<std::string> shellScreen = screenRows(t);
  t.type(kAltShiftF);
  ASSERT_TRUE(t.waitForText(kFaceText));
  EXPECT_TRUE(waitForDisplay(t, mortgagePayment())) << "X kept between pop-ups";
  t.type(kEsc);
  ASSERT_TRUE(waitGone(t, kFaceText));
  EXPECT_TRUE(t.waitUntil([&] { return screenRows(t) == shellScreen; }))
      << "the shell's screen given back";
  t.type("\r");
  EXPECT_EQ(t.finish(), 3);
}

// A program keyed and saved with F7 (its comment typed in the comments box) loads with F6 in
// a later run and runs there.
TEST(Tavf, AProgramSavedWithF7LoadsWithF6InTheNextRun) {
  WorkDirectory dir;
  {
    ForkedTerminal t(25, 80, tavf(dir.path, {"/NOPOP"}));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitForText(kFaceText));
    t.type(std::string(kProgramMode) + "kp" + kProgramMode);  // the program 2 *
    ASSERT_TRUE(waitForDisplay(t, "0.00")) << display(t);
    t.type(kF7);
    ASSERT_TRUE(t.waitForText("Enter File Name"));
    t.type("TWICE.PRG\r");
    ASSERT_TRUE(t.waitForText("Enter Program Comments"));
    t.type("doubles x");
    ASSERT_TRUE(t.waitForText("doubles x"));
    t.type(kEsc);
    ASSERT_TRUE(waitGone(t, "Enter Program Comments"));
    t.type(kEsc);
    EXPECT_EQ(t.finish(), 0);
  }
  const std::string file = fileText(dir.path / "TWICE.PRG");
  EXPECT_TRUE(file.starts_with("|doubles x\r\n|\r\n|\r\n2 \r\n* \r\nGto 0 0 \r\n")) << file;

  ForkedTerminal t(25, 80, tavf(dir.path, {"/NOPOP"}));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText(kFaceText));
  t.type(kF6);
  ASSERT_TRUE(t.waitForText("Enter File Name"));
  t.type("TWICE.PRG\r");
  ASSERT_TRUE(t.waitForText("Program Comments"));
  EXPECT_TRUE(t.waitForText("doubles x")) << "the comment shown";
  t.type(kEsc);
  ASSERT_TRUE(waitGone(t, "Program Comments"));
  t.type(std::string("l") + kRunStop);  // 3 R/S
  char doubled[16];
  std::snprintf(doubled, sizeof doubled, "%.2f", 2.0 * 3);
  EXPECT_TRUE(waitForDisplay(t, doubled)) << display(t);
  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);
}

}  // namespace
