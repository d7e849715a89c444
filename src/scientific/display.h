#pragma once
// The scientific calculator's display routine and annunciator: X in FIX, SCI or ENG with the
// display digits, and the angle mode at the right of the display line.
//
// Invariants:
// - In program-entry mode displayX draws nothing.
// - FIX clamps X into the display range (formatFixed); SCI and ENG leave X as it is.
// - showAngleMode writes four cells at row 6, column 33 and leaves the cursor at row 6,
//   column 11, the resting place of the display line.
#include "scientific/calculator_state.h"
#include "shell/shell.h"

namespace scientific {

inline constexpr int kDisplayWidth = 12;
inline constexpr int kDisplayRow = 6;
inline constexpr int kCursorColumn = 11;

// The text displayX shows for x (FIX clamps x).
shell::NumberText displayText(shell::Shell& shell, double& x, DisplayMode mode, int digits);
void displayX(shell::Shell& shell, ScientificState& s);
void showAngleMode(shell::Shell& shell, AngleMode mode);
void parkCursor(shell::Shell& shell);

}  // namespace scientific
