// The floor of hosting a child on a pseudo-terminal: a relay that does nothing but poll, read
// and write between its own terminal and the child's, so the key-echo and first-prompt
// figures of resident tavp can be set beside what any such host costs on this machine.
//
//   pty_relay COMMAND [ARG...]
//
// The terminal is put in raw mode while the child runs and given back as it was; the child's
// terminal takes the size of ours. The exit status is the child's.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool writeAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pty_relay COMMAND [ARG...]\n");
    return 2;
  }
  winsize size{25, 80, 0, 0};
  ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return 1;
  if (pid == 0) {
    ::execvp(argv[1], argv + 1);
    _exit(127);
  }
  termios saved{};
  const bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    ::cfmakeraw(&t);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  char buffer[65536];
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the child's side is gone (EIO)
      if (!writeAll(STDOUT_FILENO, buffer, n)) break;
    }
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        fds[0].fd = -1;  // our terminal ended: the child still runs to its end
      } else if (!writeAll(master, buffer, n)) {
        break;
      }
    }
  }
  if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
