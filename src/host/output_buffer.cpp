/*
 * Collects text in a fixed buffer that put() empties through flush() whenever it is full; the
 * caller flushes what remains.
 */
#include "host/output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/write_all.h"

namespace host {

void makeOutput(OutputBuffer& out, int fd, size_t capacity) {
  out.fd = fd;
  out.data = std::make_unique_for_overwrite<char[]>(capacity);
  out.capacity = capacity;
  out.used = 0;
  out.error = 0;
}

void flush(OutputBuffer& out) {
  if (out.used == 0) return;
  if (out.error == 0) {
    out.error = writeAll(out.fd, {out.data.get(), out.used});
    if (out.error == 0) out.bytesWritten += out.used;
    ++out.writeCalls;
  }
  // Emptied even after an error, so put() finds room again and its loop ends.
  out.used = 0;
}

// Needs a capacity above zero, or the loop would never advance.
void put(OutputBuffer& out, std::string_view text) {
  while (!text.empty()) {
    if (out.used == out.capacity) flush(out);
    const size_t n = std::min(text.size(), out.capacity - out.used);
    std::memcpy(out.data.get() + out.used, text.data(), n);
    out.used += n;
    text.remove_prefix(n);
  }
}

}  // namespace host
