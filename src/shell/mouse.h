#pragma once
// The mouse (INT 33h), used only with the /MOUSE option: clicks on the key boxes of the Face
// are keys. Mouse positions are 8 units per text cell.
//
// Buttons while nextKey waits: a left click on a box is its key (on the top border its upper
// function, on the bottom border its lower one; on the »F« or »G« box that prefix); the right
// button requests the upper prefix and both buttons pressed together the lower one. Clicks while
// the help or tape window is shown are ignored, as keys are.
//
// Invariants:
// - Nothing here touches the driver unless keys.mouseEnabled is set.
// - The pointer is hidden while the shell changes screen cells and shown again afterwards,
//   but only during a pop-up in which it was put up (keys.mousePointerShown).
#include "shell/key_word.h"

namespace shell {

struct Shell;

inline constexpr int kMouseUnitsPerCell = 8;

// Driver function 0: true when a mouse driver answers.
bool mousePresent(Shell& shell);
// The /MOUSE option: the mouse is used when a driver answers.
void enableMouse(Shell& shell);
// Driver function 4: puts the pointer on the text cell (col, row).
void setMousePointer(Shell& shell, int col, int row);

// The KeyWord of the key box hit by a click on the text cell (col, row), after its highlight
// and the calculator's normalisation; 0 when no key box is there.
KeyWord mouseClickToKey(Shell& shell, int col, int row);

// The record key under the text cell (col, row), 0 when none; no highlight.
KeyWord keyAtCell(const Shell& shell, int col, int row);

struct MouseReport {
  enum class Kind { nothing, key, upperPrefix, lowerPrefix };
  Kind kind = Kind::nothing;
  KeyWord key = 0;  // for Kind::key: what mouseClickToKey returned
};

// One look at the buttons pressed since the last look.
MouseReport pollMouse(Shell& shell);

// Frame entry and exit: put the pointer up and take it down for the pop-up.
void showMousePointer(Shell& shell);
void removeMousePointer(Shell& shell);

// Around a change of screen cells.
void hideMousePointer(Shell& shell);
void showMousePointerAgain(Shell& shell);

}  // namespace shell
