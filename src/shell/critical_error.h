#pragma once
// The shell's critical-error handler (INT 24h): a 6 x 30 box at rows 8-13, columns 25-54 of
// the screen that names the failure and asks "Retry or Abort ?".
//
// Invariants:
// - The box is shown by exchange and taken off the same way before the handler returns, so
//   the screen is as it was; the handler never calls DOS.
// - Retry answers 1. Abort sets errorFlag and answers 0 (ignore): DOS returns to the routine,
//   which reports the failure. With errorFlag already set the answer is 0 without a box.
// - Keys are read through the keyboard service (INT 16h): "R"/"r" and "A"/"a" answer, any
//   other key beeps.
#include "platform/regs.h"

namespace shell {

struct Shell;

inline constexpr int kBoxTop = 8;
inline constexpr int kBoxLeft = 25;

// Saves INT 24h, points it at the shell's handler and clears errorFlag.
void installCriticalErrorHandler(Shell& shell);
// Puts the saved INT 24h back.
void restoreCriticalErrorHandler(Shell& shell);

// The handler: AL drive, AH bit 7 set when the failure is not on a disk, DI low byte the
// error code; answers in AL.
void criticalErrorHandler(Shell& shell, platform::Regs& regs);

}  // namespace shell
