#pragma once
// Output collected for one frame and written to the terminal in one call: both renderers (the
// machine's screen and the hosted application's grid) build their frames in one of these.
//
// Invariants:
// - The buffer goes out only when it is full or when the frame is done, one write() call
//   per flush (a frame fits the buffer the renderer sizes it to).
// - After the first failed write, error holds its errno and later output is dropped.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

struct OutputBuffer {
  int fd = -1;
  std::vector<char> data;
  size_t used = 0;
  int error = 0;  // errno of the first failed write; later output is dropped
  uint64_t bytesWritten = 0;
  uint64_t writeCalls = 0;
};

void flush(OutputBuffer& out);
void put(OutputBuffer& out, std::string_view text);

}  // namespace host
