#pragma once
// The float mode's own registers: a binary64 stack, LstX, index and storage registers, the
// number of decimals shown and the number being typed. They live beside the integer words
// and are never converted to or from them.
//
// Invariants:
// - 0 <= decimals <= 9.
// - entry.mantissa is the sign (" " or "-") followed by entry.mantissaLength characters: at
//   most kMaxMantissaDigits digits and at most one "." (present exactly when
//   entry.decimalPoint is set); NUL-terminated.
// - entry.exponentDigits holds entry.exponentLength (0..2) digits, NUL-terminated; the
//   exponent counts only while entry.exponentEntry is set.
// - entry.open, the float-entry-open mark, is set from the first digit typed until the entry
//   ends, except when OFF or the export request ends it with something typed: then it stays
//   set until the next float entry starts, and a session that starts with it set was left
//   in the middle of a float entry.
namespace programmer {

inline constexpr int kFloatRegisterCount = 16;
inline constexpr int kMaxFloatDecimals = 9;
inline constexpr int kMaxMantissaDigits = 8;
inline constexpr int kMaxExponentDigits = 2;

struct FloatEntryState {
  char mantissa[kMaxMantissaDigits + 3] = " ";  // sign, digits and one "."
  int mantissaLength = 0;                       // characters after the sign
  char exponentSign = '+';
  char exponentDigits[kMaxExponentDigits + 1] = {};
  int exponentLength = 0;
  bool exponentEntry = false;
  bool decimalPoint = false;
  bool open = false;
  char shown[kMaxMantissaDigits + 7] = {};  // the typed text as the display line shows it
};

struct FloatState {
  double x = 0, y = 0, z = 0, t = 0;
  double workingX = 0;  // the value the current key works on
  double lstX = 0;
  double index = 0;  // I
  double registers[kFloatRegisterCount] = {};
  int decimals = 2;
  FloatEntryState entry;
};

}  // namespace programmer
