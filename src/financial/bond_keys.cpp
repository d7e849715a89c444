/*
 * Connects the two bond calculations to the stack and the TVM registers, taking the coupon from
 * PMT and using i for both input and result.
 */
#include "financial/bond_keys.h"

#include "decimal/stack.h"
#include "financial/bonds.h"
#include "shell/display_line.h"

namespace financial {

int priceKey(Calculator& c) {
  shell::showWorking(c.shell);
  const double settlement = stackY(c);
  const double maturity = entryX(c);
  // Z and T are set before pricing, so they change even when the dates are rejected.
  stackZ(c) = maturity;
  stackT(c) = settlement;
  shared(c).stackLift = true;
  const BondPrice p = bondPrice(settlement, maturity, registerAt(c, kRegisterPmt),
                                registerAt(c, kRegisterI), c.state.dateOrder);
  if (p.error == kErrorMath) shell::mathError(c.shell);
  if (p.error != kNoError) return p.error;
  // A yield of 0 comes back as 0.000001.
  registerAt(c, kRegisterI) = p.yield;
  stackX(c) = p.price;
  stackY(c) = p.accrued;
  return kNoError;
}

int yieldKey(Calculator& c) {
  shell::showWorking(c.shell);
  decimal::DecimalState& s = shared(c);
  // During number entry the lift moves the previous X into Y, where it is read as the settlement
  // date.
  if (s.entryActive) decimal::liftStack(s);
  const double settlement = stackY(c);
  const double maturity = entryX(c);
  s.stackLift = true;
  const BondYield y = bondYield(settlement, maturity, registerAt(c, kRegisterPmt),
                                registerAt(c, kRegisterPv), c.state.dateOrder);
  // Stored before the error test, so a failed search also changes i.
  registerAt(c, kRegisterI) = y.lastTrial;
  if (y.error != kNoError) return y.error;
  stackX(c) = y.yield;
  stackY(c) = maturity;
  stackZ(c) = settlement;
  return kNoError;
}

}  // namespace financial
