/*
 * Reads keys in the integer modes and builds a word from the digits as they are typed. appendDigit
 * and removeLastDigit edit the entry text and recompute working X from the whole of it, and the
 * loop in readEntry then shows that word. A valid key that does not edit the number ends the loop
 * and goes back to the caller, together with whether any digits remain.
 */
#include "programmer/entry.h"

#include <cassert>

#include "programmer/base_display.h"
#include "programmer/base_text.h"

namespace programmer {
namespace {

void startEntry(CalculatorState& s) {
  s.window.leftMark = false;
  s.window.rightMark = false;
  s.entry.digitCount = 0;
  s.entry.text[0] = '\0';
  s.entry.signChanged = false;
}

void liftStack(CalculatorState& s) {
  s.t = s.z;
  s.z = s.y;
  s.y = s.x;
}

// A digit after ChS: the number typed so far goes into X as ENTER would put it there (with
// the lift a typed number makes), and the next number replaces X.
void completeNumber(CalculatorState& s) {
  // With X=1, Y=2, Z=3, T=4, the lift flag set and -7 typed, this leaves X=-7, Y=-7, Z=1, T=2.
  if (s.stackLift) liftStack(s);
  s.x = s.workingX;
  liftStack(s);
  s.stackLift = false;
}

void appendDigit(CalculatorState& s, char digit) {
  EntryState& e = s.entry;
  if (e.digitCount == kMaxEntryDigits) return;
  e.text[e.digitCount] = digit;
  e.text[e.digitCount + 1] = '\0';
  // The digit is tried in place because the fit depends on the whole number; digitCount still
  // excludes it, so a refusal only has to cut the text back.
  if (!entryFits(e.text, s.base, s.ws)) {
    e.text[e.digitCount] = '\0';
    return;
  }
  ++e.digitCount;
  s.workingX = toWord(e.text, s.base, s.ws);
}

void removeLastDigit(CalculatorState& s) {
  EntryState& e = s.entry;
  e.text[--e.digitCount] = '\0';
  s.workingX = toWord(e.text, s.base, s.ws);
}

bool isBackspace(shell::KeyWord key) {
  return key == kBspKey || key == kBackspaceKey;
}

}  // namespace

EntryResult readEntry(shell::Shell& shell, CalculatorState& s, const KeySource& keys) {
  assert(!s.floatMode && "float mode has its own entry");
  startEntry(s);
  for (;;) {
    const shell::KeyWord key = keys.readKey(keys.context);
    if (key == kSstKey && keys.singleStep != nullptr) {
      keys.singleStep(keys.context);
      continue;
    }
    if (const char digit = digitOfKey(key); digit != 0) {
      const bool ofThisBase = isBaseDigit(digit, s.base);
      if (ofThisBase && s.entry.signChanged) {
        completeNumber(s);
        // The digit goes back to be read again; startEntry clears signChanged, so the next pass
        // takes it as the first digit of a new number.
        keys.queueKey(keys.context, key);
        startEntry(s);
        continue;
      }
      if (ofThisBase) appendDigit(s, digit);
      showWord(shell, s, s.workingX);
      continue;
    }
    const bool typed = s.entry.digitCount > 0;
    if (key == kChsKey && typed && s.complement != Complement::unsignedMode) {
      s.entry.signChanged = !s.entry.signChanged;
      s.workingX = negate(s.workingX, wordFormat(s));
      showWord(shell, s, s.workingX);
      continue;
    }
    if (isBackspace(key)) {
      if (!typed) return {key, false};
      removeLastDigit(s);
      showWord(shell, s, s.workingX);
      continue;
    }
    if (keys.isValidKey(keys.context, key)) return {key, typed};
    showWord(shell, s, s.workingX);
  }
}

}  // namespace programmer
