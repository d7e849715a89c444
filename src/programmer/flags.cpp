/*
 * Carries out the flag keys, which take the next key as their argument. setFlag and clearFlag
 * differ only in the key and value they give changeFlag, which keeps the typed number, writes the
 * first tape line and reads the flag number. Only a valid number changes a flag, refreshes the
 * display and writes the second tape line.
 */
#include "programmer/flags.h"

#include "programmer/base_display.h"
#include "shell/tape.h"

namespace programmer {
namespace {

struct FlagArgument {
  int error;
  int flag;  // -1: the key was no digit and went back on the queue
};

FlagArgument readFlagNumber(const KeySource& keys) {
  const shell::KeyWord key = keys.readKey(keys.context);
  const char digit = digitOfKey(key);
  // A NUL means no digit; the character '0' is nonzero, so flag 0 passes this test.
  if (digit == 0) {
    keys.queueKey(keys.context, key);
    return {kNoError, -1};
  }
  if (digit < '0' || digit >= '0' + kFlagCount) return {kErrorDigit, -1};
  return {kNoError, digit - '0'};
}

shell::KeyWord digitFaceKey(const shell::Shell& shell, int flag) {
  const shell::CalculatorHooks& hooks = shell.calculator;
  const auto key = static_cast<shell::KeyWord>('0' + flag);
  return hooks.canonicalKey != nullptr ? hooks.canonicalKey(hooks.context, key) : key;
}

bool digitsEntered(const shell::Shell& shell) {
  const shell::CalculatorHooks& hooks = shell.calculator;
  return hooks.digitsEntered != nullptr && hooks.digitsEntered(hooks.context);
}

int changeFlag(shell::Shell& shell, CalculatorState& s, const KeySource& keys,
               shell::KeyWord flagKey, bool value) {
  s.x = s.workingX;
  shell::tapeLine(shell, flagKey, digitsEntered(shell), false);
  const FlagArgument argument = readFlagNumber(keys);
  // Both failures carry flag -1: a non-digit key returns kNoError and a 7 returns kErrorDigit, and
  // in either case no flag changes.
  if (argument.flag < 0) return argument.error;
  s.flags[argument.flag] = value;
  showX(shell, s);
  shell::tapeLine(shell, digitFaceKey(shell, argument.flag), false, true);
  return kNoError;
}

}  // namespace

int setFlag(shell::Shell& shell, CalculatorState& s, const KeySource& keys) {
  return changeFlag(shell, s, keys, kSetFlagKey, true);
}

int clearFlag(shell::Shell& shell, CalculatorState& s, const KeySource& keys) {
  return changeFlag(shell, s, keys, kClearFlagKey, false);
}

int testFlag(CalculatorState& s, const KeySource& keys) {
  s.x = s.workingX;
  return readFlagNumber(keys).error;
}

}  // namespace programmer
