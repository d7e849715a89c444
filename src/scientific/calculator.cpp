/*
 * Joins the scientific state, the shell and the decimal core into one calculator. The shell calls
 * back through CalculatorHooks and the core through Link; both carry the Calculator as an untyped
 * context pointer that the callbacks cast back. Most callbacks forward to decimal functions
 * together with the scientific rules, and the rest draw the display or handle program entry. The
 * function-key predicate that the core asks for is defined here as well.
 */
#include "scientific/calculator.h"

#include "decimal/normalize_key.h"
#include "decimal/program_steps.h"
#include "decimal/rules.h"
#include "decimal/shell_binding.h"
#include "decimal/stack.h"
#include "scientific/display.h"
#include "scientific/key_table.h"
#include "scientific/program_entry.h"
#include "shell/face.h"

namespace scientific {
namespace {

static_assert(decimal::kScientificRules.programSteps == kProgramSteps,
              "the profile and the decimal core agree on the program size");
static_assert(decimal::kScientificRules.registerCount == kRegisterCount,
              "the decimal core holds every register");

// The cast is unchecked: context must be the Calculator pointer that calculatorHooks or coreLink
// stored.
Calculator& calculatorOf(void* context) {
  return *static_cast<Calculator*>(context);
}

void showAnnunciators(void* context, shell::Shell& shell) {
  Calculator& c = calculatorOf(context);
  // The angle mode is redrawn on each call, in program entry too, and the program mark is added
  // after it.
  showAngleMode(shell, c.state.angleMode);
  if (shell.programEntry) showProgramModeMark(shell);
}

// The lambdas capture nothing, so a callback that needs the calculator must get it from its
// context argument; the ones that leave that argument unnamed work from the shell or the key
// alone.
shell::CalculatorHooks calculatorHooks(Calculator* c) {
  shell::CalculatorHooks h;
  h.context = c;
  h.normalizeKey = [](void*, shell::Shell& shell, shell::KeyWord key) {
    return decimal::normalizeShellKey(decimal::kScientificRules, shell, key);
  };
  h.showAnnunciators = showAnnunciators;
  h.parkCursor = [](void*, shell::Shell& shell) { parkCursor(shell); };
  h.keyTable = kKeyTable.data();
  h.onMathError = [](void* context, shell::Shell&) {
    decimal::clearForMathError(calculatorOf(context).state.core);
  };
  h.digitsEntered = [](void* context) { return calculatorOf(context).state.core.entryActive; };
  h.lastKey = [](void* context) { return calculatorOf(context).state.core.lastKey; };
  h.tapeEntry = [](void* context) { return decimal::tapeEntry(calculatorOf(context).state.core); };
  h.programMemory = [](void* context) {
    return decimal::programMemoryView(calculatorOf(context).state.core, decimal::kScientificRules);
  };
  h.canonicalKey = [](void*, shell::KeyWord key) {
    return decimal::canonicalKey(decimal::kScientificRules, key);
  };
  h.storeNamedKey = [](void* context, shell::Shell&, const char* name, int step, int word) {
    decimal::keyFromLabel(calculatorOf(context).state.core, decimal::kScientificRules,
                          kKeyTable.data(), name, step, word);
  };
  h.resetProgramPointer = [](void* context) { resetProgramPointer(calculatorOf(context).state); };
  return h;
}

decimal::Link coreLink(Calculator* c) {
  decimal::Link link;
  link.context = c;
  link.isFunctionKey = [](void*, shell::KeyWord key) { return isFunctionKey(key); };
  link.displayX = [](void* context) {
    Calculator& calc = calculatorOf(context);
    displayX(calc.shell, calc.state);
  };
  link.runProgramEntry = [](void* context) { return programEntryKey(calculatorOf(context)); };
  return link;
}

// These keys would pass the table lookup in isFunctionKey, so they have to be ruled out by name.
bool isNoFunction(shell::KeyWord key) {
  for (const shell::KeyWord digit : keys::kDigitKeys)
    if (key == digit) return true;
  return key == keys::kPoint || key == shell::kUpperPrefixKey || key == shell::kLowerPrefixKey;
}

}  // namespace

// Members are built in declaration order: state, hooks, shell, core. The shell receives hooks and
// the core receives the shell and state.core, so reordering the fields in the struct would hand
// out objects not yet built. The hooks and the link store just the address of this calculator
// while it is under construction.
Calculator::Calculator(platform::Machine& machine, const shell::Profile& profile)
    : hooks(calculatorHooks(this)),
      shell(machine, profile, hooks),
      core(shell, state.core, decimal::kScientificRules, coreLink(this)) {}

bool isFunctionKey(shell::KeyWord key) {
  // These two are accepted before the lookup, so their answer does not depend on the table.
  if (key == shell::kExportRequest || key == keys::kShortPause) return true;
  if (key == 0 || isNoFunction(key)) return false;
  // The lookup reports an unknown key by a record whose key is 0, which is why key 0 itself is
  // turned away above.
  return shell::findKeyRecord(kKeyTable.data(), key)->key != 0;
}

}  // namespace scientific
