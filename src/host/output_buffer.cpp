#include "host/output_buffer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

int writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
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

void flush(OutputBuffer& out) {
  if (out.used == 0) return;
  if (out.error == 0) {
    out.error = writeAll(out.fd, out.data.data(), out.used);
    if (out.error == 0) out.bytesWritten += out.used;
    ++out.writeCalls;
  }
  out.used = 0;
}

void put(OutputBuffer& out, std::string_view text) {
  while (!text.empty()) {
    if (out.used == out.data.size()) flush(out);
    const size_t n = std::min(text.size(), out.data.size() - out.used);
    std::memcpy(out.data.data() + out.used, text.data(), n);
    out.used += n;
    text.remove_prefix(n);
  }
}

}  // namespace host
