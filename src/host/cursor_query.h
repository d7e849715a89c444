#pragma once
// Asking the user's terminal where its cursor is (DSR 6, answered CSI row ; col R), so that a
// shadow screen started over a screen already written knows where the terminal stands.
//
// Invariants:
// - The answer comes in among the terminal's keys, in the order the terminal sent them; it is
//   read there, by whoever reads the keys, so that nothing waits for a terminal that may never
//   answer.
#include <optional>
#include <string_view>

namespace host {

struct CursorPosition {
  int row = 0;  // 0-based
  int col = 0;
};

// Sends the question; false when the terminal cannot be written.
bool askCursorPosition(int outputFd);

// The position when bytes are one whole answer (CSI row ; col R).
std::optional<CursorPosition> cursorReport(std::string_view bytes);

}  // namespace host
