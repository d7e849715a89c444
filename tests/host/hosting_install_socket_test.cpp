#include "host/install_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>

#include "platform/pc.h"

namespace host {
namespace {

constexpr uint16_t kCheckWord = 0x033C;
constexpr uint16_t kReply = 0x5345;

// Serves the socket on a thread of its own while the test asks it, as the resident copy's
// event loop does.
class ServingThread {
 public:
  explicit ServingThread(InstallSocket& socket)
      : thread_([this, &socket] {
          while (!stop_) {
            pollfd p{socket.eventFd(), POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) socket.serve();
          }
        }) {}
  ~ServingThread() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(InstallSocket, LiesInAPrivateDirectoryOfItsOwn) {
  InstallSocket socket;
  ASSERT_EQ(socket.open("tavp", kCheckWord, kReply), 0);
  struct stat dir {};
  ASSERT_EQ(::stat(socket.directory().c_str(), &dir), 0);
  EXPECT_TRUE(S_ISDIR(dir.st_mode));
  EXPECT_EQ(dir.st_mode & 07777, 0700u);
  EXPECT_EQ(dir.st_uid, ::geteuid());
  struct stat sock {};
  ASSERT_EQ(::stat(socket.path().c_str(), &sock), 0);
  EXPECT_TRUE(S_ISSOCK(sock.st_mode));
  EXPECT_EQ(socket.path().rfind(socket.directory() + "/", 0), 0u);
  EXPECT_NE(socket.directory().find("tavro-tavp-"), std::string::npos);
}

TEST(InstallSocket, DirectoryAndSocketGoAwayWithIt) {
  std::string directory, path;
  {
    InstallSocket socket;
    ASSERT_EQ(socket.open("tavf", 0x033B, kReply), 0);
    directory = socket.directory();
    path = socket.path();
  }
  struct stat st {};
  EXPECT_NE(::stat(path.c_str(), &st), 0);
  EXPECT_NE(::stat(directory.c_str(), &st), 0);
  uint16_t reply = 0;
  EXPECT_EQ(askInstallSocket(path, 0x033B, reply, 200), AskResult::unreachable);
}

struct AskCase {
  const char* id;
  uint16_t asked;
  AskResult result;
};

TEST(InstallSocket, AnswersItsOwnCheckWordOnly) {
  const AskCase cases[] = {
      {"ask-1 own check word", kCheckWord, AskResult::answered},
      {"ask-2 another program's word", 0x033B, AskResult::noAnswer},
      {"ask-3 the reply word itself", kReply, AskResult::noAnswer},
      {"ask-4 own word again after a refusal", kCheckWord, AskResult::answered},
  };
  InstallSocket socket;
  ASSERT_EQ(socket.open("tavp", kCheckWord, kReply), 0);
  ServingThread serving(socket);
  for (const AskCase& c : cases) {
    uint16_t reply = 0;
    EXPECT_EQ(askInstallSocket(socket.path(), c.asked, reply, 2000), c.result) << c.id;
    if (c.result == AskResult::answered) {
      EXPECT_EQ(reply, kReply) << c.id;
    }
  }
}

int connectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(InstallSocket, SilentPeersNeitherBlockItNorCrowdOutAnAsker) {
  InstallSocket socket;
  ASSERT_EQ(socket.open("tavp", kCheckWord, kReply), 0);
  ServingThread serving(socket);
  int silent[InstallSocket::kWaitingPeers + 3];
  for (int& fd : silent) {
    fd = connectTo(socket.path());
    ASSERT_GE(fd, 0);
  }
  // One byte of a word, then nothing: the copy waits for the second without blocking.
  const unsigned char half = 0x3C;
  ASSERT_EQ(::send(silent[std::size(silent) - 1], &half, 1, MSG_NOSIGNAL), 1);
  uint16_t reply = 0;
  EXPECT_EQ(askInstallSocket(socket.path(), kCheckWord, reply, 2000), AskResult::answered);
  EXPECT_EQ(reply, kReply);
  for (const int fd : silent) ::close(fd);
}

// A forked child that becomes `nobody` and runs ask(path); its exit code is what ask returned.
int asNobody(const std::string& path, int (*ask)(const std::string&)) {
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(99);
    ::_exit(ask(path));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int askThroughTheClient(const std::string& path) {
  uint16_t reply = 0;
  return static_cast<int>(askInstallSocket(path, kCheckWord, reply, 2000));
}

// Sends the check word on a bare connection (no check of the other end) and reads: the
// number of reply bytes that came before the connection was closed, 9 when it could not
// connect, 7 when it was neither answered nor closed.
int askOnABareConnection(const std::string& path) {
  const int fd = connectTo(path);
  if (fd < 0) return 9;
  const unsigned char word[2] = {static_cast<unsigned char>(kCheckWord),
                                 static_cast<unsigned char>(kCheckWord >> 8)};
  if (::send(fd, word, 2, MSG_NOSIGNAL) != 2) return 0;  // closed on us before the word went
  unsigned char reply[2];
  int got = 0;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return 7;
    const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
    if (n <= 0) return got;
    got += static_cast<int>(n);
  }
}

TEST(InstallSocket, AnotherUserIsRefused) {
  if (::geteuid() != 0 || ::getpwnam("nobody") == nullptr)
    GTEST_SKIP() << "needs root to ask as another user";
  InstallSocket socket;
  ASSERT_EQ(socket.open("tavp", kCheckWord, kReply), 0);
  ServingThread serving(socket);
  // The directory keeps the other user out.
  EXPECT_EQ(asNobody(socket.path(), askThroughTheClient), static_cast<int>(AskResult::unreachable));
  EXPECT_EQ(asNobody(socket.path(), askOnABareConnection), 9);
  // With the directory opened to all, the peer check still refuses the other uid: the
  // connection is closed without a byte.
  ASSERT_EQ(::chmod(socket.directory().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(socket.path().c_str(), 0777), 0);
  EXPECT_EQ(asNobody(socket.path(), askOnABareConnection), 0);
  // And the asking side trusts no copy that runs under another uid than its own.
  EXPECT_EQ(asNobody(socket.path(), askThroughTheClient), static_cast<int>(AskResult::unreachable));
  EXPECT_GE(socket.refused(), 1u);
  EXPECT_EQ(socket.answered(), 0u);
}

TEST(InstallSocket, VariableNamesTheProgram) {
  EXPECT_EQ(installSocketVariable("tavp"), "TAVRO_TAVP_SOCKET");
  EXPECT_EQ(installSocketVariable("tavs"), "TAVRO_TAVS_SOCKET");
}

// Sets an environment variable for one test.
class ScopedVariable {
 public:
  ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedVariable() { ::unsetenv(name_.c_str()); }

 private:
  std::string name_;
};

uint16_t keyboardService(platform::Machine& machine, uint16_t ax) {
  platform::Regs r;
  r.ax = ax;
  machine.intr(0x16, r);
  return r.ax;
}

TEST(InstallSocket, StartingProgramsCheckWordReachesTheResidentCopy) {
  InstallSocket socket;
  ASSERT_EQ(socket.open("tavp", kCheckWord, kReply), 0);
  ServingThread serving(socket);
  ScopedVariable variable(installSocketVariable("tavp"), socket.path());
  platform::Pc pc;
  int passedOn = 0;
  const platform::FarAddress bios = pc.machine.vector(0x16);
  pc.machine.setVector(0x16,
                       pc.machine.registerHandler([&](platform::Machine& m, platform::Regs& r) {
                         ++passedOn;
                         m.callFar(bios, r);
                       }));
  forwardCheckWord(pc.machine, "tavp", kCheckWord);
  EXPECT_EQ(keyboardService(pc.machine, kCheckWord), kReply);
  EXPECT_EQ(passedOn, 0);
  // Any other call goes on to the handler before, unchanged.
  EXPECT_EQ(keyboardService(pc.machine, 0x033B), 0x033B);
  EXPECT_EQ(passedOn, 1);
}

TEST(InstallSocket, CheckNobodyAnswersGoesOnToTheBios) {
  std::string stale;
  {
    InstallSocket socket;
    ASSERT_EQ(socket.open("tavp", kCheckWord, kReply), 0);
    stale = socket.path();
  }
  ScopedVariable variable(installSocketVariable("tavp"), stale);
  platform::Pc pc;
  forwardCheckWord(pc.machine, "tavp", kCheckWord);
  EXPECT_NE(keyboardService(pc.machine, kCheckWord), kReply);
}

TEST(InstallSocket, WithoutTheVariableNothingIsHooked) {
  ::unsetenv(installSocketVariable("tavp").c_str());
  platform::Pc pc;
  const platform::FarAddress before = pc.machine.vector(0x16);
  forwardCheckWord(pc.machine, "tavp", kCheckWord);
  EXPECT_EQ(pc.machine.vector(0x16), before);
}

}  // namespace
}  // namespace host
