#include "decimal/number_entry.h"

#include <cassert>
#include <cstring>

#include "decimal/decimal_text.h"
#include "decimal/normalize_key.h"
#include "decimal/program_steps.h"
#include "decimal/stack.h"
#include "shell/display_line.h"
#include "shell/key_input.h"
#include "shell/screen.h"

namespace decimal {
namespace {

constexpr int kDisplayRow = 6;
constexpr int kEntryCursorColumn = 11;

// What a key did to the entry.
enum class EntryStep {
  changed,    // the entry texts may have changed: rebuild EntryX and the display
  unchanged,  // nothing to redraw
  ended,      // the key ends the entry and is returned
};

void startEntry(DecimalState& s) {
  s.entry = NumberEntry{};
  s.entryOpen = false;
}

bool nothingKeyed(const NumberEntry& e) {
  return e.mantissaLength == 0 && !e.exponentMode;
}

bool mantissaTakesDigit(const NumberEntry& e, const Rules& rules) {
  switch (rules.entryLength) {
    case EntryLengthRule::pointCounts:
      return e.mantissaLength < rules.entryLimit;
    case EntryLengthRule::pointFree:
      return e.mantissaDigits < rules.entryLimit + (e.pointSeen ? 1 : 0);
  }
  return false;
}

void appendToMantissa(NumberEntry& e, char ch) {
  assert(e.mantissaLength + 2 < static_cast<int>(sizeof e.mantissa) && "mantissa fits");
  e.mantissa[1 + e.mantissaLength++] = ch;
  e.mantissa[1 + e.mantissaLength] = '\0';
  if (ch != '.') ++e.mantissaDigits;
}

void dropLastMantissaChar(NumberEntry& e) {
  const char ch = e.mantissa[e.mantissaLength];
  if (ch == '.') e.pointSeen = false;
  if (ch != '.') --e.mantissaDigits;
  e.mantissa[e.mantissaLength--] = '\0';
}

void keyDigit(DecimalState& s, const Rules& rules, char digit) {
  NumberEntry& e = s.entry;
  s.entryOpen = true;
  if (!e.exponentMode && mantissaTakesDigit(e, rules)) return appendToMantissa(e, digit);
  if (e.exponentMode && e.exponentDigits < 2) {
    e.exponent[1 + e.exponentDigits++] = digit;
    e.exponent[1 + e.exponentDigits] = '\0';
  }
}

void keyPoint(NumberEntry& e) {
  if (e.pointSeen) return;
  e.pointSeen = true;
  appendToMantissa(e, '.');
}

void keyEex(NumberEntry& e) {
  if (e.mantissaLength == 0) appendToMantissa(e, '1');
  e.exponentMode = true;
}

void toggleSign(char& sign, char other, char plain) {
  sign = sign == plain ? other : plain;
}

// The point goes first, then the exponent digits and the exponent mode, then the digits.
void keyBackspace(NumberEntry& e) {
  if (e.mantissaLength > 0 && e.mantissa[e.mantissaLength] == '.') return dropLastMantissaChar(e);
  if (e.exponentMode) {
    if (e.exponentDigits > 0) {
      e.exponent[e.exponentDigits--] = '\0';
      return;
    }
    e.exponentMode = false;
    return;
  }
  if (e.mantissaLength > 0) dropLastMantissaChar(e);
}

bool isBackspace(const Rules& rules, shell::KeyWord k) {
  for (const shell::KeyWord b : rules.backspaceKeys)
    if (b != 0 && b == k) return true;
  return false;
}

EntryStep takeKey(Core& c, shell::KeyWord k, bool& entered) {
  DecimalState& s = c.state;
  NumberEntry& e = s.entry;
  if (isDigitValue(k)) {
    keyDigit(s, c.rules, static_cast<char>(k));
    return EntryStep::changed;
  }
  if (k == kPointKey) {
    keyPoint(e);
    return EntryStep::changed;
  }
  if (k == kEexKey) {
    keyEex(e);
    return EntryStep::changed;
  }
  if (k == kChsKey) {
    if (e.mantissaLength == 0) {
      s.entryX = -s.entryX;
      entered = false;
      return EntryStep::ended;
    }
    if (e.exponentMode) {
      toggleSign(e.exponent[0], '-', '+');
    } else {
      toggleSign(e.mantissa[0], '-', ' ');
    }
    return EntryStep::changed;
  }
  if (isBackspace(c.rules, k)) {
    keyBackspace(e);
    return EntryStep::changed;
  }
  if (c.link.isFunctionKey(c.link.context, k)) {
    if (e.mantissaLength == 0) {
      entered = false;
      s.entryX = s.stack[kX];
    }
    s.entryOpen = false;
    return EntryStep::ended;
  }
  // Neither an entry key nor a function key: with nothing keyed it changes nothing.
  return nothingKeyed(e) ? EntryStep::unchanged : EntryStep::changed;
}

// "-"? mantissa "E" exponent sign and digits, read as a decimal literal.
void convertEntry(DecimalState& s) {
  const NumberEntry& e = s.entry;
  char text[40];
  size_t length = 0;
  if (e.mantissa[0] == '-') text[length++] = '-';
  for (const char* p = e.mantissa + 1; *p != '\0'; ++p) text[length++] = *p;
  text[length++] = 'E';
  for (const char* p = e.exponent; *p != '\0'; ++p) text[length++] = *p;
  text[length] = '\0';
  const bool ok = readDecimal(text, s.entryX);
  assert(ok && "an entry text is always a decimal literal");
  (void)ok;
}

// The mantissa text, in exponent mode followed by the exponent sign and two digits.
void buildKeyedText(NumberEntry& e) {
  static_assert(sizeof e.keyedText >= sizeof e.mantissa + 3, "the exponent field fits");
  const size_t length = std::strlen(e.mantissa);
  std::memcpy(e.keyedText, e.mantissa, length + 1);
  if (!e.exponentMode) return;
  char* field = e.keyedText + length;
  field[0] = e.exponent[0];
  field[1] = e.exponentDigits == 2 ? e.exponent[1] : '0';
  field[2] = e.exponentDigits == 0 ? '0' : e.exponent[e.exponentDigits];
  field[3] = '\0';
}

void showEntry(Core& c) {
  DecimalState& s = c.state;
  convertEntry(s);
  shell::blankDisplay(c.shell);
  buildKeyedText(s.entry);
  if (std::strcmp(s.entry.keyedText, " ") == 0) {
    s.stack[kX] = 0;
    s.entryX = 0;
    c.link.displayX(c.link.context);
  } else {
    shell::showNumberText(c.shell, s.entry.keyedText);
  }
  shell::setCursor(c.shell, kDisplayRow, kEntryCursorColumn);
}

void showStoppedDisplay(Core& c) {
  if (c.shell.display.rawNumberText[0] == '\0') return c.link.displayX(c.link.context);
  shell::showNumberText(c.shell, c.shell.display.rawNumberText);
}

// SST runs one program step whose keys continue the entry; the calculator's intercepted key
// is handed to it.
shell::KeyWord nextEntryKey(Core& c) {
  shell::KeyWord k = nextCalcKey(c);
  for (;;) {
    if (k == c.rules.sstKey) {
      runStep(c);
      k = nextCalcKey(c);
    } else if (c.rules.interceptedKey != 0 && k == c.rules.interceptedKey &&
               c.link.interceptKey != nullptr) {
      k = c.link.interceptKey(c.link.context, k);
    } else {
      return k;
    }
  }
}

// A running program goes on through empty steps until one queues a key, or stops (past its
// last step, or for a key waiting on the keyboard). A stop here comes between keys, so no key
// cycle is left to draw the display: it shows again what the program last had drawn (X, or
// the number being keyed) in place of the running-program message.
void runEmptySteps(Core& c) {
  shell::Shell& sh = c.shell;
  while (sh.running && shell::queuedKeyCount(sh) == 0) {
    if (shell::keyWaiting(sh)) {
      sh.running = false;
      break;
    }
    runStep(c);
  }
  if (!sh.running) showStoppedDisplay(c);
}

}  // namespace

shell::KeyWord readNumber(Core& c, bool& entered) {
  DecimalState& s = c.state;
  entered = true;
  startEntry(s);
  for (;;) {
    const shell::KeyWord k = nextEntryKey(c);
    switch (takeKey(c, k, entered)) {
      case EntryStep::ended:
        s.entryActive = entered;
        s.lastKey = k;
        return k;
      case EntryStep::unchanged:
        break;
      case EntryStep::changed:
        showEntry(c);
        break;
    }
  }
}

shell::KeyWord nextCalcKey(Core& c) {
  shell::Shell& sh = c.shell;
  if (shell::queuedKeyCount(sh) == 0) {
    if (sh.programEntry && c.link.runProgramEntry != nullptr)
      return c.link.runProgramEntry(c.link.context);
    if (sh.running) runEmptySteps(c);
  }
  return shell::nextKey(sh);
}

const char* keyedNumberText(const DecimalState& s) {
  return s.entry.keyedText;
}

}  // namespace decimal
