/*
 * Moves numbers between X and the storage registers. A key is first resolved to a Target, which
 * holds a register number, an error or neither; store, recall and exchange then apply that number
 * to the register set of the current mode. STO and RCL read a second key to find the target, while
 * the (i) and (I) keys carry theirs with them. Values go into registers from working X, and
 * recalls and integer exchanges change X alone, so the key loop has to copy X back into working X
 * afterwards.
 */
#include "programmer/registers.h"

#include "programmer/float_mode.h"
#include "programmer/key_source.h"
#include "programmer/key_words.h"
#include "programmer/normalize_key.h"
#include "programmer/programming.h"
#include "programmer/stack_keys.h"
#include "shell/key_input.h"

namespace programmer {
namespace {

using shell::KeyWord;

constexpr int kIndexRegister = -1;  // I itself

// Where a register key leads.
struct Target {
  // A refused index also has kind none, so a caller must look at error before it takes none to
  // mean a key that is no register key.
  enum class Kind { none, outOfReach, reg };
  Kind kind = Kind::none;
  int number = 0;  // 0-15, or kIndexRegister
  int error = kNoError;
};

Target direct(int number) {
  return {Target::Kind::reg, number, kNoError};
}

Target throughIndex(CalculatorState& s) {
  if (!s.floatMode) {
    // The whole unsigned word is compared before the cast to int, so a large index cannot wrap
    // round into the range 0-15.
    if (s.index >= kRegisterCount) return {Target::Kind::none, 0, kErrorRegister};
    return direct(static_cast<int>(s.index));
  }
  const FloatRegisterRef ref = floatIndirectRegister(s);
  if (ref.error != kNoError) return {Target::Kind::none, 0, ref.error};
  if (ref.reg == nullptr) return {Target::Kind::outOfReach, 0, kNoError};
  // The reference is a pointer into s.floats.registers, and the distance from the array's start
  // turns it back into a register number.
  return direct(static_cast<int>(ref.reg - s.floats.registers));
}

Target targetOf(CalculatorState& s, KeyWord key) {
  // digitOfKey gives a character, so the key 0 yields '0', which is not 0, and leads to register
  // 0; 'B' leads to 'B' - 'A' + 10 = 11.
  if (const char digit = digitOfKey(key); digit != 0) {
    return direct(digit <= '9' ? digit - '0' : digit - 'A' + 10);
  }
  if (key == keys::kIndex || key == keys::kSst) return direct(kIndexRegister);
  if (key == keys::kIndirect || key == keys::kRunStop) return throughIndex(s);
  return {};
}

Word& integerRegister(CalculatorState& s, int number) {
  return number == kIndexRegister ? s.index : s.registers[number];
}

double& floatRegister(CalculatorState& s, int number) {
  return number == kIndexRegister ? s.floats.index : s.floats.registers[number];
}

void store(CalculatorState& s, int number) {
  if (s.floatMode) {
    floatRegister(s, number) = s.floats.workingX;
  } else {
    integerRegister(s, number) = s.workingX;
  }
}

void recall(CalculatorState& s, int number) {
  if (s.floatMode) {
    s.floats.x = floatRegister(s, number);
  } else {
    s.x = integerRegister(s, number);
  }
}

// x<>(i) and x<>(I) in the integer modes (float mode has its own).
void exchange(CalculatorState& s, int number) {
  // Working X still holds the old X, so no temporary is needed: with 5 in X and 9 in the register,
  // X becomes 9 and the register 5.
  s.x = integerRegister(s, number);
  integerRegister(s, number) = s.workingX;
}

// RCL's own start: X <- working X, and the stack lifts for a typed number or when the
// stack-lift flag asks for it.
void prepareRecall(Calculator& c) {
  CalculatorState& s = c.state;
  setXFromWorkingX(s);
  if (s.cycle.digitsEntered || s.stackLift) liftStack(s);
}

// Recalls from the register the key leads to and shows X.
int recallFrom(Calculator& c, const Target& target) {
  if (target.error != kNoError) return target.error;
  // With a float index out of reach X is left alone and shown without an error; the lift made by
  // prepareRecall stands.
  if (target.kind == Target::Kind::reg) recall(c.state, target.number);
  showCurrentX(c);
  return kNoError;
}

// (i) and (I) pressed alone: RCL (i) and RCL (I), recorded as their own key with the result.
int recallAlone(Calculator& c, KeyWord registerKey) {
  prepareRecall(c);
  const int error = recallFrom(c, targetOf(c.state, registerKey));
  if (error != kNoError) return error;
  const KeyCycleState& k = c.state.cycle;
  recordOnTape(c, k.lastKey, k.digitsEntered, true);
  return kNoError;
}

void recordKeyLine(Calculator& c) {
  const KeyCycleState& k = c.state.cycle;
  recordOnTape(c, k.lastKey, k.digitsEntered, false);
}

}  // namespace

int storeKey(Calculator& c) {
  setXFromWorkingX(c.state);
  recordKeyLine(c);
  // In a running program this takes the argument word of the STO step; from the keyboard it waits
  // for the next key.
  const KeyWord key = readKey(c);
  const Target target = targetOf(c.state, key);
  if (target.error != kNoError) return target.error;
  if (target.kind == Target::Kind::none) {
    // The key was no register key, so it goes back on the queue and the next readKey can act on it
    // as a key of its own.
    shell::queueKey(c.shell, key);
    return kNoError;
  }
  if (target.kind == Target::Kind::reg) store(c.state, target.number);
  showCurrentX(c);
  recordOnTape(c, canonicalKey(key), false, true);
  return kNoError;
}

int recallKey(Calculator& c) {
  // The lift comes before the register key is read, so it stands even when that key proves to be
  // no register key.
  prepareRecall(c);
  recordKeyLine(c);
  const KeyWord key = readKey(c);
  const Target target = targetOf(c.state, key);
  if (target.kind == Target::Kind::none && target.error == kNoError) {
    shell::queueKey(c.shell, key);
    return kNoError;
  }
  const int error = recallFrom(c, target);
  if (error == kNoError) recordOnTape(c, canonicalKey(key), false, true);
  return error;
}

int recallIndirectKey(Calculator& c) {
  return recallAlone(c, keys::kIndirect);
}

int recallIndexKey(Calculator& c) {
  return recallAlone(c, keys::kIndex);
}

int exchangeIndirectKey(Calculator& c) {
  if (c.state.floatMode) return floatExchangeIndirect(c.state);
  setXFromWorkingX(c.state);
  const Target target = throughIndex(c.state);
  if (target.kind == Target::Kind::reg) exchange(c.state, target.number);
  return target.error;
}

int exchangeIndexKey(Calculator& c) {
  if (c.state.floatMode) return floatExchangeIndex(c.state);
  setXFromWorkingX(c.state);
  exchange(c.state, kIndexRegister);
  return kNoError;
}

int clearRegistersKey(Calculator& c) {
  CalculatorState& s = c.state;
  if (s.floatMode) {
    for (double& r : s.floats.registers) r = 0;
    s.floats.index = 0;
    return kNoError;
  }
  for (Word& r : s.registers) r = 0;
  s.index = 0;
  return kNoError;
}

}  // namespace programmer
