#pragma once
// A pseudo-terminal whose master side plays the user's terminal in the host tests: the code
// under test writes to and reads from the slave, the test reads what "the terminal" received
// from the master and types into it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

namespace host::testing {

class PtyPair {
 public:
  explicit PtyPair(int rows = 25, int columns = 80) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
  }
  ~PtyPair() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // The slave without output processing, as a program in raw mode has it.
  void makeSlaveRaw() {
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
  }

  // Runs writer (which writes to the slave) on a second thread while this one drains the
  // master, so a large write cannot fill the pty and block; then returns everything the
  // terminal received. A marker written after writer ends tells where its output stops.
  std::string capture(const std::function<void()>& writer) {
    static constexpr char kMarker[] = "\x1b[tavro-end]";
    std::thread t([&] {
      writer();
      (void)!::write(slave_, kMarker, sizeof kMarker - 1);
    });
    std::string received;
    char buffer[4096];
    while (received.find(kMarker) == std::string::npos) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
    }
    t.join();
    const size_t end = received.find(kMarker);
    return end == std::string::npos ? received : received.substr(0, end);
  }

  // Types bytes into the terminal; they arrive on the slave.
  void type(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

  // Reads from fd until `want` bytes came or nothing more arrives within waitMs.
  static std::string readSome(int fd, size_t want, int waitMs = 2000) {
    std::string received;
    char buffer[4096];
    while (received.size() < want) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, waitMs) <= 0) break;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
    }
    return received;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace host::testing
