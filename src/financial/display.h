#pragma once
// The financial calculator's display: X shown with DisplayDigits decimals, the annunciators
// right of the number field (row 6: "PRGM" at column 29, "Beg" at 34, "D.MY" at 38, "C" at
// 43), the ways of setting the decimals, PRFX and the rounding AMORT and RND share.
//
// Invariants:
// - The number field is columns 10 to 28, so showing a number never touches an annunciator;
//   an annunciator is written only by the key that changes it, and cleared with blanks of its
//   width.
// - The cursor rests at row 6, column 11.
// - Nothing is drawn for X in program-entry mode (the step display is up).
#include "financial/calculator.h"

namespace financial {

void parkCursor(shell::Shell& shell);
void displayX(Calculator& c);

enum class Annunciator { program, begin, dayMonthYear, compound };
void showAnnunciator(shell::Shell& shell, Annunciator which, bool on);

// value rounded to the number the display shows for it with the current decimals.
double roundAsShown(Calculator& c, double value);

// g STO during number entry (the key number entry hands over): a digit key next sets the
// decimals and shows X; returns the key the entry goes on with.
shell::KeyWord setDigitsDuringEntry(Calculator& c, shell::KeyWord key);

// PRFX (f H): the ten mantissa digits for a moment, then X again.
int showMantissa(Calculator& c);

}  // namespace financial
