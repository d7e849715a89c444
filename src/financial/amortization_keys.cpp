/*
 * Runs the amortization, interest and depreciation keys: each lifts the stack, passes the TVM
 * registers and EntryX to a calculation, and spreads the result over the stack. Amortization also
 * writes its balance and payment count back to the registers, so repeated presses continue the
 * same loan.
 */
#include "financial/amortization_keys.h"

#include "decimal/stack.h"
#include "financial/amortization.h"
#include "financial/depreciation.h"
#include "financial/display.h"
#include "financial/simple_interest.h"
#include "financial/tvm_keys.h"

namespace financial {
namespace {

void liftTwice(Calculator& c) {
  // EntryX must reach X before the lifts copy it. With 12 keyed and 7 in Y, X, Y and Z end as 12
  // and T as 7.
  decimal::syncX(shared(c));
  decimal::liftStack(shared(c));
  decimal::liftStack(shared(c));
  shared(c).stackLift = true;
}

double roundShown(void* calculator, double value) {
  return roundAsShown(*static_cast<Calculator*>(calculator), value);
}

Asset assetOf(Calculator& c) {
  return {registerAt(c, kRegisterN), registerAt(c, kRegisterPv), registerAt(c, kRegisterFv)};
}

int showDepreciation(Calculator& c, const Depreciation& d) {
  if (d.error != kNoError) return d.error;
  stackX(c) = d.amount;
  stackY(c) = d.remaining;
  return kNoError;
}

}  // namespace

int amortizationKey(Calculator& c) {
  liftTwice(c);
  const Amortization a = amortize(tvmRegisters(c), c.state.endMode, entryX(c), {roundShown, &c});
  if (a.error != kNoError) return a.error;
  stackX(c) = a.interest;
  stackY(c) = a.principal;
  // Stored only after the error test. Two runs of 12 payments from n = 0 leave n at 24.
  registerAt(c, kRegisterPv) = a.pv;
  registerAt(c, kRegisterN) = a.n;
  return kNoError;
}

int simpleInterestKey(Calculator& c) {
  liftTwice(c);
  const SimpleInterest s = simpleInterest(registerAt(c, kRegisterN), registerAt(c, kRegisterI),
                                          registerAt(c, kRegisterPv));
  stackX(c) = s.days360;
  registerAt(c, kRegisterInterest) = s.days360;
  stackY(c) = s.minusPv;
  // Replaces the copy of EntryX that the lifts left in Z.
  stackZ(c) = s.days365;
  return kNoError;
}

int straightLineKey(Calculator& c) {
  liftTwice(c);
  return showDepreciation(c, straightLine(assetOf(c), entryX(c)));
}

int sumOfYearsDigitsKey(Calculator& c) {
  liftTwice(c);
  return showDepreciation(c, sumOfYearsDigits(assetOf(c), entryX(c)));
}

int decliningBalanceKey(Calculator& c) {
  liftTwice(c);
  return showDepreciation(c, decliningBalance(assetOf(c), registerAt(c, kRegisterI), entryX(c)));
}

}  // namespace financial
