/*
 * Turns a word into the digits, marks, sign and annunciators of the display line, and carries out
 * the keys that alter that view. A key changes the base, window number or scroll offset in the
 * calculator state and then calls showX, which goes through showWord: toBase makes the digits,
 * extractWindow cuts out up to eight of them, and showAnnunciators and parkCursor finish the line.
 * Because drawing reads its settings from the state, a key must store them before it redraws. The
 * temporary views draw, pause, and then draw X again.
 */
#include "programmer/base_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "programmer/arithmetic.h"
#include "programmer/base_text.h"
#include "shell/pause.h"

namespace programmer {
namespace {

constexpr int kLeftMarkColumn = 10;
constexpr int kSignColumn = 11;
constexpr int kWindowColumn = 12;
constexpr int kRightMarkColumn = 24;
constexpr int kAnnunciatorColumn = 26;
constexpr int kCarryColumn = 30;
constexpr int kOutOfRangeColumn = 32;
constexpr int kProgramColumn = 32;
constexpr int kStatusColumn = 12;
constexpr int kIntegerCursorColumn = 19;
constexpr int kFloatCursorColumn = 12;
constexpr int kProgramCursorColumn = 23;
constexpr char kLeftArrow[] = "\x1B";
constexpr char kRightArrow[] = "\x1A";

const char* baseName(Base base) {
  switch (base) {
    case Base::hex:
      return "Hex";
    case Base::dec:
      return "Dec";
    case Base::oct:
      return "Oct";
    case Base::bin:
      return "Bin";
  }
  return "";
}

char complementDigit(Complement c) {
  switch (c) {
    case Complement::unsignedMode:
      return '0';
    case Complement::ones:
      return '1';
    case Complement::twos:
      return '2';
  }
  return '0';
}

void putAt(shell::Shell& shell, int column, const char* text) {
  shell::putText(shell, text, kDisplayRow, column, 0);
}

void copyText(char* to, const char* prefix, const char* text) {
  std::snprintf(to, sizeof(shell::DisplayBuffers::displayText), "%s%s", prefix, text);
}

}  // namespace

// The window start is counted back from the last digit. With 20 digits and no scrolling, window 0
// starts at digit 12, window 1 at 4 and window 2 at -4; the last shows four blanks and then digits
// 0 to 3. A negative start leaves leftMark false, since nothing lies further left.
WindowView extractWindow(const char* digits, int length, int windowNumber, int scrollOffset) {
  WindowView view{};
  const int start = length - kWindowWidth * windowNumber - kWindowWidth + scrollOffset;
  view.rightMark = start + kWindowWidth < length;
  if (start >= 0) {
    view.leftMark = start > 0;
    // Scrolling right can move the window past the last digit, so fewer than eight digits, or
    // none, may remain; the zeroed view then ends the text early.
    const int count = std::clamp(length - start, 0, kWindowWidth);
    std::memcpy(view.text, digits + start, static_cast<size_t>(count));
    return view;
  }
  // A start of -8 or below gives eight blanks and no digits, and firstDigit is then 8, the index
  // of the terminating NUL.
  const int blanks = std::min(-start, kWindowWidth);
  const int count = std::min(length, kWindowWidth - blanks);
  std::memset(view.text, ' ', static_cast<size_t>(blanks));
  std::memcpy(view.text + blanks, digits, static_cast<size_t>(count));
  view.firstDigit = blanks;
  return view;
}

void showWord(shell::Shell& shell, CalculatorState& s, Word w) {
  shell::blankDisplay(shell);
  const BaseText form = toBase(w, s.base, wordFormat(s));
  s.entry.negativeMark = form.negative;
  const char* digits = form.text;
  int length = form.length;
  if (!s.flags[kLeadingZerosFlag]) {
    // Stops at the last digit, so zero still shows as "0". The window is then counted over the
    // shortened text.
    while (length > 1 && *digits == '0') {
      ++digits;
      --length;
    }
  }
  const WindowView view = extractWindow(digits, length, s.window.number, s.window.scrollOffset);
  s.window.leftMark = view.leftMark;
  s.window.rightMark = view.rightMark;
  putAt(shell, kLeftMarkColumn, view.leftMark ? kLeftArrow : " ");
  putAt(shell, kSignColumn, form.negative ? "-" : " ");
  putAt(shell, kWindowColumn, view.text);
  putAt(shell, kRightMarkColumn, view.rightMark ? kRightArrow : " ");
  showAnnunciators(shell, s);
  const char* shown = view.text + view.firstDigit;
  copyText(shell.display.displayText, "", shown);
  copyText(shell.display.exportText, form.negative ? "-" : "", shown);
  parkCursor(shell, s);
}

void showX(shell::Shell& shell, CalculatorState& s) {
  showWord(shell, s, s.x);
}

void showAnnunciators(shell::Shell& shell, const CalculatorState& s) {
  putAt(shell, kAnnunciatorColumn, "            ");
  // Program entry wins over float mode, and either one hides the base, "C" and "G".
  if (shell.programEntry) return putAt(shell, kProgramColumn, "PRGM");
  if (s.floatMode) return putAt(shell, kAnnunciatorColumn, "       Float");
  putAt(shell, kAnnunciatorColumn, baseName(s.base));
  if (s.flags[kCarryFlag]) putAt(shell, kCarryColumn, "C");
  if (s.flags[kOutOfRangeFlag]) putAt(shell, kOutOfRangeColumn, "G");
}

void parkCursor(shell::Shell& shell, const CalculatorState& s) {
  const int column = shell.programEntry ? kProgramCursorColumn
                     : s.floatMode      ? kFloatCursorColumn
                                        : kIntegerCursorColumn;
  shell::setCursor(shell, kDisplayRow, column);
}

int setBase(shell::Shell& shell, CalculatorState& s, Base base) {
  // Cleared before showX, because the annunciators and the cursor column depend on it.
  s.floatMode = false;
  s.base = base;
  showX(shell, s);
  return kNoError;
}

int selectWindow(shell::Shell& shell, CalculatorState& s, const KeySource& keys) {
  const shell::KeyWord key = keys.readKey(keys.context);
  const char digit = digitOfKey(key);
  if (digit == 0) {
    keys.queueKey(keys.context, key);
    return kNoError;
  }
  // digit is a character, and the letters A to F lie above "7" in ASCII, so this one test rejects
  // 8, 9 and the letters. The old window stays in force.
  if (digit > '0' + kMaxWindowNumber) return kErrorDigit;
  s.window.number = digit - '0';
  s.window.scrollOffset = 0;
  showX(shell, s);
  return kNoError;
}

int scrollRight(shell::Shell& shell, CalculatorState& s) {
  s.window.scrollOffset = std::min(s.window.scrollOffset + 1, kMaxScrollOffset);
  showX(shell, s);
  return kNoError;
}

int scrollLeft(shell::Shell& shell, CalculatorState& s) {
  s.window.scrollOffset = std::max(s.window.scrollOffset - 1, -kMaxScrollOffset);
  showX(shell, s);
  return kNoError;
}

int showInBase(shell::Shell& shell, CalculatorState& s, Base base) {
  if (s.floatMode) return kNoError;
  const Base savedBase = s.base;
  // showWord reads the base from the state, so it is replaced for the length of the pause; the
  // window number and scroll offset apply to this view too.
  s.base = base;
  showX(shell, s);
  shell::pause(shell);
  s.base = savedBase;
  showX(shell, s);  // also brings back the negative mark of X in its own base
  return kNoError;
}

int showStatus(shell::Shell& shell, CalculatorState& s) {
  if (s.floatMode) return kNoError;
  const bool* f = s.flags;
  char text[16];
  // Word size 16 in 2's complement with only flag 0 set gives "2-0016-0001", eleven characters.
  std::snprintf(text, sizeof text, "%c-%04d-%d%d%d%d", complementDigit(s.complement), s.ws, f[3],
                f[2], f[1], f[0]);
  shell::blankDisplay(shell);
  putAt(shell, kLeftMarkColumn, " ");
  putAt(shell, kStatusColumn, text);
  shell::pause(shell);
  showX(shell, s);
  return kNoError;
}

int squareRootKey(shell::Shell& shell, CalculatorState& s) {
  shell::showWorking(shell);
  return squareRoot(s);
}

}  // namespace programmer
