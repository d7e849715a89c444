/*
 * Runs the cash-flow keys on the registers and counts: group j has its amount in register j and
 * its count in cashFlowCounts[j], and register n names the last group. CFo starts a new series,
 * CFj moves n on and stores there, and Nj then sets the count of the group n names, so it has to
 * follow its CFj. NPV takes its rate from register i; IRR leaves its rate there, ready for NPV.
 */
#include "financial/cash_flow_keys.h"

#include <cmath>
#include <cstdint>

#include "decimal/stack.h"
#include "financial/display.h"
#include "financial/error_codes.h"
#include "financial/key_words.h"
#include "shell/display_line.h"
#include "shell/tape.h"

namespace financial {
namespace {

bool isWhole(double x) {
  return std::isfinite(x) && x == std::trunc(x);
}

bool isGroupIndex(double j) {
  return j >= 0 && j <= kCashFlowGroups - 1;
}

// A count below -32768 acts as 0 as every count below 1 does; it is kept as -32768.
int16_t countOf(double value) {
  // The limit comes before the cast because converting a double outside the 16-bit range is
  // undefined. flowCountKey has already refused counts of 100 and more, so only the lower end
  // needs it.
  return static_cast<int16_t>(std::fmax(value, INT16_MIN));
}

int fromOutcome(Calculator& c, const Outcome& o) {
  if (o.error == kErrorMath) shell::mathError(c.shell);
  return o.error;
}

}  // namespace

int initialFlowKey(Calculator& c) {
  decimal::syncX(shared(c));
  registerAt(c, 0) = entryX(c);
  registerAt(c, kRegisterN) = 0;
  for (int16_t& count : c.state.cashFlowCounts) count = 1;
  shared(c).stackLift = true;
  return kNoError;
}

int flowKey(Calculator& c) {
  decimal::syncX(shared(c));
  // The index is tested before n is changed, so a twenty-first group leaves n at 19. With n = 2
  // the flow goes to register 3 and n becomes 3.
  const double j = std::trunc(registerAt(c, kRegisterN) + 1);
  if (!isGroupIndex(j)) return kErrorCashFlow;
  registerAt(c, kRegisterN) += 1;
  registerAt(c, static_cast<int>(j)) = entryX(c);
  shared(c).stackLift = true;
  return kNoError;
}

int flowCountKey(Calculator& c) {
  const double count = entryX(c);
  const double j = std::trunc(registerAt(c, kRegisterN));
  if (!isWhole(count) || count >= 100 || !isGroupIndex(j)) return kErrorCashFlow;
  decimal::syncX(shared(c));
  c.state.cashFlowCounts[static_cast<int>(j)] = countOf(count);
  shared(c).stackLift = true;
  return kNoError;
}

// RCL CFj steps n back, so repeated presses walk down the groups, and RCL Nj has to come first to
// show the same group's count. With n = 3, CFj gives register 3 and leaves n = 2. Group 0 is not
// reached this way, as n < 1 is refused.
int recallCashFlow(Calculator& c, shell::KeyWord key) {
  const double n = registerAt(c, kRegisterN);
  if (!isWhole(n) || n < 1 || n > kCashFlowGroups - 1) return kErrorCashFlow;
  const int j = static_cast<int>(n);
  if (key == keys::kCfj) {
    entryX(c) = registerAt(c, j);
    registerAt(c, kRegisterN) = n - 1;
  } else {
    entryX(c) = c.state.cashFlowCounts[j];
  }
  decimal::syncX(shared(c));
  displayX(c);
  shell::tapeLine(c.shell, key, false, true);
  return kNoError;
}

int netPresentValueKey(Calculator& c) {
  const Outcome o = netPresentValue(&registerAt(c, 0), c.state.cashFlowCounts,
                                    registerAt(c, kRegisterN), registerAt(c, kRegisterI));
  if (o.error != kNoError) return fromOutcome(c, o);
  shell::showWorking(c.shell);
  stackX(c) = o.value;
  registerAt(c, kRegisterPv) = o.value;
  shared(c).stackLift = true;
  return kNoError;
}

int internalRateKey(Calculator& c) {
  const double n = registerAt(c, kRegisterN);
  if (std::trunc(n) > kCashFlowGroups - 1) return kErrorCashFlow;
  decimal::syncX(shared(c));
  // The lift precedes the search, so a search that finds no rate returns with the stack already
  // lifted and register i unwritten.
  decimal::liftStack(shared(c));
  shell::showWorking(c.shell);
  shared(c).stackLift = true;
  const Outcome o = internalRateOfReturn(&registerAt(c, 0), c.state.cashFlowCounts, n);
  if (o.error != kNoError) return fromOutcome(c, o);
  stackX(c) = o.value;
  registerAt(c, kRegisterI) = o.value;
  return kNoError;
}

}  // namespace financial
