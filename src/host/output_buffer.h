#pragma once
// Output collected for one frame and written to the terminal in one call: both renderers (the
// machine's screen and the hosted application's grid) build their frames in one of these.
//
// Invariants:
// - The buffer goes out only when it is full or when the frame is done, one write() call
//   per flush (a frame fits the buffer the renderer sizes it to).
// - The buffer's memory is not cleared when it is made: only what put() copied in is ever
//   read, so the pages a small frame never reaches are never touched.
// - After the first failed write, error holds its errno and later output is dropped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace host {

struct OutputBuffer {
  int fd = -1;
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  size_t used = 0;
  int error = 0;  // errno of the first failed write; later output is dropped
  uint64_t bytesWritten = 0;
  uint64_t writeCalls = 0;
};

// A fresh buffer of capacity bytes, nothing in it, no error.
void makeOutput(OutputBuffer& out, int fd, size_t capacity);
void flush(OutputBuffer& out);
void put(OutputBuffer& out, std::string_view text);

}  // namespace host
