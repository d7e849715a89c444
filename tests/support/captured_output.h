#pragma once
// Standard output and standard error of a batch run, caught in temporary files that are removed
// when the capture ends.
#include <cstdio>
#include <string>

namespace support {

struct CapturedOutput {
  CapturedOutput() : out(std::tmpfile()), err(std::tmpfile()) {}
  ~CapturedOutput() {
    std::fclose(out);
    std::fclose(err);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  // Everything written to the file so far.
  static std::string text(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string all;
    for (int c; (c = std::fgetc(f)) != EOF;) all += static_cast<char>(c);
    return all;
  }
  std::FILE* out;
  std::FILE* err;
};

}  // namespace support
