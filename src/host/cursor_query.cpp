#include "host/cursor_query.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "host/event_clock.h"
#include "host/write_all.h"

namespace host {
namespace {

// The answer in text: its position and length, when text holds one whole.
bool findAnswer(const std::string& text, size_t& at, size_t& length, CursorPosition& position) {
  for (at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
    size_t i = at + 2;
    int numbers[2] = {0, 0};
    int which = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') {
        numbers[which] = numbers[which] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && which == 0) {
        which = 1;
      } else {
        break;
      }
    }
    if (i < text.size() && text[i] == 'R' && which == 1 && digits) {
      length = i + 1 - at;
      position = {numbers[0] - 1, numbers[1] - 1};
      return true;
    }
  }
  return false;
}

}  // namespace

bool isCursorReport(std::string_view bytes) {
  const std::string text(bytes);
  size_t at = 0, length = 0;
  CursorPosition position;
  return findAnswer(text, at, length, position) && at == 0 && length == text.size();
}

bool askCursorPosition(int outputFd) {
  return writeAll(outputFd, "\x1b[6n") == 0;
}

std::optional<CursorPosition> awaitCursorPosition(int inputFd, int timeoutMs,
                                                  std::string& otherInput) {
  const auto deadline = SourceClock::now() + std::chrono::milliseconds(timeoutMs);
  std::string read;
  for (;;) {
    size_t at = 0, length = 0;
    CursorPosition position;
    if (findAnswer(read, at, length, position)) {
      otherInput += read.substr(0, at) + read.substr(at + length);
      return position;
    }
    const int wait = msUntil(SourceClock::now(), deadline);
    pollfd fd{inputFd, POLLIN, 0};
    if (wait == 0 || ::poll(&fd, 1, wait) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(inputFd, buffer, sizeof buffer);
    if (n <= 0) break;
    read.append(buffer, static_cast<size_t>(n));
  }
  otherInput += read;
  return std::nullopt;
}

}  // namespace host
