#pragma once
// Asking the user's terminal where its cursor is (DSR 6, answered CSI row ; col R), so that a
// shadow screen started over a screen already written knows where the terminal stands.
//
// Invariants:
// - The terminal must be in raw mode. At most timeoutMs is waited for the answer; a terminal
//   that does not answer gives nullopt.
// - Bytes read that are not the answer (keys typed meanwhile) are appended to otherInput, in
//   order.
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct CursorPosition {
  int row = 0;  // 0-based
  int col = 0;
};

// Sends the question; false when the terminal cannot be written. The answer is awaited
// apart, so that other start-up work can go on while the terminal answers.
bool askCursorPosition(int outputFd);
// Waits for the answer to the question sent.
std::optional<CursorPosition> awaitCursorPosition(int inputFd, int timeoutMs,
                                                  std::string& otherInput);

// Whether bytes are one whole answer (CSI row ; col R).
bool isCursorReport(std::string_view bytes);

}  // namespace host
