#include "shell/display_line.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shell/screen.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr int kDisplayRow = 6;

// Register limits: the largest magnitude shown has eleven nines, and anything smaller in
// magnitude than the limits below the point is shown as 0.
constexpr double kLargestShown = 9.9999999999e99;
constexpr double kPositiveOverflow = 9.999999999e99;
constexpr double kPositiveUnderflow = 9.999999999e-99;
constexpr double kNegativeUnderflow = -9.9999999999e-99;

// A bounded text being built; characters beyond the capacity are dropped.
template <size_t N>
struct TextBuilder {
  char* out;
  size_t length = 0;

  explicit TextBuilder(char (&buffer)[N]) : out(buffer) { out[0] = '\0'; }
  void add(char ch) {
    if (length + 1 >= N) return;
    out[length++] = ch;
    out[length] = '\0';
  }
  void add(const char* text, size_t count) {
    for (size_t i = 0; i < count && text[i] != '\0'; ++i) add(text[i]);
  }
  void add(const char* text) { add(text, std::strlen(text)); }
};

// The significant digits of a non-negative value and its decimal point position P. They are
// the shortest digits that read back to the same binary64, so what is shown does not depend on
// how the number was converted: 0.000001 keyed shows 0.000001, never the 9s of the binary
// value just below it, and 1.005 rounds to 1.01.
struct Digits {
  char digit[24] = {};  // d1 d2 ..., no leading zero; "0" for the value 0
  int count = 0;
  int point = 0;  // P

  char at(int i) const { return i >= 0 && i < count ? digit[i] : '0'; }
};

Digits significantDigits(double magnitude) {
  Digits d;
  if (magnitude == 0) {
    d.digit[0] = '0';
    d.count = 1;
    return d;
  }
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const char* p = buffer;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digit[d.count++] = *p;
  int exponent = 0;
  std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, result.ptr, exponent);
  d.point = exponent + 1;
  return d;
}

// A value rounded to `decimals` decimals: `length` digits whose last `decimals` follow the
// point.
struct Rounded {
  char digit[64] = {};
  int length = 0;
  int decimals = 0;

  int integerDigits() const { return std::max(length - decimals, 0); }
  // The i-th decimal (0 first after the point).
  char decimal(int i) const {
    const int index = length - decimals + i;
    return index >= 0 ? digit[index] : '0';
  }
};

// Rounds half away from zero on the decimal digits.
Rounded roundToDecimals(const Digits& d, int decimals) {
  Rounded r;
  r.decimals = decimals;
  const int keep = d.point + decimals;
  if (keep < 0) return r;
  for (int i = 0; i < keep; ++i) r.digit[i] = d.at(i);
  r.length = keep;
  if (d.at(keep) < '5') return r;
  int i = keep - 1;
  for (; i >= 0 && r.digit[i] == '9'; --i) r.digit[i] = '0';
  if (i >= 0) {
    ++r.digit[i];
    return r;
  }
  std::memmove(r.digit + 1, r.digit, static_cast<size_t>(r.length));
  r.digit[0] = '1';
  ++r.length;
  return r;
}

void clampRegister(double& reg) {
  if (std::isnan(reg)) reg = 0;
  if (reg > kPositiveOverflow) reg = kLargestShown;
  if (reg < -kPositiveOverflow) reg = -kLargestShown;
  if (reg > 0 && reg < kPositiveUnderflow) reg = 0;
  if (reg < 0 && reg > kNegativeUnderflow) reg = 0;
}

void addTwoDigitExponent(TextBuilder<kNumberTextSize>& text, char sign, int exponent) {
  text.add(sign);
  text.add(static_cast<char>('0' + exponent / 10));
  text.add(static_cast<char>('0' + exponent % 10));
}

// d1 "." d2 .. d(significant), then the exponent field.
void addScientific(TextBuilder<kNumberTextSize>& text, const Digits& d, int significant) {
  text.add(d.at(0));
  text.add('.');
  for (int i = 1; i < significant; ++i) text.add(d.at(i));
  const int exponent = d.point - 1;
  addTwoDigitExponent(text, exponent < 0 ? '-' : '+', std::abs(exponent));
}

// Integer digits, ".", then as many of the decimals as fit in the field.
void addFixedWithIntegerPart(TextBuilder<kNumberTextSize>& text, const Rounded& r, int width) {
  const int integerDigits = r.integerDigits();
  text.add(r.digit, static_cast<size_t>(integerDigits));
  text.add('.');
  const int shown = std::max(std::min(r.decimals, width + 1 - integerDigits), 0);
  for (int i = 0; i < shown; ++i) text.add(r.decimal(i));
}

// |x| < 1: fixed form with at least the decimals that reach the first significant digit,
// scientific when those do not fit.
void addBelowOne(TextBuilder<kNumberTextSize>& text, const Digits& d, int decimals, int width) {
  const int needed = decimals - d.point - 1;
  if (needed > width) return addScientific(text, d, 9);
  const Rounded r = roundToDecimals(d, std::max(decimals, needed));
  if (r.integerDigits() > 0) return addFixedWithIntegerPart(text, r, width);
  text.add("0.");
  for (int i = 0; i < r.decimals; ++i) text.add(r.decimal(i));
}

void addFromOne(TextBuilder<kNumberTextSize>& text, const Digits& d, int decimals, int width) {
  if (d.point > width - 2) return addScientific(text, d, width - 2);
  addFixedWithIntegerPart(text, roundToDecimals(d, decimals), width);
}

void copyText(char (&target)[64], const char* source) {
  TextBuilder<64> text(target);
  text.add(source);
}

// The integer digits of the mantissa with a "," before every group of three from the
// right, then the point and decimals unchanged.
void groupMantissa(TextBuilder<64>& grouped, const char* mantissa, size_t length) {
  const char* point = static_cast<const char*>(std::memchr(mantissa, '.', length));
  const size_t integerDigits = point ? static_cast<size_t>(point - mantissa) : length;
  for (size_t i = 0; i < integerDigits; ++i) {
    grouped.add(mantissa[i]);
    const size_t remaining = integerDigits - 1 - i;
    if (remaining > 0 && remaining % 3 == 0) grouped.add(',');
  }
  grouped.add(mantissa + integerDigits, length - integerDigits);
}

NumberText signedIntegerText(int16_t n, bool zeroIsEmpty) {
  NumberText result;
  if (n == 0 && zeroIsEmpty) return result;
  std::to_chars(result.text, result.text + kNumberTextSize - 1, n);
  return result;
}

}  // namespace

NumberText formatFixed(Shell& shell, double& reg, int decimals, int width) {
  NumberText result;
  if (shell.programEntry) return result;
  assert(decimals >= 0 && decimals <= kMaxDecimals && "FIX takes 0 to 9 decimals");
  assert(width >= kMinFormatWidth && width <= kMaxFormatWidth && "field width in range");
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  width = std::clamp(width, kMinFormatWidth, kMaxFormatWidth);

  clampRegister(reg);
  const double x = reg;
  TextBuilder<kNumberTextSize> text(result.text);
  text.add(x < 0 ? '-' : ' ');
  const Digits d = significantDigits(std::fabs(x));
  if (d.point <= 0)
    addBelowOne(text, d, decimals, width);
  else
    addFromOne(text, d, decimals, width);
  return result;
}

void showNumberText(Shell& shell, const char* text) {
  const DisplayField& field = shell.profile.display;
  DisplayBuffers& buffers = shell.display;
  char number[64];
  copyText(number, text);  // the caller may pass one of the display buffers

  copyText(buffers.exportText, number[0] == ' ' ? number + 1 : number);
  if (field.keepsRawText) copyText(buffers.rawNumberText, number);
  const bool negative = number[0] == '-';
  const char* mantissa = number[0] != '\0' ? number + 1 : number;
  const size_t mantissaLength = std::strcspn(mantissa, " +-");
  const char* exponent = mantissa + mantissaLength;

  char groupedBuffer[64];
  TextBuilder<64> grouped(groupedBuffer);
  groupMantissa(grouped, mantissa, mantissaLength);

  blankDisplay(shell);
  setCursor(shell, kDisplayRow, field.signColumn);
  putChar(shell, negative ? '-' : ' ');

  TextBuilder<64> display(buffers.displayText);
  if (negative) display.add('-');
  display.add(groupedBuffer);
  if (field.blankAfterMantissa) display.add(' ');
  display.add(exponent);

  if (std::strchr(groupedBuffer, '.') == nullptr) grouped.add('.');
  if (shell.running) return showWorking(shell);
  putText(shell, groupedBuffer, kDisplayRow, field.mantissaColumn, 0);
  if (*exponent != '\0') putText(shell, exponent, kDisplayRow, field.exponentColumn, 0);
  if (shell.calculator.parkCursor) shell.calculator.parkCursor(shell.calculator.context, shell);
}

void blankDisplay(Shell& shell) {
  const DisplayField& field = shell.profile.display;
  char blanks[kScreenColumns + 1];
  const int count = std::clamp(field.blankLength, 0, kScreenColumns);
  std::memset(blanks, ' ', static_cast<size_t>(count));
  blanks[count] = '\0';
  putText(shell, blanks, kDisplayRow, field.blankColumn, 0);
  if (shell.calculator.showAnnunciators)
    shell.calculator.showAnnunciators(shell.calculator.context, shell);
}

void showError(Shell& shell, int code) {
  const DisplayField& field = shell.profile.display;
  blankDisplay(shell);
  putText(shell, "Error ", kDisplayRow, field.errorColumn, 0);
  const char digit[2] = {static_cast<char>(47 + code), '\0'};
  putText(shell, digit, kDisplayRow, field.errorDigitColumn, 0);
  setCursor(shell, kDisplayRow, field.errorDigitColumn);
  TextBuilder<64> display(shell.display.displayText);
  display.add("Error ");
  display.add(digit);
  if (shell.recordErrorOnTape) shell.recordErrorOnTape(shell);
  shell.running = false;
}

void showWorking(Shell& shell) {
  const DisplayField& field = shell.profile.display;
  blankDisplay(shell);
  putText(shell, field.workingText, kDisplayRow, field.workingColumn, 0);
}

NumberText intToText(int16_t n) {
  return signedIntegerText(n, false);
}

NumberText intToDigits(int16_t n) {
  return signedIntegerText(n, true);
}

bool isWholeNumber(double x) {
  double integerPart = 0;
  return std::modf(x, &integerPart) == 0;
}

void mathError(Shell& shell) {
  if (shell.calculator.onMathError) shell.calculator.onMathError(shell.calculator.context, shell);
}

}  // namespace shell
