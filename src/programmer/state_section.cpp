/*
 * Turns the calculator state into named items of the state file and back, in three parts: integer
 * mode, float mode and program. The writers and readers pair up item by item, so names, array
 * orders and enum numbers must change on both sides together. Lengths that follow from a text are
 * not written but counted again on reading. A read fills a scratch copy, and only when all three
 * parts have passed their checks does that copy replace the live state.
 */
#include "programmer/state_section.h"

#include <cstring>
#include <string_view>

namespace programmer {
namespace {

using shell::StateReader;
using shell::StateWriter;

// The integer and the float stack share this order, and both readers pick the values out by
// position.
constexpr int kStackWords = 7;  // x, y, z, t, working X, LastX, I

// The number written is the index of the same value in kComplements: twos is written as 2 and read
// back as kComplements[2]. The file thus does not depend on the enum's own values.
int complementNumber(Complement c) {
  switch (c) {
    case Complement::unsignedMode:
      return 0;
    case Complement::ones:
      return 1;
    case Complement::twos:
      return 2;
  }
  // Reached only by a value outside the three enumerators, which is then written as twos.
  return 2;
}
constexpr Complement kComplements[] = {Complement::unsignedMode, Complement::ones,
                                       Complement::twos};

// Pairs with kBases in the same way: oct is written as 2, and kBases[2] is oct.
int baseNumber(Base b) {
  switch (b) {
    case Base::hex:
      return 0;
    case Base::dec:
      return 1;
    case Base::oct:
      return 2;
    case Base::bin:
      return 3;
  }
  return 0;
}
constexpr Base kBases[] = {Base::hex, Base::dec, Base::oct, Base::bin};

// An empty text passes, as it must when no digit has been typed.
bool allOf(const char* text, bool (*accepted)(char)) {
  for (; *text != '\0'; ++text)
    if (!accepted(*text)) return false;
  return true;
}
// Lower-case letters are refused; the entry text holds hex digits as capitals.
bool isEntryDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isMantissaChar(char c) {
  return isDecimalDigit(c) || c == '.';
}

// The digit count of the entry is left out, because readIntegerMode takes it from the text.
void writeIntegerMode(const CalculatorState& s, StateWriter& w) {
  putInt(w, "tavp.ws", s.ws);
  putInt(w, "tavp.complement", complementNumber(s.complement));
  putInt(w, "tavp.base", baseNumber(s.base));
  putBool(w, "tavp.float_mode", s.floatMode);
  const uint64_t stack[kStackWords] = {s.x, s.y, s.z, s.t, s.workingX, s.lstX, s.index};
  putWords(w, "tavp.stack", stack);
  putWords(w, "tavp.registers", s.registers);
  putBools(w, "tavp.flags", s.flags);
  putBool(w, "tavp.stack_lift", s.stackLift);
  putText(w, "tavp.entry.text", s.entry.text);
  const bool entryMarks[] = {s.entry.signChanged, s.entry.negativeMark};
  putBools(w, "tavp.entry.marks", entryMarks);
  const int64_t window[] = {s.window.number, s.window.scrollOffset};
  putInts(w, "tavp.window", window);
  const bool windowMarks[] = {s.window.leftMark, s.window.rightMark, s.window.resetRequest};
  putBools(w, "tavp.window.marks", windowMarks);
}

// The mantissa and exponent lengths are left out, because readFloatMode counts them from the
// texts.
void writeFloatMode(const FloatState& f, StateWriter& w) {
  const double stack[kStackWords] = {f.x, f.y, f.z, f.t, f.workingX, f.lstX, f.index};
  putNumbers(w, "tavp.float.stack", stack);
  putNumbers(w, "tavp.float.registers", f.registers);
  putInt(w, "tavp.float.decimals", f.decimals);
  const FloatEntryState& e = f.entry;
  putText(w, "tavp.float.entry.mantissa", e.mantissa);
  // The sign is a single char with no terminator after it, so the view is given its length of 1
  // explicitly.
  putText(w, "tavp.float.entry.exponent_sign", std::string_view(&e.exponentSign, 1));
  putText(w, "tavp.float.entry.exponent", e.exponentDigits);
  const bool marks[] = {e.exponentEntry, e.decimalPoint, e.open};
  putBools(w, "tavp.float.entry.marks", marks);
  putText(w, "tavp.float.entry.shown", e.shown);
}

void writeProgram(const ProgramState& p, StateWriter& w) {
  uint64_t steps[kProgramStepCount * kStepWords];
  // The table is flattened step by step, so word k of step i lands at i * kStepWords + k;
  // readProgram uses the same formula.
  for (int i = 0; i < kProgramStepCount; ++i)
    for (int k = 0; k < kStepWords; ++k) steps[i * kStepWords + k] = p.steps[i][k];
  putWords(w, "tavp.program.steps", steps);
  putInt(w, "tavp.program.pointer", p.pointer);
  const int64_t returns[] = {p.returns[0], p.returns[1], p.returns[2], p.returns[3]};
  // Stops the build when the return stack's depth changes, until the list above names every level.
  static_assert(std::size(returns) == kReturnStackDepth);
  putInts(w, "tavp.program.returns", returns);
  putInt(w, "tavp.program.return_depth", p.returnDepth);
  const bool marks[] = {p.stopAfterStep, p.stoppedByKey, p.keyStoppedRun};
  putBools(w, "tavp.program.marks", marks);
}

// Some items go straight into s while others wait in locals, so on false s may be partly
// overwritten. The caller must pass a scratch copy.
bool readIntegerMode(CalculatorState& s, const StateReader& r) {
  int complement = 0, base = 0;
  uint64_t stack[kStackWords];
  bool entryMarks[2], windowMarks[3];
  int window[2];
  // The && chain stops at the first failure, so the entry text and the window values are examined
  // only after they have been read. Both window values share one range in getInts; the window
  // number is then narrowed to 0..kMaxWindowNumber.
  const bool ok =
      getInt(r, "tavp.ws", 1, kMaxWordSize, s.ws) &&
      getInt(r, "tavp.complement", 0, 2, complement) && getInt(r, "tavp.base", 0, 3, base) &&
      getBool(r, "tavp.float_mode", s.floatMode) && getWords(r, "tavp.stack", stack) &&
      getWords(r, "tavp.registers", s.registers) && getBools(r, "tavp.flags", s.flags) &&
      getBool(r, "tavp.stack_lift", s.stackLift) &&
      getText(r, "tavp.entry.text", s.entry.text, sizeof s.entry.text) &&
      allOf(s.entry.text, isEntryDigit) && getBools(r, "tavp.entry.marks", entryMarks) &&
      getInts(r, "tavp.window", -kMaxScrollOffset, kMaxScrollOffset, window) && window[0] >= 0 &&
      window[0] <= kMaxWindowNumber && getBools(r, "tavp.window.marks", windowMarks);
  if (!ok) return false;
  // The limits 0..2 and 0..3 asked for above keep these indexes inside their tables.
  s.complement = kComplements[complement];
  s.base = kBases[base];
  s.x = stack[0], s.y = stack[1], s.z = stack[2], s.t = stack[3];
  s.workingX = stack[4], s.lstX = stack[5], s.index = stack[6];
  // Counting the text here means the count and the digits cannot disagree.
  s.entry.digitCount = static_cast<int>(std::strlen(s.entry.text));
  s.entry.signChanged = entryMarks[0];
  s.entry.negativeMark = entryMarks[1];
  s.window.number = window[0];
  s.window.scrollOffset = window[1];
  s.window.leftMark = windowMarks[0];
  s.window.rightMark = windowMarks[1];
  s.window.resetRequest = windowMarks[2];
  return true;
}

// The typed mantissa: its sign, at most kMaxMantissaDigits digits and "." exactly when the
// decimal point was typed.
bool mantissaValid(const FloatEntryState& e) {
  const char* m = e.mantissa;
  // An empty text fails here as well, so m + 1 never points past the terminator.
  if (m[0] != ' ' && m[0] != '-') return false;
  if (!allOf(m + 1, isMantissaChar)) return false;
  const char* point = std::strchr(m + 1, '.');
  // The text and the flag must agree both ways: a point without the flag is refused, and so is the
  // flag without a point.
  if ((point != nullptr) != e.decimalPoint) return false;
  if (point != nullptr && std::strchr(point + 1, '.') != nullptr) return false;
  const int length = static_cast<int>(std::strlen(m + 1));
  // The point does not count as a digit: "-12.5" has 4 characters after the sign, of which 3 are
  // digits.
  return length - (point != nullptr ? 1 : 0) <= kMaxMantissaDigits;
}

bool readFloatMode(FloatState& f, const StateReader& r) {
  double stack[kStackWords];
  // Room for the sign and its terminator.
  char exponentSign[2];
  bool marks[3];
  FloatEntryState& e = f.entry;
  const bool ok =
      getNumbers(r, "tavp.float.stack", stack) &&
      getNumbers(r, "tavp.float.registers", f.registers) &&
      getInt(r, "tavp.float.decimals", 0, kMaxFloatDecimals, f.decimals) &&
      getText(r, "tavp.float.entry.mantissa", e.mantissa, sizeof e.mantissa) &&
      getText(r, "tavp.float.entry.exponent_sign", exponentSign, sizeof exponentSign) &&
      (exponentSign[0] == '+' || exponentSign[0] == '-') &&
      getText(r, "tavp.float.entry.exponent", e.exponentDigits, sizeof e.exponentDigits) &&
      allOf(e.exponentDigits, isDecimalDigit) && getBools(r, "tavp.float.entry.marks", marks) &&
      getText(r, "tavp.float.entry.shown", e.shown, sizeof e.shown);
  if (!ok) return false;
  e.exponentEntry = marks[0];
  e.decimalPoint = marks[1];
  e.open = marks[2];
  // Must come after decimalPoint is set, since the check compares the text with that flag.
  if (!mantissaValid(e)) return false;
  f.x = stack[0], f.y = stack[1], f.z = stack[2], f.t = stack[3];
  f.workingX = stack[4], f.lstX = stack[5], f.index = stack[6];
  e.exponentSign = exponentSign[0];
  // Counts the characters after the sign, the point included, so "-12.5" gives 4.
  e.mantissaLength = static_cast<int>(std::strlen(e.mantissa + 1));
  e.exponentLength = static_cast<int>(std::strlen(e.exponentDigits));
  return true;
}

bool readProgram(ProgramState& p, const StateReader& r) {
  uint64_t steps[kProgramStepCount * kStepWords];
  bool marks[3];
  const bool ok = getWords(r, "tavp.program.steps", steps) &&
                  getInt(r, "tavp.program.pointer", 0, kLastStep, p.pointer) &&
                  getInts(r, "tavp.program.returns", 0, kLastStep, p.returns) &&
                  getInt(r, "tavp.program.return_depth", 0, kReturnStackDepth, p.returnDepth) &&
                  getBools(r, "tavp.program.marks", marks);
  if (!ok) return false;
  // Checked before the words are narrowed to 16 bits; otherwise 0x10041 would quietly become
  // 0x0041.
  for (uint64_t word : steps)
    if (word > 0xFFFF) return false;
  if (steps[kKeyWord] != 0) return false;  // step 0 never holds a key
  for (int i = 0; i < kProgramStepCount; ++i)
    for (int k = 0; k < kStepWords; ++k)
      p.steps[i][k] = static_cast<uint16_t>(steps[i * kStepWords + k]);
  p.stopAfterStep = marks[0];
  p.stoppedByKey = marks[1];
  p.keyStoppedRun = marks[2];
  p.stepPending = false;  // the key queue is not kept
  return true;
}

}  // namespace

void writeStateSection(const CalculatorState& s, StateWriter& w) {
  writeIntegerMode(s, w);
  writeFloatMode(s.floats, w);
  writeProgram(s.program, w);
}

bool readStateSection(CalculatorState& s, const StateReader& r) {
  // Starting from the present state lets items that are not in the file, such as those of the key
  // cycle, keep their values.
  CalculatorState read = s;
  if (!readIntegerMode(read, r) || !readFloatMode(read.floats, r) || !readProgram(read.program, r))
    return false;
  s = read;
  return true;
}

shell::StateSection stateSection(CalculatorState& s) {
  // The lambdas hold a reference to s, so a save writes the state as it is at that moment, not as
  // it was when the section was made.
  return {[&s](StateWriter& w) { writeStateSection(s, w); },
          [&s](const StateReader& r) { return readStateSection(s, r); }};
}

}  // namespace programmer
