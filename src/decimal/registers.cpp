/*
 * Carries out STO, RCL and register arithmetic by reading the keys that name a register. STO and
 * RCL tape their own key first and then share one address reader; an operator after STO leads to
 * the arithmetic, which reads an address of its own. Other keys go to the calculator's hook or
 * back on the queue, though the arithmetic queues them directly. EntryX carries the value, and X
 * is brought level with it before the display is drawn.
 */
#include "decimal/registers.h"

#include <cassert>
#include <cmath>

#include "decimal/decimal_text.h"
#include "decimal/normalize_key.h"
#include "decimal/number_entry.h"
#include "decimal/stack.h"
#include "shell/key_input.h"
#include "shell/tape.h"

namespace decimal {
namespace {

using shell::KeyWord;

void displayX(Core& c) {
  c.link.displayX(c.link.context);
}

bool isOperator(const Rules& rules, KeyWord key) {
  return key == rules.addKey || key == rules.subtractKey || key == rules.multiplyKey ||
         key == rules.divideKey;
}

// Reads an address; STO (RCL) pressed again in its place starts the address over.
bool readAddressAfter(Core& c, KeyWord repeatKey, int& index, KeyWord& key) {
  // STO STO 5 stores into register 5. A point is forgotten too: STO . STO 5 means register 5, not
  // 15.
  for (;;) {
    if (readRegisterAddress(c, index, key)) return true;
    if (key != repeatKey) return false;
  }
}

// A key that is no register: the calculator's own, or the next key to run.
int handOn(Core& c, RegisterUse use, KeyWord key) {
  int error = kNoError;
  if (c.link.registerKey != nullptr && c.link.registerKey(c.link.context, use, key, error))
    return error;
  shell::queueKey(c.shell, key);
  return kNoError;
}

// R op x for the four operators (the caller has refused a division by zero).
double combine(const Rules& rules, KeyWord op, double r, double x) {
  // With R = 10 and x = 4, STO - gives 6 and STO / gives 2.5.
  if (op == rules.addKey) return x + r;
  if (op == rules.subtractKey) return r - x;
  if (op == rules.multiplyKey) return x * r;
  return r / x;
}

}  // namespace

bool readRegisterAddress(Core& c, int& index, KeyWord& key) {
  KeyWord k = nextCalcKey(c);
  key = k;
  int dot = 0;
  if (k == kPointKey) {
    shell::tapeLine(c.shell, kPointKey, false, false);
    dot = 1;
    k = nextCalcKey(c);
    key = k;
  }
  if (isDigitValue(k)) {
    // "." then "3" gives 3 + 10 = 13.
    index = k - '0' + 10 * dot;
    return true;
  }
  for (const RegisterKey* r = c.rules.registerKeys; r->key != 0; ++r) {
    if (r->key == k) {
      index = r->index;
      return true;
    }
  }
  index = k;
  return false;
}

void storeIntoRegister(Core& c, int index, KeyWord key) {
  assert(index >= 0 && index < c.rules.registerCount && "a register of this calculator");
  c.state.registers[index] = c.state.entryX;
  syncX(c.state);
  displayX(c);
  shell::tapeLine(c.shell, canonicalKey(c.rules, key), false, true);
}

void recallFromRegister(Core& c, int index, KeyWord key) {
  assert(index >= 0 && index < c.rules.registerCount && "a register of this calculator");
  c.state.entryX = c.state.registers[index];
  syncX(c.state);
  displayX(c);
  shell::tapeLine(c.shell, canonicalKey(c.rules, key), false, true);
}

int storeKey(Core& c) {
  DecimalState& s = c.state;
  shell::tapeLine(c.shell, kStoKey, s.entryActive, false);
  int index = 0;
  KeyWord key = 0;
  if (readAddressAfter(c, kStoKey, index, key)) {
    storeIntoRegister(c, index, key);
    return kNoError;
  }
  if (isOperator(c.rules, key)) {
    shell::tapeLine(c.shell, key, false, false);
    return storeArithmetic(c, key);
  }
  syncX(s);
  return handOn(c, RegisterUse::store, key);
}

int recallKey(Core& c) {
  DecimalState& s = c.state;
  // X must hold the keyed number before the lift moves it up.
  syncX(s);
  // The lift comes before the address is read, so it stays even when the next key names no
  // register.
  if (s.entryActive || s.stackLift) liftStack(s);
  shell::tapeLine(c.shell, kRclKey, s.entryActive, false);
  int index = 0;
  KeyWord key = 0;
  if (readAddressAfter(c, kRclKey, index, key)) {
    recallFromRegister(c, index, key);
    return kNoError;
  }
  return handOn(c, RegisterUse::recall, key);
}

int storeArithmetic(Core& c, KeyWord op) {
  DecimalState& s = c.state;
  int index = 0;
  KeyWord key = 0;
  if (!readRegisterAddress(c, index, key)) {
    syncX(s);
    shell::queueKey(c.shell, key);
    return kNoError;
  }
  const double x = s.entryX;
  if (op == c.rules.divideKey && x == 0) {
    s.entryX = 0;
    return kErrorMath;
  }
  const double result = combine(c.rules, op, s.registers[index], x);
  // Tested before the store, so 1E308 times 10 leaves the register unchanged.
  if (!std::isfinite(result)) {
    checkedResult(c.shell, result);
    return kErrorMath;
  }
  s.registers[index] = result;
  syncX(s);
  displayX(c);
  shell::tapeLine(c.shell, canonicalKey(c.rules, key), false, true);
  return kNoError;
}

void roundToDisplay(Core& c) {
  DecimalState& s = c.state;
  syncX(s);
  displayX(c);
  double value = 0;
  // The display routine has just filled rawNumberText, so it must run first; showing 2/3 as 0.67
  // makes X 0.67, and a text that shows no number leaves X alone.
  if (readShownNumber(c.shell.display.rawNumberText, value)) s.stack[kX] = value;
}

}  // namespace decimal
