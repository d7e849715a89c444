#pragma once
// The display line (row 6 of the Face): binary64 values turned into display text and drawn
// with thousands grouping, plus the error and running-program messages. Columns and the
// field width come from the program's DisplayField.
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

NumberText formatFixed(Shell& shell, double& reg, int decimals, int width);
void showNumberText(Shell& shell, const char* text);
void blankDisplay(Shell& shell);
void showError(Shell& shell, int code);
void showWorking(Shell& shell);
NumberText intToText(int16_t n);
NumberText intToDigits(int16_t n);
bool isWholeNumber(double x);
void mathError(Shell& shell);

}  // namespace shell
