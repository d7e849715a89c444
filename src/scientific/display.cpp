/*
 * Formats X in the chosen display mode and writes it, the angle mode and the cursor position to
 * the display row. displayX takes mode and digits from the state and passes the text to the shell.
 */
#include "scientific/display.h"

#include "scientific/scientific_notation.h"
#include "shell/display_line.h"
#include "shell/screen.h"

namespace scientific {
namespace {

constexpr int kAngleModeColumn = 33;

// The texts are all four characters long, so a new one covers the old; the blanks for degrees wipe
// out an earlier "grad".
const char* angleModeText(AngleMode mode) {
  switch (mode) {
    case AngleMode::degrees:
      return "    ";
    case AngleMode::radians:
      return "rad ";
    case AngleMode::grads:
      return "grad";
  }
  return "    ";
}

}  // namespace

shell::NumberText displayText(shell::Shell& shell, double& x, DisplayMode mode, int digits) {
  switch (mode) {
    case DisplayMode::fix:
      return shell::formatFixed(shell, x, digits, kDisplayWidth);
    case DisplayMode::sci:
      return scientificNotationText(x, Notation::scientific, digits);
    case DisplayMode::eng:
      return scientificNotationText(x, Notation::engineering, digits);
  }
  return {};
}

void displayX(shell::Shell& shell, ScientificState& s) {
  if (shell.programEntry) return;
  // A reference, not a copy: in FIX the clamping done by formatFixed reaches the X on the stack.
  double& x = s.core.stack[decimal::kX];
  const shell::NumberText text = displayText(shell, x, s.displayMode, s.displayDigits);
  shell::showNumberText(shell, text.text);
}

void showAngleMode(shell::Shell& shell, AngleMode mode) {
  shell::putText(shell, angleModeText(mode), kDisplayRow, kAngleModeColumn, 0);
  // Writing the text is followed by parking, so the cursor does not stay at the right of the row.
  parkCursor(shell);
}

void parkCursor(shell::Shell& shell) {
  shell::setCursor(shell, kDisplayRow, kCursorColumn);
}

}  // namespace scientific
