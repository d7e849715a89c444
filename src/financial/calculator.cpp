/*
 * Assembles the financial calculator by giving the shell and the decimal core tables of callbacks
 * that lead back to one Calculator. The callbacks capture nothing; those that need state recover
 * the calculator from the context pointer, which is set to the object under construction. Key
 * handling and program views combine the shared decimal functions with the financial rules, while
 * display, program entry and key interception go to the financial code.
 */
#include "financial/calculator.h"

#include "decimal/normalize_key.h"
#include "decimal/program_steps.h"
#include "decimal/shell_binding.h"
#include "decimal/stack.h"
#include "financial/display.h"
#include "financial/key_map.h"
#include "financial/key_records.h"
#include "financial/programming.h"

namespace financial {
namespace {

Calculator& fromContext(void* context) {
  // The cast is valid only because both tables store a Calculator pointer as their context.
  return *static_cast<Calculator*>(context);
}

shell::CalculatorHooks calculatorHooks(Calculator* c) {
  shell::CalculatorHooks h;
  h.context = c;
  h.normalizeKey = [](void*, shell::Shell& shell, shell::KeyWord key) {
    return decimal::normalizeShellKey(decimal::kFinancialRules, shell, key);
  };
  h.showAnnunciators = [](void*, shell::Shell& shell) { parkCursor(shell); };
  h.parkCursor = [](void*, shell::Shell& shell) { parkCursor(shell); };
  h.keyTable = kKeyRecords;
  // Runs when a math error is reported, for example by checkedResult: the stack and EntryX go to 0
  // and the error code is set.
  h.onMathError = [](void* context, shell::Shell&) {
    decimal::clearForMathError(fromContext(context).state.core);
  };
  h.digitsEntered = [](void* context) { return fromContext(context).state.core.entryActive; };
  h.lastKey = [](void* context) { return fromContext(context).state.core.lastKey; };
  h.tapeEntry = [](void* context) { return decimal::tapeEntry(fromContext(context).state.core); };
  h.programMemory = [](void* context) {
    return decimal::programMemoryView(fromContext(context).state.core, decimal::kFinancialRules);
  };
  h.canonicalKey = [](void*, shell::KeyWord key) {
    return decimal::canonicalKey(decimal::kFinancialRules, key);
  };
  h.storeNamedKey = [](void* context, shell::Shell&, const char* name, int step, int word) {
    decimal::keyFromLabel(fromContext(context).state.core, decimal::kFinancialRules, kKeyRecords,
                          name, step, word);
  };
  h.resetProgramPointer = [](void* context) {
    // Pointer and position are reset together, so no position within an old step is left over.
    decimal::ProgramMemory& p = fromContext(context).state.core.program;
    p.pointer = 0;
    p.position = 0;
  };
  return h;
}

decimal::Link coreLink(Calculator* c) {
  decimal::Link l;
  l.context = c;
  l.isFunctionKey = [](void*, shell::KeyWord key) { return isFunctionKey(key); };
  l.displayX = [](void* context) { displayX(fromContext(context)); };
  l.runProgramEntry = [](void* context) { return runProgramEntry(fromContext(context)); };
  l.interceptKey = [](void* context, shell::KeyWord key) {
    return setDigitsDuringEntry(fromContext(context), key);
  };
  return l;
}

}  // namespace

// Members are built in declaration order: state, hooks, shell, core. The shell needs the finished
// hooks, and the core needs both shell and state, so reordering the declarations would hand out
// unbuilt objects.
Calculator::Calculator(platform::Machine& machine, const shell::Profile& profile)
    : hooks(calculatorHooks(this)),
      shell(machine, profile, hooks),
      core(shell, state.core, decimal::kFinancialRules, coreLink(this)) {
  clearProgramMemory(state.core);
}

Calculator& calculatorOf(shell::Shell& shell) {
  return fromContext(shell.calculator.context);
}

}  // namespace financial
