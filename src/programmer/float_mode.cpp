/*
 * Runs the calculator on binary64 numbers kept in s.floats, apart from the integer words.
 * selectFloat switches the mode on, readFloatEntry collects a number as text, and the remaining
 * functions each carry out one key on the stack, the index or the registers. Working X is the
 * operand: refreshEntry sets it from the text after an accepted key, and the key functions read it
 * rather than X, since a typed number is not in X yet. They then write the result to both, so that
 * the two agree when the next key starts.
 */
#include "programmer/float_mode.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/display_line.h"
#include "shell/tape.h"

namespace programmer {
namespace {

FloatState& floats(CalculatorState& s) {
  return s.floats;
}

void setResult(FloatState& f, double result) {
  f.workingX = result;
  f.x = result;
}

// The caller computes the result from Y before the call, so overwriting Y here is harmless. With
// working X=2, Y=3, Z=5, T=7, an addition leaves X=5, Y=5, Z=7, T=7.
void drop(FloatState& f, double result) {
  setResult(f, result);
  f.y = f.z;
  f.z = f.t;
}

// Copies from the top down; the other order would spread X through the whole stack. X keeps its
// value, so afterwards X and Y are equal.
void lift(FloatState& f) {
  f.t = f.z;
  f.z = f.y;
  f.y = f.x;
}

// The hook is optional; without it the tape line is written as if no digits had been typed.
bool digitsEnteredNow(const shell::Shell& shell) {
  const shell::CalculatorHooks& hooks = shell.calculator;
  return hooks.digitsEntered != nullptr && hooks.digitsEntered(hooks.context);
}

// A digit key as its key record names it (the face key of the digit).
shell::KeyWord faceKey(const shell::Shell& shell, shell::KeyWord key) {
  const shell::CalculatorHooks& hooks = shell.calculator;
  return hooks.canonicalKey != nullptr ? hooks.canonicalKey(hooks.context, key) : key;
}

bool isDecimalDigit(char digit) {
  return digit >= '0' && digit <= '9';
}

bool isBackspace(shell::KeyWord key) {
  return key == kBspKey || key == kBackspaceKey;
}

// --- The float entry -------------------------------------------------------------------------

void startFloatEntry(FloatEntryState& e) {
  e = FloatEntryState{};
}

// The exponent mark counts by itself because the mantissa can be empty beside it: ".", EEx, BSP
// removes the point and leaves exponent entry on.
bool somethingTyped(const FloatEntryState& e) {
  return e.mantissaLength > 0 || e.exponentEntry;
}

// The point takes a place in the text but not in the digit limit: "12.5" has length 4 and 3
// digits.
int mantissaDigits(const FloatEntryState& e) {
  return e.mantissaLength - (e.decimalPoint ? 1 : 0);
}

void appendToMantissa(FloatEntryState& e, char ch) {
  // Index 0 is the sign, so character number n of the mantissa sits at index n. Eight digits and a
  // point fill indexes 1 to 9, and the NUL goes to index 10, the last one in the array.
  e.mantissa[1 + e.mantissaLength] = ch;
  ++e.mantissaLength;
  e.mantissa[1 + e.mantissaLength] = '\0';
}

void removeFromMantissa(FloatEntryState& e) {
  --e.mantissaLength;
  e.mantissa[1 + e.mantissaLength] = '\0';
}

void typeDigit(FloatEntryState& e, char digit) {
  // Set even when the digit is then dropped for lack of room; discardUnfinishedFloatEntry relies
  // on this mark.
  e.open = true;
  if (e.exponentEntry) {
    if (e.exponentLength == kMaxExponentDigits) return;
    e.exponentDigits[e.exponentLength++] = digit;
    e.exponentDigits[e.exponentLength] = '\0';
    return;
  }
  if (mantissaDigits(e) < kMaxMantissaDigits) appendToMantissa(e, digit);
}

void typePoint(FloatEntryState& e) {
  if (e.decimalPoint) return;
  appendToMantissa(e, '.');
  e.decimalPoint = true;
}

void typeExponentKey(FloatEntryState& e) {
  // EEx alone starts from a mantissa of 1, so EEx 5 reads as 1e+5 rather than as zero.
  if (e.mantissaLength == 0) appendToMantissa(e, '1');
  e.exponentEntry = true;
}

void toggleSign(FloatEntryState& e) {
  if (e.exponentEntry) {
    e.exponentSign = e.exponentSign == '+' ? '-' : '+';
    return;
  }
  e.mantissa[0] = e.mantissa[0] == ' ' ? '-' : ' ';
}

void typeBackspace(FloatEntryState& e) {
  if (e.mantissaLength > 0 && e.mantissa[e.mantissaLength] == '.') {
    removeFromMantissa(e);
    e.decimalPoint = false;
    return;
  }
  if (e.exponentEntry) {
    // Backspacing past the last exponent digit only leaves exponent entry; the next BSP works on
    // the mantissa again.
    if (e.exponentLength == 0) {
      e.exponentEntry = false;
      return;
    }
    e.exponentDigits[--e.exponentLength] = '\0';
    return;
  }
  if (e.mantissaLength > 0) removeFromMantissa(e);
}

// The typed mantissa and exponent read as a decimal number; an empty mantissa reads as 0 and
// an exponent without digits as 0.
double typedValue(const FloatEntryState& e) {
  // Covers a lone "." as well as an empty mantissa, neither of which from_chars could read as a
  // number.
  if (mantissaDigits(e) == 0) return 0;
  const bool withExponent = e.exponentEntry && e.exponentLength > 0;
  char number[32];
  // from_chars accepts a leading minus but no leading plus or blank, so the sign place is skipped
  // and only "-" is written. " 12.5" with exponent -3 becomes "12.5e-3", which gives 0.0125.
  const int length = std::snprintf(
      number, sizeof number, "%s%se%c%s", e.mantissa[0] == '-' ? "-" : "", e.mantissa + 1,
      withExponent ? e.exponentSign : '+', withExponent ? e.exponentDigits : "0");
  double value = 0;
  std::from_chars(number, number + length, value);
  return value;
}

// The mantissa as typed, then in exponent entry the exponent sign and two digits ("00" with
// none typed, "0" and the digit with one).
void buildShownText(FloatEntryState& e) {
  if (!e.exponentEntry) {
    std::snprintf(e.shown, sizeof e.shown, "%s", e.mantissa);
    return;
  }
  char digits[kMaxExponentDigits + 1] = "00";
  if (e.exponentLength == 1) digits[1] = e.exponentDigits[0];
  if (e.exponentLength == 2) std::memcpy(digits, e.exponentDigits, kMaxExponentDigits);
  std::snprintf(e.shown, sizeof e.shown, "%s%c%s", e.mantissa, e.exponentSign, digits);
}

// After every accepted key: working X follows the text, and the display shows the text, or
// 0 for an entry typed away to nothing. X itself is left alone then: the stack lifts only
// when the entry ends, so clearing X would lose the number a new entry was to lift.
void refreshEntry(shell::Shell& shell, CalculatorState& s) {
  FloatState& f = floats(s);
  FloatEntryState& e = f.entry;
  f.workingX = typedValue(e);
  buildShownText(e);
  if (e.mantissa[0] == ' ' && e.mantissaLength == 0 && !e.exponentEntry) {
    f.workingX = 0;
    if (shell.programEntry) return;
    // formatFixed may clamp the number it is given in place, so it gets a local variable instead
    // of a field of the state.
    double zero = 0;
    const shell::NumberText text =
        shell::formatFixed(shell, zero, f.decimals, shell.profile.display.width);
    shell::showNumberText(shell, text.text);
    return;
  }
  shell::showNumberText(shell, e.shown);
}

bool endsSession(shell::KeyWord key) {
  return key == shell::kOffKey || key == shell::kExportRequest;
}

// The open mark outlives the entry only when the session ends in the middle of it; a number
// that any other key finishes is no longer half typed (even when that key leaves float mode).
EntryResult endEntry(FloatState& f, shell::KeyWord key) {
  if (!endsSession(key)) f.entry.open = false;
  if (somethingTyped(f.entry)) return {key, true};
  // Digits typed and then all removed have left working X at 0. With X=12, typing 5, BSP and +
  // must add 12, not 0.
  f.workingX = f.x;
  // With nothing typed there is no half-finished number, so even OFF leaves the mark cleared and
  // the next session keeps X.
  f.entry.open = false;
  return {key, false};
}

}  // namespace

void showFloatX(shell::Shell& shell, CalculatorState& s) {
  if (shell.programEntry) return;
  const shell::NumberText text =
      shell::formatFixed(shell, s.floats.x, s.floats.decimals, shell.profile.display.width);
  shell::showNumberText(shell, text.text);
}

int selectFloat(shell::Shell& shell, CalculatorState& s, const KeySource& keys) {
  // A number still being typed exists only in working X, so it is stored in the X of the mode it
  // was typed in before the argument is read.
  if (s.floatMode) {
    s.floats.x = s.floats.workingX;
  } else {
    s.x = s.workingX;
  }
  shell::tapeLine(shell, kFloatKey, digitsEnteredNow(shell), false);
  const shell::KeyWord key = keys.readKey(keys.context);
  const char digit = digitOfKey(key);
  // This also catches keys that are no digit at all, since digitOfKey gives them a NUL, which lies
  // below '0'.
  if (!isDecimalDigit(digit)) {
    keys.queueKey(keys.context, key);
    return kNoError;
  }
  s.floats.decimals = digit - '0';
  s.floatMode = true;
  showFloatX(shell, s);
  shell::tapeLine(shell, faceKey(shell, key), false, true);
  return kNoError;
}

EntryResult readFloatEntry(shell::Shell& shell, CalculatorState& s, const KeySource& keys) {
  FloatState& f = floats(s);
  FloatEntryState& e = f.entry;
  startFloatEntry(e);
  for (;;) {
    const shell::KeyWord key = keys.readKey(keys.context);
    if (key == kSstKey && keys.singleStep != nullptr) {
      keys.singleStep(keys.context);
      continue;
    }
    if (const char digit = digitOfKey(key); digit != 0) {
      if (!isDecimalDigit(digit)) continue;  // A-F: no float key
      typeDigit(e, digit);
    } else if (key == kPointKey) {
      typePoint(e);
    } else if (key == kEExKey) {
      typeExponentKey(e);
    } else if (key == kChsKey) {
      // Negates the number already there and hands the key back; floatChangeSign then copies it
      // into X. Once something is typed, ChS only changes the sign in the text and the entry goes
      // on.
      if (!somethingTyped(e)) {
        f.workingX = -f.workingX;
        e.open = false;
        return {key, false};
      }
      toggleSign(e);
    } else if (isBackspace(key)) {
      // Ignored here, whereas readEntry in the integer modes returns the key to its caller.
      if (!somethingTyped(e)) continue;
      typeBackspace(e);
    } else if (keys.isValidKey(keys.context, key)) {
      return endEntry(f, key);
    } else {
      // A key with no meaning here skips refreshEntry, so neither working X nor the display
      // changes.
      continue;
    }
    refreshEntry(shell, s);
  }
}

// Returns a pointer into the entry state, not a copy; the next float entry clears the text it
// points to.
const char* floatEntryText(const CalculatorState& s) {
  const char* shown = s.floats.entry.shown;
  return shown[0] == ' ' ? shown + 1 : shown;
}

void liftFloatStack(CalculatorState& s) {
  lift(floats(s));
}

int floatAdd(CalculatorState& s) {
  FloatState& f = floats(s);
  drop(f, f.y + f.workingX);
  return kNoError;
}

int floatSubtract(CalculatorState& s) {
  FloatState& f = floats(s);
  drop(f, f.y - f.workingX);
  return kNoError;
}

int floatMultiply(CalculatorState& s) {
  FloatState& f = floats(s);
  drop(f, f.y * f.workingX);
  return kNoError;
}

int floatDivide(CalculatorState& s) {
  FloatState& f = floats(s);
  // Tested before drop, because an error has to leave the stack as it was. A negative zero
  // compares equal to 0.0 and is refused too.
  if (f.workingX == 0.0) return kErrorMath;
  drop(f, f.y / f.workingX);
  return kNoError;
}

int floatSquareRoot(CalculatorState& s) {
  FloatState& f = floats(s);
  if (f.workingX < 0.0) return kErrorMath;  // Error 0 with the stack as it was
  setResult(f, std::sqrt(f.workingX));
  return kNoError;
}

int floatReciprocal(CalculatorState& s) {
  FloatState& f = floats(s);
  if (f.workingX == 0.0) return kErrorMath;
  setResult(f, 1.0 / f.workingX);
  return kNoError;
}

int floatChangeSign(CalculatorState& s) {
  FloatState& f = floats(s);
  f.x = f.workingX;
  return kNoError;
}

int floatEnter(CalculatorState& s) {
  FloatState& f = floats(s);
  f.x = f.workingX;
  lift(f);
  return kNoError;
}

int floatClearX(CalculatorState& s) {
  setResult(floats(s), 0);
  return kNoError;
}

int floatSwapXY(CalculatorState& s) {
  FloatState& f = floats(s);
  // Saved first, because setResult overwrites working X.
  const double x = f.workingX;
  setResult(f, f.y);
  f.y = x;
  return kNoError;
}

// X=1, Y=2, Z=3, T=4 becomes X=2, Y=3, Z=4, T=1.
int floatRollDown(CalculatorState& s) {
  FloatState& f = floats(s);
  const double x = f.workingX;
  setResult(f, f.y);
  f.y = f.z;
  f.z = f.t;
  f.t = x;
  return kNoError;
}

// X=1, Y=2, Z=3, T=4 becomes X=4, Y=1, Z=2, T=3.
int floatRollUp(CalculatorState& s) {
  FloatState& f = floats(s);
  const double x = f.workingX;
  setResult(f, f.t);
  f.t = f.z;
  f.z = f.y;
  f.y = x;
  return kNoError;
}

int floatLastX(CalculatorState& s) {
  FloatState& f = floats(s);
  // X has to take the typed number before the lift, or the lift would copy the old X into Y and
  // the typed number would be lost.
  f.x = f.workingX;
  lift(f);
  setResult(f, f.lstX);
  return kNoError;
}

FloatRegisterRef floatIndirectRegister(CalculatorState& s) {
  FloatState& f = floats(s);
  // Wholeness is tested before range, so 20.5 is an error while 20 and -1 merely select no
  // register. The range test in turn comes before the cast, which is undefined for a value that
  // does not fit an int.
  if (!shell::isWholeNumber(f.index)) return {kErrorRegister, nullptr};
  if (f.index < 0.0 || f.index > kFloatRegisterCount - 1) return {kNoError, nullptr};
  return {kNoError, &f.registers[static_cast<int>(f.index)]};
}

int floatExchangeIndex(CalculatorState& s) {
  FloatState& f = floats(s);
  const double x = f.workingX;
  setResult(f, f.index);
  f.index = x;
  return kNoError;
}

int floatExchangeIndirect(CalculatorState& s) {
  FloatState& f = floats(s);
  const FloatRegisterRef ref = floatIndirectRegister(s);
  if (ref.error != kNoError) return ref.error;
  if (ref.reg == nullptr) {
    // Without a register there is nothing to exchange, but the typed number still has to reach X.
    f.x = f.workingX;
    return kNoError;
  }
  const double x = f.workingX;
  setResult(f, *ref.reg);
  *ref.reg = x;
  return kNoError;
}

// The test is for exactly 0.0: I=3 gets there on the third call, but I=2.5 goes 1.5, 0.5, -0.5 and
// passes it by.
bool floatDecrementIndex(CalculatorState& s) {
  FloatState& f = floats(s);
  f.index -= 1.0;
  return f.index == 0.0;
}

bool floatIncrementIndex(CalculatorState& s) {
  FloatState& f = floats(s);
  f.index += 1.0;
  return f.index == 0.0;
}

// A NaN on either side fails both tests and so counts as equal.
int compareFloats(double y, double x) {
  if (y > x) return 1;
  if (y < x) return -1;
  return 0;
}

// LstX, the index and the storage registers keep their values.
void floatMathError(CalculatorState& s) {
  FloatState& f = floats(s);
  f.x = f.y = f.z = f.t = 0;
  f.workingX = 0;
}

void discardUnfinishedFloatEntry(CalculatorState& s) {
  FloatState& f = floats(s);
  // A closed entry means the last session ended with a finished number, which must survive. When
  // the mark is set, only X and working X are cleared; Y, Z and T stay.
  if (!f.entry.open) return;
  f.x = 0;
  f.workingX = 0;
}

}  // namespace programmer
