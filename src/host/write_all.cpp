/*
 * Drains a byte view into a descriptor, shortening the view after each partial write and leaving
 * with an errno value when a write fails for good.
 */
#include "host/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace host {

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    return n < 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace host
