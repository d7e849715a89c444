// Continuous memory on disk: a state saved by one process is loaded by the next; a file that
// cannot be used is set aside as .bad with one line saying why; a save that cannot finish
// leaves the old file whole and says so; two copies saving at once leave one whole file.
#include "host/state_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/shell.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A calculator of one number, as small as a section can be.
struct TinyCalculator {
  int value = 0;
  shell::StateSection section() {
    return {
        [this](shell::StateWriter& w) { shell::putInt(w, "tiny.value", value); },
        [this](const shell::StateReader& r) {
          return shell::getInt(r, "tiny.value", 0, 999, value);
        },
    };
  }
};

struct Program {
  platform::Machine machine;
  shell::Profile profile{};
  shell::CalculatorHooks hooks{};
  shell::Shell shell{machine, profile, hooks};
  TinyCalculator calc;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The error output of the store, read back through a pipe.
class ErrorPipe {
 public:
  ErrorPipe() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~ErrorPipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int writeFd() const { return fds_[1]; }
  std::string take() {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  int fds_[2];
};

// Runs body in a child process; its exit status.
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class StateStoreTest : public ::testing::Test {
 protected:
  StateStore store(const fs::path& path) {
    StateStore s;
    s.path = path;
    s.programName = "tavp";
    s.errorFd = errors_.writeFd();
    return s;
  }
  // Saves value in a process of its own, as a program ending its pop-up does.
  int saveInChild(const StateStore& s, int value, bool printer = false) {
    return inChild([&] {
      Program p;
      p.calc.value = value;
      p.shell.tape.printerOn = printer;
      return saveKeptState(s, p.shell, p.calc.section()) ? 0 : 1;
    });
  }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  support::TempDir temp_{"tavro-state-test"};
  fs::path dir_ = temp_.path();
  ErrorPipe errors_;
};

TEST_F(StateStoreTest, DefaultFileIsMadePrivateAndLoadedByTheNextProcess) {
  const fs::path xdg = dir_ / "xdg";
  ::setenv("XDG_STATE_HOME", xdg.c_str(), 1);
  StateStore s = defaultStateStore("tavp");
  ::unsetenv("XDG_STATE_HOME");
  s.errorFd = errors_.writeFd();
  ASSERT_EQ(s.path, (xdg / "tavro" / "tavp.state").string());

  ASSERT_EQ(saveInChild(s, 417, true), 0);
  struct stat st {};
  ASSERT_EQ(::stat(s.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((xdg / "tavro").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Program p;
  EXPECT_EQ(loadKeptState(s, p.shell, p.calc.section()), KeptLoad::loaded);
  EXPECT_EQ(p.calc.value, 417);
  EXPECT_TRUE(p.shell.tape.printerOn);
  EXPECT_EQ(errors_.take(), "");
}

TEST_F(StateStoreTest, HomeGivesTheDefaultWhenXdgIsUnset) {
  const char* savedXdg = std::getenv("XDG_STATE_HOME");
  const std::string xdg = savedXdg != nullptr ? savedXdg : "";
  ::unsetenv("XDG_STATE_HOME");
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", "/home/someone", 1);
  const StateStore s = defaultStateStore("tavf");
  ::setenv("HOME", home.c_str(), 1);
  if (savedXdg != nullptr) ::setenv("XDG_STATE_HOME", xdg.c_str(), 1);
  EXPECT_EQ(s.path, "/home/someone/.local/state/tavro/tavf.state");
}

TEST_F(StateStoreTest, MissingFileStartsFreshWithoutAWord) {
  Program p;
  p.calc.value = 5;
  EXPECT_EQ(loadKeptState(store(dir_ / "none.state"), p.shell, p.calc.section()), KeptLoad::fresh);
  EXPECT_EQ(p.calc.value, 5);
  EXPECT_EQ(errors_.take(), "");
}

// Each unusable file: refused with one line naming it and the reason, kept beside as .bad
// byte for byte, and the calculator left fresh.
TEST_F(StateStoreTest, UnusableFilesAreSetAsideAsBad) {
  const fs::path path = dir_ / "tavp.state";
  ASSERT_EQ(saveInChild(store(path), 333), 0);
  const std::string good = readFile(path);
  std::string future = good;
  future.replace(future.find(" 1 "), 3, " 9 ");
  std::mt19937 random(3);
  std::string noise(300, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string outOfRange = good;
  outOfRange.replace(outOfRange.find("tiny.value 333"), 14, "tiny.value 1000");
  outOfRange.resize(outOfRange.rfind("end "));
  shell::StateWriter resealed{outOfRange};
  shell::finishState(resealed);
  std::string other = good;
  other.replace(other.find("tavp"), 4, "tavs");

  const struct {
    const char* id;
    std::string text;
    const char* why;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 10), "damaged"},
      {"random bytes", noise, "not a state file"},
      {"another program's", other, "another program"},
      {"a future version", future, "newer format"},
      {"an item out of range", resealed.text, "out of range"},
  };
  for (const auto& c : cases) {
    writeFile(path, c.text);
    fs::remove(dir_ / "tavp.state.bad");
    Program p;
    EXPECT_EQ(loadKeptState(store(path), p.shell, p.calc.section()), KeptLoad::refused) << c.id;
    EXPECT_EQ(p.calc.value, 0) << c.id;
    const std::string said = errors_.take();
    EXPECT_NE(said.find(path.string() + ": "), std::string::npos) << c.id << ": " << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << c.id << ": " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.id << ": " << said;
    EXPECT_FALSE(fs::exists(path)) << c.id;
    EXPECT_EQ(readFile(dir_ / "tavp.state.bad"), c.text) << c.id;
  }
}

// A save that cannot be finished leaves the old file as it was, says so, and leaves no
// half-written file behind: the disk full (a file-size limit stands in for it, so the write
// fails where a full disk would), a directory the program may not write, a device.
TEST_F(StateStoreTest, FailedSaveKeepsTheOldFile) {
  const fs::path path = dir_ / "tavp.state";
  ASSERT_EQ(saveInChild(store(path), 111), 0);
  const std::string old = readFile(path);

  const int full = inChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Program p;
    p.calc.value = 222;
    return saveKeptState(store(path), p.shell, p.calc.section()) ? 0 : 1;
  });
  EXPECT_EQ(full, 1);
  EXPECT_NE(errors_.take().find("the file is left as it was"), std::string::npos);
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"tavp.state"});

  // Read-only for the saving process (which gives up root first, as root may write anywhere).
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const int readOnly = inChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    Program p;
    p.calc.value = 333;
    return saveKeptState(store(path), p.shell, p.calc.section()) ? 0 : 1;
  });
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(readOnly, 1);
  EXPECT_NE(errors_.take().find("Permission denied"), std::string::npos);
  EXPECT_EQ(readFile(path), old);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"tavp.state"});

  Program p;
  EXPECT_FALSE(saveKeptState(store("/dev/full"), p.shell, p.calc.section()));
  EXPECT_NE(errors_.take().find("/dev/full: not a regular file"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(loadKeptState(store("/dev/full"), p.shell, p.calc.section()), KeptLoad::refused);
}

TEST_F(StateStoreTest, CopiesEndingTogetherLeaveOneWholeFile) {
  const fs::path path = dir_ / "tavp.state";
  constexpr int kCopies = 8;
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Program p;
      p.calc.value = copy;
      bool ok = true;
      for (int i = 0; i < 40; ++i) ok = saveKeptState(store(path), p.shell, p.calc.section()) && ok;
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Program p;
  p.calc.value = -1;
  ASSERT_EQ(loadKeptState(store(path), p.shell, p.calc.section()), KeptLoad::loaded)
      << errors_.take();
  EXPECT_GE(p.calc.value, 0);
  EXPECT_LT(p.calc.value, kCopies);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"tavp.state"});
}

}  // namespace
}  // namespace host
