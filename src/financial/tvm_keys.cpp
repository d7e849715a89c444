/*
 * Connects the time-value keys to the solvers, which know nothing of the calculator. Each of the
 * five variable keys passes its register and a solver to storeOrSolve, which either stores entryX
 * or copies registers and modes into plain structs, solves, and writes the result to the register
 * and X. The 12x and 12÷ keys bypass that choice and store at once.
 */
#include "financial/tvm_keys.h"

#include "decimal/stack.h"
#include "financial/display.h"
#include "shell/display_line.h"

namespace financial {
namespace {

using Solver = Outcome (*)(const TvmRegisters&, const TvmModes&);

// The i search shows its working text once the tests before it have passed.
Outcome solveRateShowingWork(Calculator& c) {
  const TvmRegisters r = tvmRegisters(c);
  // solveRate repeats this test and returns the error itself, so a refused search needs no
  // handling here.
  if (rateSearchPossible(r)) shell::showWorking(c.shell);
  return solveRate(r, tvmModes(c));
}

// Each solver gets its own instantiation, which gives storeOrSolve a plain function pointer taking
// just the calculator.
template <Solver solve>
Outcome solveWith(Calculator& c) {
  return solve(tvmRegisters(c), tvmModes(c));
}

int storeOrSolve(Calculator& c, int index, Outcome (*solve)(Calculator&)) {
  decimal::DecimalState& s = shared(c);
  decimal::syncX(s);
  if (s.entryActive || c.state.storeContext) {
    registerAt(c, index) = s.entryX;
    s.stackLift = false;
    return kNoError;
  }
  const Outcome o = solve(c);
  if (o.error == kErrorMath) shell::mathError(c.shell);
  // Leaving before the two writes below keeps the register and X free of a failed result.
  if (o.error != kNoError) return o.error;
  registerAt(c, index) = o.value;
  stackX(c) = o.value;
  s.stackLift = true;
  return kNoError;
}

}  // namespace

TvmRegisters tvmRegisters(Calculator& c) {
  // The order must match the fields of TvmRegisters; all are doubles, so a swap would still
  // compile.
  return {registerAt(c, kRegisterN), registerAt(c, kRegisterI), registerAt(c, kRegisterPv),
          registerAt(c, kRegisterPmt), registerAt(c, kRegisterFv)};
}

TvmModes tvmModes(const Calculator& c) {
  return {c.state.endMode, c.state.compoundOddPeriod};
}

int periodsKey(Calculator& c) {
  return storeOrSolve(c, kRegisterN, solveWith<solvePeriods>);
}
int rateKey(Calculator& c) {
  return storeOrSolve(c, kRegisterI, solveRateShowingWork);
}
int presentValueKey(Calculator& c) {
  return storeOrSolve(c, kRegisterPv, solveWith<solvePresentValue>);
}
int paymentKey(Calculator& c) {
  return storeOrSolve(c, kRegisterPmt, solveWith<solvePayment>);
}
int futureValueKey(Calculator& c) {
  return storeOrSolve(c, kRegisterFv, solveWith<solveFutureValue>);
}

int times12Key(Calculator& c) {
  // Keying 30 puts 360 in both X and N. entryX is read directly, with no test of entryActive or
  // storeContext.
  stackX(c) = entryX(c) * 12;
  registerAt(c, kRegisterN) = stackX(c);
  shared(c).stackLift = false;
  return kNoError;
}

int divide12Key(Calculator& c) {
  stackX(c) = entryX(c) / 12;
  registerAt(c, kRegisterI) = stackX(c);
  shared(c).stackLift = false;
  return kNoError;
}

int beginModeKey(Calculator& c) {
  decimal::syncX(shared(c));
  c.state.endMode = false;
  showAnnunciator(c.shell, Annunciator::begin, true);
  return kNoError;
}

int endModeKey(Calculator& c) {
  decimal::syncX(shared(c));
  c.state.endMode = true;
  showAnnunciator(c.shell, Annunciator::begin, false);
  return kNoError;
}

int clearFinanceKey(Calculator& c) {
  // Only the five registers are zeroed; the payment and odd-period modes stay as set.
  for (const int index : {kRegisterN, kRegisterI, kRegisterPv, kRegisterPmt, kRegisterFv})
    registerAt(c, index) = 0;
  return kNoError;
}

}  // namespace financial
