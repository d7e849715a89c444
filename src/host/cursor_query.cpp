/*
 * Sends the cursor position question to the terminal and parses the reply, turning its 1-based
 * numbers into 0-based ones.
 */
#include "host/cursor_query.h"

#include "host/write_all.h"

namespace host {

std::optional<CursorPosition> cursorReport(std::string_view bytes) {
  // Six bytes make the shortest answer: ESC, bracket, digit, semicolon, digit, R.
  if (bytes.size() < 6 || bytes.substr(0, 2) != "\x1b[" || bytes.back() != 'R') return std::nullopt;
  int numbers[2] = {0, 0};
  int which = 0;
  bool digits[2] = {false, false};
  for (const char c : bytes.substr(2, bytes.size() - 3)) {
    // Testing the value before it grows keeps it at 999999 or less, so the int cannot overflow.
    if (c >= '0' && c <= '9' && numbers[which] < 100000) {
      numbers[which] = numbers[which] * 10 + (c - '0');
      digits[which] = true;
    } else if (c == ';' && which == 0) {
      which = 1;
    } else {
      return std::nullopt;
    }
  }
  if (which != 1 || !digits[0] || !digits[1] || numbers[0] == 0 || numbers[1] == 0)
    return std::nullopt;
  return CursorPosition{numbers[0] - 1, numbers[1] - 1};
}

bool askCursorPosition(int outputFd) {
  return writeAll(outputFd, "\x1b[6n") == 0;
}

}  // namespace host
