#pragma once
// Showing integer words on the display line (row 6): the 8-character window over the digits
// of the current base with its window number, scroll offset and the two marks beyond it, the
// sign column, the annunciators, and the keys that change what is shown (base keys, WNDO,
// the scroll keys, the Show keys and STAT).
//
// Invariants:
// - Columns of row 6: 10 left mark (character 27), 11 "-" for a negative decimal word,
//   12-19 the window, 24 right mark (character 26), 26-37 the annunciators.
// - After a word is shown, displayText holds the digits in the window and exportText the same
//   preceded by "-" when the negative mark is set; the cursor rests at column 19 (12 in float
//   mode, 23 in program-entry mode).
// - Show and STAT leave the base as it was and end with X shown in it again (which also sets
//   the negative mark back).
#include "programmer/calculator_state.h"
#include "programmer/key_source.h"
#include "shell/shell.h"

namespace programmer {

inline constexpr int kDisplayRow = 6;
inline constexpr int kWindowWidth = 8;

// The part of a digit string that the window shows.
struct WindowView {
  char text[kWindowWidth + 1];  // as written from column 12 (leading blanks right-align it)
  int firstDigit;               // index in text of the first digit shown
  bool leftMark;
  bool rightMark;
};

WindowView extractWindow(const char* digits, int length, int windowNumber, int scrollOffset);

// Shows w in the current base (sets the negative mark and both window marks).
void showWord(shell::Shell& shell, CalculatorState& s, Word w);
void showX(shell::Shell& shell, CalculatorState& s);
// The annunciator routine: blanks columns 26-37 and shows the base with "C" and "G", or
// "       Float", or "PRGM" in program-entry mode.
void showAnnunciators(shell::Shell& shell, const CalculatorState& s);
void parkCursor(shell::Shell& shell, const CalculatorState& s);

// HEX, DEC, OCT, BIN: leave float mode, set the base, show X.
int setBase(shell::Shell& shell, CalculatorState& s, Base base);
// WNDO: reads a key; 0-7 selects the window (scroll offset 0), 8, 9 and A-F are error 1, any
// other key goes back on the key queue.
int selectWindow(shell::Shell& shell, CalculatorState& s, const KeySource& keys);
// « and »: the scroll offset one step up (toward bit 0) or down, within -64..64.
int scrollRight(shell::Shell& shell, CalculatorState& s);
int scrollLeft(shell::Shell& shell, CalculatorState& s);
// Show HEX ... Show BIN: X in that base for a pause, then X again as before; nothing in float
// mode.
int showInBase(shell::Shell& shell, CalculatorState& s, Base base);
// STAT: "c-wwww-ffff" (complement digit, word size, flags 3, 2, 1, 0) at column 12 for a
// pause, then X again; nothing in float mode.
int showStatus(shell::Shell& shell, CalculatorState& s);
// The square root key: "Working..." while it runs.
int squareRootKey(shell::Shell& shell, CalculatorState& s);

}  // namespace programmer
