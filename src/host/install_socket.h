#pragma once
// The installation check between processes: a resident copy answers its check word over a
// Unix socket, and a program started inside the application it hosts asks that socket when it
// calls the keyboard service with its own check word.
//
// Invariants:
// - The socket lies in a directory of its own made by mkdtemp under $XDG_RUNTIME_DIR (else
//   /tmp), mode 0700, so only the owner can reach it; the resident copy also checks every
//   peer's uid (SO_PEERCRED) and answers the owner's uid only. Other peers are closed unread.
// - The exchange: the client sends the check word (2 bytes, low byte first); the resident
//   copy answers its reply word (2 bytes) when the word is its own check word, and otherwise
//   closes without a word. Nothing else is read or answered; nothing but this socket listens.
// - The resident side never blocks: connections wait in a small fixed table, polled through
//   one descriptor (eventFd), until their word has come; when the table is full the oldest
//   waiting connection is dropped.
// - The client trusts only a socket whose other end runs under its own uid.
// - Destruction closes everything and removes the socket and the directory.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace host {

// The environment variable that names the socket of a program's resident copy in the hosted
// application: "TAVRO_TAVP_SOCKET" for "tavp".
std::string installSocketVariable(std::string_view programName);

class InstallSocket {
 public:
  static constexpr int kWaitingPeers = 8;

  InstallSocket() = default;
  ~InstallSocket();
  InstallSocket(const InstallSocket&) = delete;
  InstallSocket& operator=(const InstallSocket&) = delete;

  // Makes the private directory and listens on the socket inside; 0 or the errno of the step
  // that failed (nothing is left behind then).
  int open(std::string_view programName, uint16_t checkWord, uint16_t replyWord);
  bool isOpen() const { return listenFd_ >= 0; }

  const std::string& path() const { return path_; }
  const std::string& directory() const { return directory_; }
  // Readable while a connection waits to be accepted or a waiting peer has sent its word.
  int eventFd() const { return epollFd_; }

  // Accepts, checks and answers what is there; returns at once.
  void serve();

  uint64_t answered() const { return answered_; }
  uint64_t refused() const { return refused_; }

  // Closes everything and removes the socket and the directory (also for a process that ends
  // without unwinding to the destructor).
  void close();

 private:
  void accept();
  void answer(int slot);
  void drop(int slot);

  uint16_t checkWord_ = 0;
  uint16_t replyWord_ = 0;
  std::string directory_;
  std::string path_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  std::array<int, kWaitingPeers> peers_{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<uint64_t, kWaitingPeers> peerAge_{};
  uint64_t accepted_ = 0;
  uint64_t answered_ = 0;
  uint64_t refused_ = 0;
};

enum class AskResult { answered, noAnswer, unreachable };

// Asks the socket at path with checkWord and waits up to timeoutMs for the reply.
AskResult askInstallSocket(const std::string& path, uint16_t checkWord, uint16_t& reply,
                           int timeoutMs);

// When the environment names a resident copy's socket for this program, hooks the keyboard
// service (INT 16h) of the starting program so that its installation check (AX = checkWord)
// is asked at that socket: AX becomes the reply when the copy answers; every other call, and
// a check nobody answers, goes on to the handler installed before. Without the variable
// nothing is hooked.
void forwardCheckWord(platform::Machine& machine, std::string_view programName, uint16_t checkWord);

}  // namespace host
