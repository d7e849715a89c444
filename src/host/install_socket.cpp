/*
 * Answers a two-byte question over a Unix socket and, in another process, asks it. On the resident
 * side open() makes the directory, the socket and the epoll descriptor; serve() then takes
 * connections into slots and answers those whose word has arrived. On the asking side
 * forwardCheckWord wraps the INT 16h handler and hands a matching call to askInstallSocket, which
 * waits for the reply. Both sides use the same byte order and the same uid test.
 */
#include "host/install_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr const char* kSocketName = "check.socket";
constexpr int kListenBacklog = 8;
constexpr int kWordBytes = 2;

// epoll data of the listening socket; peers carry their slot number.
constexpr uint64_t kListenTag = ~uint64_t{0};

// The variable counts only as an absolute path to a directory that the effective user owns;
// otherwise the socket goes under /tmp.
std::string runtimeDirectory() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') {
    struct stat st {};
    if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) return xdg;
  }
  return "/tmp";
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 characters pass and 108
  // fail.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peerIsOwner(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == ::geteuid();
}

// The shifts fix the byte order whatever the host's: 1234h travels as 34h, 12h.
void putWord(unsigned char* bytes, uint16_t word) {
  bytes[0] = static_cast<unsigned char>(word);
  bytes[1] = static_cast<unsigned char>(word >> 8);
}

uint16_t getWord(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Reads exactly n bytes from a blocking-by-poll descriptor before the deadline.
bool readFully(int fd, unsigned char* bytes, int n, std::chrono::steady_clock::time_point until) {
  int got = 0;
  while (got < n) {
    // Recomputed on each pass, so interrupted waits and partial reads do not extend the deadline.
    // Less than a millisecond left rounds to 0 and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t r = ::recv(fd, bytes + got, static_cast<size_t>(n - got), MSG_DONTWAIT);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) return false;
    got += static_cast<int>(r);
  }
  return true;
}

}  // namespace

std::string installSocketVariable(std::string_view programName) {
  std::string name = "TAVRO_";
  for (const char c : programName)
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + "_SOCKET";
}

InstallSocket::~InstallSocket() {
  close();
}

int InstallSocket::open(std::string_view programName, uint16_t checkWord, uint16_t replyWord) {
  checkWord_ = checkWord;
  replyWord_ = replyWord;
  std::string pattern = runtimeDirectory() + "/tavro-" + std::string(programName) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return errno;
  // Set only once the directory exists, because close() removes the directory named here. mkdtemp
  // has replaced the X's in place.
  directory_ = pattern;
  path_ = directory_ + "/" + kSocketName;
  // The error arrives by value, so the calls in close() cannot overwrite the errno being returned.
  const auto fail = [this](int error) {
    close();
    return error;
  };
  // mkdtemp makes the directory 0700 already; the mode is set again so that no umask or
  // default ACL of the parent can have widened it.
  if (::chmod(directory_.c_str(), 0700) != 0) return fail(errno);

  sockaddr_un address{};
  if (!fillAddress(path_, address)) return fail(ENAMETOOLONG);
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return fail(errno);
  if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return fail(errno);
  if (::listen(listenFd_, kListenBacklog) != 0) return fail(errno);

  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epollFd_ < 0) return fail(errno);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = kListenTag;
  if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event) != 0) return fail(errno);
  return 0;
}

void InstallSocket::serve() {
  if (epollFd_ < 0) return;
  epoll_event events[kWaitingPeers + 1];
  const int n = ::epoll_wait(epollFd_, events, kWaitingPeers + 1, 0);
  for (int i = 0; i < n; ++i) {
    if (events[i].data.u64 == kListenTag) {
      accept();
    } else {
      // An accept() earlier in this batch may have given the slot to a new connection; if that one
      // has sent nothing yet, recv reports EAGAIN and it keeps waiting.
      answer(static_cast<int>(events[i].data.u64));
    }
  }
}

void InstallSocket::accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!peerIsOwner(fd)) {
      ::close(fd);
      ++refused_;
      continue;
    }
    int slot = 0;
    // Takes the first free slot, else the one with the smallest acceptance number: with 9, 2, 3,
    // 4, 5, 6, 7, 8 in the table, slot 1 gives way.
    for (int i = 0; i < kWaitingPeers; ++i) {
      if (peers_[i] < 0) {
        slot = i;
        break;
      }
      if (peerAge_[i] < peerAge_[slot]) slot = i;
    }
    if (peers_[slot] >= 0) drop(slot);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = static_cast<uint64_t>(slot);
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
      ::close(fd);
      continue;
    }
    peers_[slot] = fd;
    peerAge_[slot] = ++accepted_;
  }
}

void InstallSocket::answer(int slot) {
  if (slot < 0 || slot >= kWaitingPeers || peers_[slot] < 0) return;
  unsigned char word[kWordBytes];
  // Peeking leaves a lone first byte in the queue, so a later call still sees the word whole.
  const ssize_t n = ::recv(peers_[slot], word, sizeof word, MSG_DONTWAIT | MSG_PEEK);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n == 1) return;  // the second byte is on its way
  if (n == kWordBytes && ::recv(peers_[slot], word, sizeof word, MSG_DONTWAIT) == kWordBytes &&
      getWord(word) == checkWord_) {
    unsigned char reply[kWordBytes];
    putWord(reply, replyWord_);
    if (::send(peers_[slot], reply, sizeof reply, MSG_DONTWAIT | MSG_NOSIGNAL) == kWordBytes)
      ++answered_;
  }
  // Reached after a reply as well as after a wrong word, a hang-up or an error, so a connection
  // carries one exchange at most.
  drop(slot);
}

// The slot must hold a descriptor. Epoll lets go of it before the close, while the number still
// names this connection.
void InstallSocket::drop(int slot) {
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, peers_[slot], nullptr);
  ::close(peers_[slot]);
  peers_[slot] = -1;
}

// Peers go first, since drop() needs epollFd_, and the socket file goes before its directory,
// since rmdir takes only an empty one. The members are reset, so the destructor finds nothing left
// to do after an earlier call.
void InstallSocket::close() {
  for (int slot = 0; slot < kWaitingPeers; ++slot)
    if (peers_[slot] >= 0) drop(slot);
  if (epollFd_ >= 0) ::close(epollFd_);
  epollFd_ = -1;
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
  listenFd_ = -1;
  if (!directory_.empty()) ::rmdir(directory_.c_str());
  directory_.clear();
  path_.clear();
}

// Returns unreachable for failures up to the uid check and noAnswer from the send on; reply is
// written only with answered. The timeout starts after the send.
AskResult askInstallSocket(const std::string& path, uint16_t checkWord, uint16_t& reply,
                           int timeoutMs) {
  sockaddr_un address{};
  if (!fillAddress(path, address)) return AskResult::unreachable;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return AskResult::unreachable;
  const auto finish = [fd](AskResult result) {
    ::close(fd);
    return result;
  };
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return finish(AskResult::unreachable);
  if (!peerIsOwner(fd)) return finish(AskResult::unreachable);
  unsigned char word[kWordBytes];
  putWord(word, checkWord);
  if (::send(fd, word, sizeof word, MSG_NOSIGNAL) != kWordBytes) return finish(AskResult::noAnswer);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  unsigned char answer[kWordBytes];
  if (!readFully(fd, answer, kWordBytes, until)) return finish(AskResult::noAnswer);
  reply = getWord(answer);
  return finish(AskResult::answered);
}

void forwardCheckWord(platform::Machine& machine, std::string_view programName,
                      uint16_t checkWord) {
  const char* path = std::getenv(installSocketVariable(programName).c_str());
  if (path == nullptr || path[0] == '\0') return;
  constexpr int kAskTimeoutMs = 2000;
  // Read before setVector, so calls passed on reach the earlier handler and not this one again.
  const platform::FarAddress previous = machine.vector(0x16);
  machine.setVector(0x16, machine.registerHandler([previous, checkWord, socket = std::string(path)](
                                                      platform::Machine& m, platform::Regs& r) {
    uint16_t reply = 0;
    // The word is compared first, so other calls open no socket. When nobody answers, r.ax still
    // holds the check word for the previous handler.
    if (r.ax == checkWord &&
        askInstallSocket(socket, checkWord, reply, kAskTimeoutMs) == AskResult::answered) {
      r.ax = reply;
      return;
    }
    m.callFar(previous, r);
  }));
}

}  // namespace host
