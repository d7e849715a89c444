/*
 * Formats X with the current number of decimals, draws it and the annunciators, and handles the
 * keys that change the decimals. displayDigits is the shared setting: displayX and roundAsShown
 * format with the same digits and width, so a rounded value agrees with what is on show. Functions
 * that write to the screen directly park the cursor afterwards or leave that to their caller.
 */
#include "financial/display.h"

#include <cstring>

#include "decimal/decimal_text.h"
#include "decimal/normalize_key.h"
#include "decimal/number_entry.h"
#include "decimal/stack.h"
#include "shell/display_line.h"
#include "shell/pause.h"
#include "shell/screen.h"

namespace financial {
namespace {

constexpr int kDisplayRow = 6;
constexpr int kCursorColumn = 11;
constexpr int kMantissaDigits = 10;

// `blank` must be as long as `text`, or switching the annunciator off would leave part of it on
// the screen.
struct AnnunciatorPlace {
  const char* text;
  const char* blank;
  int column;
};

AnnunciatorPlace placeOf(Annunciator which) {
  switch (which) {
    case Annunciator::program:
      return {"PRGM", "    ", 29};
    case Annunciator::begin:
      return {"Beg", "   ", 34};
    case Annunciator::dayMonthYear:
      return {"D.MY", "    ", 38};
    case Annunciator::compound:
      return {"C", " ", 43};
  }
  return {"", "", kCursorColumn};
}

}  // namespace

void parkCursor(shell::Shell& shell) {
  shell::setCursor(shell, kDisplayRow, kCursorColumn);
}

void displayX(Calculator& c) {
  if (c.shell.programEntry) return;
  const shell::NumberText text =
      shell::formatFixed(c.shell, stackX(c), c.state.displayDigits, c.shell.profile.display.width);
  shell::showNumberText(c.shell, text.text);
}

void showAnnunciator(shell::Shell& shell, Annunciator which, bool on) {
  const AnnunciatorPlace place = placeOf(which);
  shell::putText(shell, on ? place.text : place.blank, kDisplayRow, place.column, 0);
  parkCursor(shell);
}

// Rounds by formatting the value and reading the text back, so 3.14159 with 2 decimals becomes
// 3.14. An empty text leaves the value as it was.
double roundAsShown(Calculator& c, double value) {
  const shell::NumberText text =
      shell::formatFixed(c.shell, value, c.state.displayDigits, c.shell.profile.display.width);
  double rounded = value;
  if (text.text[0] != '\0') decimal::readShownNumber(text.text, rounded);
  return rounded;
}

shell::KeyWord setDigitsDuringEntry(Calculator& c, shell::KeyWord) {
  // A key that is no digit goes back to number entry untouched. A digit is used up here, so one
  // more key is fetched for the entry to go on with.
  const shell::KeyWord next = decimal::nextCalcKey(c.core);
  if (!decimal::isDigitValue(next)) return next;
  c.state.displayDigits = next - '0';
  decimal::syncX(shared(c));
  displayX(c);
  return decimal::nextCalcKey(c.core);
}

// Handles a prefixed digit key given only the shell, and returns true when the key was used up. A
// false result leaves the key to the caller and changes nothing.
bool consumeDigitsKey(shell::Shell& shell, shell::KeyWord key) {
  if (key < (shell::kUpperPrefixBit | '0') || key > (shell::kUpperPrefixBit | '9')) return false;
  Calculator& c = calculatorOf(shell);
  c.state.displayDigits = key - (shell::kUpperPrefixBit | '0');
  displayX(c);
  return true;
}

int showMantissa(Calculator& c) {
  const int digits = c.state.displayDigits;
  // Nine decimals are set just long enough to format X; the user's setting must be put back before
  // returning, as it is part of the lasting state.
  c.state.displayDigits = 9;
  decimal::syncX(shared(c));
  displayX(c);
  shell::blankDisplay(c.shell);
  char mantissa[kMantissaDigits + 1] = {};
  int count = 0;
  // The digits come from displayText after the blanking, so this relies on blankDisplay leaving
  // that text in place.
  const char* shown = c.shell.display.displayText;
  for (size_t i = 0; shown[i] != '\0' && count < kMantissaDigits; ++i) {
    const char ch = shown[i];
    // A sign after the first character begins the exponent, whose digits are not part of the
    // mantissa. A leading minus, the point and separators are passed over.
    if (ch == '+' || (ch == '-' && i > 0)) break;
    if (ch >= '0' && ch <= '9') mantissa[count++] = ch;
  }
  shell::putText(c.shell, mantissa, kDisplayRow, kCursorColumn, 0);
  shell::pause(c.shell);
  c.state.displayDigits = digits;
  return decimal::kNoError;
}

}  // namespace financial
