#include "host/output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/write_all.h"

namespace host {

void flush(OutputBuffer& out) {
  if (out.used == 0) return;
  if (out.error == 0) {
    out.error = writeAll(out.fd, {out.data.data(), out.used});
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
