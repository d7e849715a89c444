#pragma once
// The display line (row 6 of the Face): binary64 values turned into display text and drawn
// with thousands grouping, plus the error and running-program messages. Columns and the
// field width come from the program's DisplayField.
//
// Invariants:
// - A number text is a sign character (" " or "-"), a mantissa of digits with at most one
//   ".", then an optional exponent part starting with " ", "+" or "-".
// - formatFixed leaves a register within +-9.9999999999e99 and, unless it is 0, at least
//   9.999999999e-99 in magnitude, so its exponents have two digits.
// - The three buffers always hold NUL-terminated text and keep the last display between
//   pop-ups; each display overwrites them.
#include <cstdint>

namespace shell {

struct Shell;

// The last number shown, kept between pop-ups.
struct DisplayBuffers {
  char displayText[64] = {};    // what the line shows (the tape prints it)
  char exportText[64] = {};     // what the export types into the application
  char rawNumberText[64] = {};  // decimal calculators: the text as handed to showNumberText
};

// Text of at most this many characters (plus the terminating NUL) comes back from formatFixed.
inline constexpr int kNumberTextSize = 40;
struct NumberText {
  char text[kNumberTextSize] = {};
};

// The widths and decimal counts formatFixed accepts (others are brought into these ranges).
inline constexpr int kMinFormatWidth = 3;
inline constexpr int kMaxFormatWidth = 30;
inline constexpr int kMaxDecimals = 9;

// Clamps reg in place and returns its text with `decimals` decimals in a field of `width`
// columns, switching to scientific form when the fixed form does not fit. In program-entry
// mode it does nothing and returns an empty text.
NumberText formatFixed(Shell& shell, double& reg, int decimals, int width);
// Draws a number text on the display line and records it in the display buffers.
void showNumberText(Shell& shell, const char* text);
void blankDisplay(Shell& shell);
// code is the error number plus one (1..10 show "Error 0".."Error 9").
void showError(Shell& shell, int code);
void showWorking(Shell& shell);
NumberText intToText(int16_t n);
NumberText intToDigits(int16_t n);  // as intToText, but 0 gives ""
bool isWholeNumber(double x);
// Called when a library function meets a domain, singularity or range error.
void mathError(Shell& shell);

}  // namespace shell
