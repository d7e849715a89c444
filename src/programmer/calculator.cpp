/*
 * Joins the calculator state to the shell through two tables of callbacks: the hooks the shell
 * calls, and the key source used by the entry and the argument-reading keys. The callbacks are
 * lambdas without captures, so those that need the calculator get it from the context pointer,
 * which calculatorOf turns back. Both tables hold the address of the Calculator and work only
 * while it stays alive and in place. The remaining functions show X in the current mode and pass
 * key lines to the tape.
 */
#include "programmer/calculator.h"

#include "programmer/base_display.h"
#include "programmer/float_mode.h"
#include "programmer/key_records.h"
#include "programmer/normalize_key.h"
#include "programmer/program_memory.h"
#include "programmer/programming.h"
#include "programmer/valid_keys.h"
#include "shell/tape.h"

namespace programmer {
namespace {

static_assert(kProgramStepCount == kProgramSteps, "the profile and the program memory agree");

constexpr uint16_t kEmptyStep[kStepWords] = {kClearedStepKey, 0};

// The pointer must have been stored from a Calculator*, as calculatorHooks and keySource do; the
// cast cannot check it.
Calculator& calculatorOf(void* context) {
  return *static_cast<Calculator*>(context);
}

shell::CalculatorHooks calculatorHooks(Calculator* c) {
  shell::CalculatorHooks h;
  h.context = c;
  h.normalizeKey = [](void*, shell::Shell& shell, shell::KeyWord key) {
    const NormalizedKey n = normalizeKey(key);
    shell.keys.lastKey = n.faceKey;
    return n.result;
  };
  h.showAnnunciators = [](void* context, shell::Shell& shell) {
    showAnnunciators(shell, calculatorOf(context).state);
  };
  h.parkCursor = [](void* context, shell::Shell& shell) {
    parkCursor(shell, calculatorOf(context).state);
  };
  h.keyTable = kKeyRecords;
  // A library function failed in float mode: the float stack is cleared and Error 0 shown.
  h.onMathError = [](void* context, shell::Shell&) {
    CalculatorState& s = calculatorOf(context).state;
    floatMathError(s);
    s.cycle.error = kErrorMath;
  };
  h.digitsEntered = [](void* context) { return calculatorOf(context).state.cycle.digitsEntered; };
  h.lastKey = [](void* context) { return calculatorOf(context).state.cycle.lastKey; };
  h.tapeEntry = [](void* context) {
    const CalculatorState& s = calculatorOf(context).state;
    return shell::TapeEntry{.entryText = s.floatMode ? floatEntryText(s) : s.entry.text,
                            .entryNegative = s.entry.signChanged,
                            .displayNegative = s.entry.negativeMark,
                            .floatMode = s.floatMode};
  };
  // steps is the last step number, 202, while words starts at step 0. The rows are contiguous, so
  // step 5 has its key at words[10] and its argument at words[11].
  h.programMemory = [](void* context) {
    return shell::ProgramMemoryView{.words = &calculatorOf(context).state.program.steps[0][0],
                                    .steps = kLastStep,
                                    .wordsPerStep = kStepWords,
                                    .emptyStep = kEmptyStep};
  };
  h.canonicalKey = [](void*, shell::KeyWord key) { return canonicalKey(key); };
  h.storeNamedKey = [](void* context, shell::Shell&, const char* name, int step, int word) {
    storeNamedKey(calculatorOf(context), name, step, word);
  };
  // Only the pointer goes back to 0; the return stack keeps its contents.
  h.resetProgramPointer = [](void* context) { calculatorOf(context).state.program.pointer = 0; };
  return h;
}

}  // namespace

// shell takes a reference to hooks, which is declared before it and so is already filled in.
Calculator::Calculator(platform::Machine& machine, const shell::Profile& profile)
    : hooks(calculatorHooks(this)), shell(machine, profile, hooks) {
  // The member defaults leave every step word 0, which counts as empty; a cleared program holds
  // RTN instead.
  clearProgram(state.program);
}

KeySource keySource(Calculator& c) {
  KeySource k;
  k.context = &c;
  k.readKey = [](void* context) { return readKey(calculatorOf(context)); };
  k.queueKey = [](void* context, shell::KeyWord key) {
    shell::queueKey(calculatorOf(context).shell, key);
  };
  k.isValidKey = [](void* context, shell::KeyWord key) {
    return isValidKey(calculatorOf(context).state, key);
  };
  k.singleStep = [](void* context) { singleStep(calculatorOf(context)); };
  return k;
}

void showCurrentX(Calculator& c) {
  if (c.state.floatMode) return showFloatX(c.shell, c.state);
  showX(c.shell, c.state);
}

void recordOnTape(Calculator& c, shell::KeyWord key, bool withEntry, bool withResult) {
  shell::tapeLine(c.shell, key, withEntry, withResult);
}

}  // namespace programmer
