/*
 * Runs the STO and RCL keys from the key press to the finished store, recall or mode change. Both
 * entry points let readAddress look for a register first; when the next key is no address,
 * storeOther or recallOther acts on that key or queues it. All of them work on the decimal state
 * that shared(c) gives, and both keys end with stackLift set, even when they return an error.
 */
#include "financial/store_recall.h"

#include "decimal/registers.h"
#include "decimal/stack.h"
#include "financial/cash_flow_keys.h"
#include "financial/display.h"
#include "financial/error_codes.h"
#include "financial/key_words.h"
#include "shell/key_input.h"
#include "shell/tape.h"

namespace financial {
namespace {

using shell::KeyWord;

bool isOperator(KeyWord key) {
  return key == keys::kAdd || key == keys::kSubtract || key == keys::kMultiply ||
         key == keys::kDivide;
}

// Reads a register address; the same key pressed again starts the address over.
bool readAddress(Calculator& c, KeyWord repeatKey, int& index, KeyWord& key) {
  // On false, key holds the key that ended the search and the caller must act on it. STO STO 5
  // gives the same address as STO 5.
  for (;;) {
    if (decimal::readRegisterAddress(c.core, index, key)) return true;
    if (key != repeatKey) return false;
  }
}

void toggleCompoundOddPeriod(Calculator& c) {
  c.state.compoundOddPeriod = !c.state.compoundOddPeriod;
  showAnnunciator(c.shell, Annunciator::compound, c.state.compoundOddPeriod);
  shell::tapeLine(c.shell, keys::kEex, false, false);
}

int storeOther(Calculator& c, KeyWord key) {
  decimal::DecimalState& s = shared(c);
  if (key == keys::kTimes12 || key == keys::kDivide12) {
    // The scaled number goes into entryX before the store: 30 with 12x becomes 360 for register N,
    // 6 with 12÷ becomes 0.5 for register I.
    s.entryX = key == keys::kTimes12 ? s.entryX * 12 : s.entryX / 12;
    decimal::storeIntoRegister(c.core, key == keys::kTimes12 ? kRegisterN : kRegisterI, key);
    return kNoError;
  }
  if (isOperator(key)) {
    shell::tapeLine(c.shell, key, false, false);
    return decimal::storeArithmetic(c.core, key);
  }
  decimal::syncX(s);
  if (key == keys::kEex) {
    toggleCompoundOddPeriod(c);
    return kNoError;
  }
  shell::queueKey(c.shell, key);
  return kNoError;
}

int recallOther(Calculator& c, KeyWord key) {
  decimal::DecimalState& s = shared(c);
  if (key == keys::kDivide12 || key == keys::kTimes12) {
    s.entryX = key == keys::kDivide12 ? s.registers[kRegisterI] * 12 : s.registers[kRegisterN] / 12;
    decimal::syncX(s);
    displayX(c);
    shell::tapeLine(c.shell, key, false, true);
    return kNoError;
  }
  if (key == keys::kCfj || key == keys::kNj) return recallCashFlow(c, key);
  shell::queueKey(c.shell, key);
  return kNoError;
}

}  // namespace

int storeKey(Calculator& c) {
  decimal::DecimalState& s = shared(c);
  shell::tapeLine(c.shell, keys::kSto, s.entryActive, false);
  int index = 0;
  KeyWord key = 0;
  int error = kNoError;
  if (readAddress(c, keys::kSto, index, key)) {
    decimal::storeIntoRegister(c.core, index, key);
  } else {
    error = storeOther(c, key);
  }
  c.state.cycle.show = false;
  s.stackLift = true;
  return error;
}

int recallKey(Calculator& c) {
  decimal::DecimalState& s = shared(c);
  decimal::syncX(s);
  // Must follow syncX, so that a number still being keyed is in X before the stack moves.
  if (s.entryActive || s.stackLift) decimal::liftStack(s);
  shell::tapeLine(c.shell, keys::kRcl, s.entryActive, false);
  int index = 0;
  KeyWord key = 0;
  int error = kNoError;
  if (readAddress(c, keys::kRcl, index, key)) {
    decimal::recallFromRegister(c.core, index, key);
  } else {
    error = recallOther(c, key);
  }
  c.state.cycle.show = false;
  s.stackLift = true;
  return error;
}

}  // namespace financial
