// How tavp ends, driven on a real pseudo-terminal that plays the user's terminal: an ending
// signal in any wait of the calculator (its error box waiting for an answer, a keystroke
// program running), the user's terminal going away without a hang-up signal, and the hosted
// application ending while the calculator is up. Each end leaves the terminal as it was, the
// application hung up and the installation socket's directory removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/pty_session.h"

namespace host {
namespace {

using test::PtySession;

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";

constexpr const char* kAltShiftP = "\x1bP";
constexpr const char* kF3 = "\x1bOR";
constexpr const char* kEsc = "\x1b";
constexpr auto kGuard = std::chrono::seconds(20);

// The hosted application of these tests says where its resident copy's socket lies and which
// process it is, then waits.
constexpr const char* kSaysWhereItIs = "echo \"dir:$(dirname \"$TAVRO_TAVP_SOCKET\") pid:$$\"";
const std::string kWaitingApp = std::string(kSaysWhereItIs) + "; read x";

// The calculator's waits that never end by themselves, and the keys that bring each about.
struct CalculatorWait {
  const char* name;
  std::vector<std::string> keys;  // typed on the Face, one at a time
  const char* shown;              // nullptr: the calculator is busy instead (a program runs)
};

// Printing on without a printer (TAV_PRINTER unset), then a number entered: the printer's
// error box waits for Retry or Abort.
const CalculatorWait kErrorBox{"the printer's error box", {kF3, "J", "\r"}, "Retry or"};
// LBL A, GTO A entered as a program and run with GSB A: the program loops for ever.
const CalculatorWait kRunningProgram{
    "a program running", {"c", "a", "c", "w", "1", "w", "1", "c", "a", "q", "1"}, nullptr};

std::string screenDump(const VtermPane& pane) {
  std::string dump;
  for (int row = 0; row < pane.grid().rows(); ++row) dump += "|" + pane.rowText(row) + "\n";
  return dump;
}

// The text after `label` up to the next space on the first screen row that holds it.
std::string fieldOnScreen(const VtermPane& pane, const std::string& label) {
  for (int row = 0; row < pane.grid().rows(); ++row) {
    const std::string text = pane.rowText(row);
    const size_t at = text.find(label);
    if (at == std::string::npos) continue;
    const size_t start = at + label.size();
    return text.substr(start, text.find(' ', start) - start);
  }
  return {};
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// True once the process is gone (reaped by its parent), within the guard.
bool processGone(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kGuard;
  while (::kill(pid, 0) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The processor time the process has used, in clock ticks.
long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);  // utime, stime
  return ticks;
}

// What waits in the terminal's input for a reader at its other side, lines finished or not.
std::string bytesWaitingFor(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  ::tcsetattr(fd, TCSANOW, &t);
  char bytes[256];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  return n > 0 ? std::string(bytes, static_cast<size_t>(n)) : std::string();
}

bool cookedAndEchoing(const termios& t) {
  return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0 && (t.c_lflag & ISIG) != 0;
}

class Ending : public ::testing::Test {
 protected:
  void start(std::vector<std::string> args, std::vector<std::string> environment = {}) {
    session = std::make_unique<PtySession>(PtySize{30, 100});
    args.insert(args.begin(), kTavp);
    environment.push_back("TERM=xterm-256color");
    environment.push_back("TAV_PRINTER=");
    ASSERT_EQ(session->start(args, environment), PtyError::none);
  }
  void startResident(const std::string& script = kWaitingApp) {
    start({"--", "/bin/sh", "-c", script});
    ASSERT_TRUE(see("pid:"));
    directory = fieldOnScreen(session->pane, "dir:");
    child = std::atoi(fieldOnScreen(session->pane, "pid:").c_str());
    ASSERT_TRUE(pathExists(directory)) << directory;
    ASSERT_GT(child, 0);
  }
  bool popUp() {
    session->process.writeInput(kAltShiftP);
    return see("F1 for Help");
  }
  bool see(const std::string& text) {
    const bool seen = session->waitForText(text);
    if (!seen) ADD_FAILURE() << "no \"" << text << "\" on\n" << screenDump(session->pane);
    return seen;
  }
  // Types the keys one at a time, each after the one before has been taken, then waits for
  // the text.
  bool bringAbout(const CalculatorWait& wait) {
    for (const std::string& key : wait.keys) {
      session->process.writeInput(key);
      session->waitUntil([] { return false; }, std::chrono::milliseconds(30));
    }
    if (wait.shown != nullptr) return see(wait.shown);
    // Waiting for keys takes no processor time; a quarter of a second of it is a program
    // running.
    const pid_t tavp = session->process.pid();
    const long before = cpuTicks(tavp);
    const long quarter = ::sysconf(_SC_CLK_TCK) / 4;
    const bool busy = session->waitUntil([&] { return cpuTicks(tavp) - before >= quarter; });
    if (!busy) ADD_FAILURE() << "no program runs on\n" << screenDump(session->pane);
    return busy;
  }
  // The exit status once tavp has ended by itself within the guard; -1 (and killed) otherwise.
  int endStatus() {
    const auto exited = [&] { return session->process.exitStatus().has_value(); };
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!exited() && std::chrono::steady_clock::now() < deadline) {
      // The output ends as tavp closes the terminal, a moment before it can be reaped.
      if (!session->waitUntil(exited)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (exited()) {
      // What it wrote last is there to be read now (up to the hang-up, when nobody else holds
      // the terminal).
      session->waitUntil([] { return false; }, std::chrono::milliseconds(300));
      return *session->process.exitStatus();
    }
    ::kill(session->process.pid(), SIGKILL);
    session->process.waitForExit();
    return -1;
  }
  // After the end: the terminal's modes and its screen as they were before the calculator.
  void expectTerminalBack(const std::string& id) {
    termios settings{};
    ASSERT_EQ(::tcgetattr(session->process.masterFd(), &settings), 0) << id;
    EXPECT_TRUE(cookedAndEchoing(settings)) << id;
    EXPECT_FALSE(session->pane.grid().alternateScreen()) << id;
    EXPECT_FALSE(session->screenContains("F1 for Help")) << id << "\n" << screenDump(session->pane);
  }
  // And of residence: the application hung up, the socket's directory removed.
  void expectResidenceGone(const std::string& id) {
    EXPECT_TRUE(session->screenContains("dir:")) << id << ": the application's screen is back";
    EXPECT_TRUE(processGone(child)) << id << ": the application was hung up";
    EXPECT_FALSE(pathExists(directory)) << id << ": the socket's directory is removed";
  }

  std::unique_ptr<PtySession> session;
  std::string directory;
  pid_t child = 0;
};

struct SignalCase {
  const char* id;
  CalculatorWait wait;
  std::vector<int> signals;  // sent together; the status names one of them
};

TEST_F(Ending, AnEndingSignalInAWaitOfTheCalculatorEndsResidenceInOrder) {
  const SignalCase cases[] = {
      {"end-1", kErrorBox, {SIGTERM}},
      {"end-2", kErrorBox, {SIGHUP}},
      {"end-3", kErrorBox, {SIGINT}},
      {"end-4", kRunningProgram, {SIGTERM}},
      {"end-5", kRunningProgram, {SIGHUP}},
      {"end-6", kErrorBox, {SIGTERM, SIGHUP}},
      {"end-7", kRunningProgram, {SIGHUP, SIGTERM, SIGINT}},
  };
  for (const SignalCase& c : cases) {
    const std::string id = std::string(c.id) + " during " + c.wait.name;
    startResident();
    ASSERT_TRUE(popUp()) << id;
    ASSERT_TRUE(bringAbout(c.wait)) << id;
    for (const int s : c.signals) ::kill(session->process.pid(), s);
    const int status = endStatus();
    EXPECT_NE(std::find(c.signals.begin(), c.signals.end(), status - 128), c.signals.end())
        << id << ": status " << status;
    expectTerminalBack(id);
    expectResidenceGone(id);
  }
}

TEST_F(Ending, OnceAnEndingSignalInAWaitOfTheCalculatorEndsItWithTheTerminalBack) {
  const SignalCase cases[] = {
      {"once-1", kErrorBox, {SIGTERM}},
      {"once-2", kRunningProgram, {SIGINT}},
      {"once-3", kRunningProgram, {SIGHUP}},
  };
  for (const SignalCase& c : cases) {
    const std::string id = std::string(c.id) + " during " + c.wait.name;
    start({"/NOPOP"});
    ASSERT_TRUE(see("F1 for Help")) << id;
    ASSERT_TRUE(bringAbout(c.wait)) << id;
    ::kill(session->process.pid(), c.signals.front());
    EXPECT_EQ(endStatus(), 128 + c.signals.front()) << id;
    expectTerminalBack(id);
  }
}

// The application ends while the calculator is up: the calculator takes the keys typed after
// that and says why it will not go back, until the user leaves it with Esc or OFF; then tavp
// ends with the application's status, and nothing typed for the calculator is left for the
// shell tavp was started from.
TEST_F(Ending, TheApplicationEndingDuringThePopupLeavesTheCalculatorUpUntilTheUserLeaves) {
  struct Case {
    const char* id;
    const char* leave;
  };
  const Case cases[] = {{"gone-1 left with Esc", kEsc}, {"gone-2 left with OFF", "z"}};
  for (const Case& c : cases) {
    startResident(std::string("trap 'exit 7' USR1; ") + kSaysWhereItIs +
                  "; while :; do sleep 0.1; done");
    // The terminal's other side as the shell tavp was started from holds it.
    const int shell =
        ::open(::ptsname(session->process.masterFd()), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(shell, 0) << c.id;
    ASSERT_TRUE(popUp()) << c.id;
    ::kill(child, SIGUSR1);
    ASSERT_TRUE(see("The application has ended")) << c.id;
    for (const char* key : {"j", "k"}) {
      session->process.writeInput(key);
      session->waitUntil([] { return false; }, std::chrono::milliseconds(30));
    }
    EXPECT_TRUE(see("12      Hex")) << c.id << ": the keys reach the calculator";
    session->process.writeInput(c.leave);
    EXPECT_EQ(endStatus(), 7) << c.id;
    expectTerminalBack(c.id);
    expectResidenceGone(c.id);
    EXPECT_EQ(bytesWaitingFor(shell), "") << c.id << ": nothing is left for the shell";
    ::close(shell);
  }
}

TEST_F(Ending, TheSocketOfACopyThatNoLongerRunsIsNotTakenForALiveOne) {
  startResident();
  const std::string socket = directory + "/check.socket";
  ::kill(session->process.pid(), SIGKILL);
  EXPECT_EQ(endStatus(), 128 + SIGKILL);
  ASSERT_TRUE(pathExists(socket)) << "a copy killed outright leaves its socket behind";

  start({"--", "/bin/sh", "-c", "echo started; read x"}, {"TAVRO_TAVP_SOCKET=" + socket});
  EXPECT_TRUE(see("started"));
  EXPECT_FALSE(session->screenContains("already installed")) << screenDump(session->pane);
  EXPECT_TRUE(popUp()) << "this copy is the resident one";
  session->process.writeInput(kEsc);
  session->waitUntil([&] { return !session->screenContains("F1 for Help"); });
  session->process.writeInput("\r");
  EXPECT_EQ(endStatus(), 0);
  ::unlink(socket.c_str());
  ::rmdir(directory.c_str());
}

// tavp on a pseudo-terminal that is not its controlling terminal (it runs in a session of its
// own without one): closing the master side ends its input with EIO and no hang-up signal
// reaches it, as when the terminal's window or a multiplexer's server goes away without one.
class DetachedTavp {
 public:
  explicit DetachedTavp(const std::vector<std::string>& args) : pane(30, 100) {
    int slave = -1;
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    std::vector<std::string> argv{kTavp};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
      ::close(slave);
      ::close(master_);
      ::setenv("TERM", "xterm-256color", 1);
      ::unsetenv("TAV_PRINTER");
      std::vector<char*> pointers;
      for (std::string& a : argv) pointers.push_back(a.data());
      pointers.push_back(nullptr);
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
    ::close(slave);
  }
  ~DetachedTavp() {
    closeTerminal();
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  DetachedTavp(const DetachedTavp&) = delete;
  DetachedTavp& operator=(const DetachedTavp&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  void type(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
  void closeTerminal() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  bool see(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!contains(text)) {
      if (master_ < 0 || std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no \"" << text << "\" on\n" << screenDump(pane);
        return false;
      }
      readOnce();
    }
    return true;
  }

  // The exit status as a shell reports it; -1 (and killed) when tavp has not ended within the
  // guard.
  int endStatus() {
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }

  VtermPane pane;

 private:
  bool contains(const std::string& text) const {
    for (int row = 0; row < pane.grid().rows(); ++row)
      if (pane.rowText(row).find(text) != std::string::npos) return true;
    return false;
  }
  void readOnce() {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) return;
    char bytes[4096];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) return;
    pane.feed({bytes, static_cast<size_t>(n)});
    if (!pane.replies().empty()) {
      type(pane.replies());
      pane.clearReplies();
    }
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST(EndingTerminal, TheTerminalGoingAwayWithoutAHangUpEndsResidenceAsAHangUpDoes) {
  struct Case {
    const char* id;
    std::vector<std::string> keys;  // typed one at a time, each once the one before is shown
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"closed-1 at the application", {}, {}},
      {"closed-2 at the Face", {kAltShiftP}, {"F1 for Help"}},
      {"closed-3 in the printer's error box",
       {kAltShiftP, kF3, "j", "\r"},
       {"F1 for Help", "F1 for Help", "F1 for Help", "Retry or"}},
  };
  for (const Case& c : cases) {
    DetachedTavp tavp({"--", "/bin/sh", "-c", kWaitingApp});
    ASSERT_TRUE(tavp.started()) << c.id;
    ASSERT_TRUE(tavp.see("pid:")) << c.id;
    const std::string directory = fieldOnScreen(tavp.pane, "dir:");
    const pid_t child = std::atoi(fieldOnScreen(tavp.pane, "pid:").c_str());
    ASSERT_TRUE(pathExists(directory)) << c.id;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      tavp.type(c.keys[i]);
      ASSERT_TRUE(tavp.see(c.shown[i])) << c.id;
    }
    tavp.closeTerminal();
    EXPECT_EQ(tavp.endStatus(), 128 + SIGHUP) << c.id;
    EXPECT_TRUE(processGone(child)) << c.id << ": the application was hung up";
    EXPECT_FALSE(pathExists(directory)) << c.id << ": the socket's directory is removed";
  }
}

}  // namespace
}  // namespace host
