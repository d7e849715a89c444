/*
 * Maps each key word to the function that carries it out and to a flag telling whether it is a
 * result key. The key loop's questions (is this a function key, is it a result key) and dispatch
 * itself all go through findAction, so one table row is enough to add a key. Key functions return
 * an error code, and dispatch alone puts it into the shared state.
 */
#include "financial/key_map.h"

#include <cassert>

#include "decimal/stack.h"
#include "financial/amortization_keys.h"
#include "financial/bond_keys.h"
#include "financial/calendar_keys.h"
#include "financial/cash_flow_keys.h"
#include "financial/display.h"
#include "financial/key_words.h"
#include "financial/programming.h"
#include "financial/stack_keys.h"
#include "financial/store_recall.h"
#include "financial/tvm_keys.h"

namespace financial {
namespace {

using namespace keys;

// `run` returns kNoError or an error code. `resultKey` is false for keys after which a TVM key
// solves.
struct KeyAction {
  shell::KeyWord key;
  int (*run)(Calculator& c);
  bool resultKey;
};

int roundDisplayKey(Calculator& c) {
  return roundKey(c);
}
int mantissaKey(Calculator& c) {
  return showMantissa(c);
}

// Before ΔDYS and DATE the loop saves LastX.
int daysBetweenSavingKey(Calculator& c) {
  // LastX is saved before the dates are tested, so it changes even when the key then fails;
  // afterwards the key would already have overwritten X.
  decimal::saveLastX(shared(c));
  return daysBetweenKey(c);
}
int dateSavingKey(Calculator& c) {
  decimal::saveLastX(shared(c));
  return dateKey(c);
}

// Each key should have one row: the search takes the first match, so a second row for the same key
// would have no effect. The flag is set row by row and does not follow the grouping: kClearFinance
// is a result key among the TVM keys, and kClearProgram one among the programming keys that are
// not.
constexpr KeyAction kActions[] = {
    // Time value of money (no result keys: a TVM key after one of these solves).
    {kPeriods, periodsKey, false},
    {kRate, rateKey, false},
    {kPv, presentValueKey, false},
    {kPmt, paymentKey, false},
    {kFv, futureValueKey, false},
    {kTimes12, times12Key, false},
    {kDivide12, divide12Key, false},
    {kBeg, beginModeKey, false},
    {kEnd, endModeKey, false},
    {kClearFinance, clearFinanceKey, true},
    // Cash flows, amortization, depreciation, calendar, bonds.
    {kCfo, initialFlowKey, true},
    {kCfj, flowKey, true},
    {kNj, flowCountKey, true},
    {kNpv, netPresentValueKey, true},
    {kIrr, internalRateKey, true},
    {kAmort, amortizationKey, true},
    {kInt, simpleInterestKey, true},
    {kSl, straightLineKey, true},
    {kSoyd, sumOfYearsDigitsKey, true},
    {kDb, decliningBalanceKey, true},
    {kDmy, dayMonthYearKey, true},
    {kMdy, monthDayYearKey, true},
    {kDeltaDays, daysBetweenSavingKey, true},
    {kDate, dateSavingKey, true},
    {kPrice, priceKey, true},
    {kYtm, yieldKey, true},
    // Stack, clearing and arithmetic.
    {kEnter, enterKey, true},
    {kSwap, swapKey, true},
    {kRollDown, rollDownKey, true},
    {kClx, clearXKey, true},
    {kLastX, lastXKey, true},
    {kChs, changeSignKey, true},
    {kClearStatistics, clearStatisticsKey, true},
    {kClearRegisters, clearRegistersKey, true},
    {kAdd, addKey, true},
    {kSubtract, subtractKey, true},
    {kMultiply, multiplyKey, true},
    {kDivide, divideKey, true},
    {kPower, powerKey, true},
    {kPercent, percentKey, true},
    {kPercentChange, percentChangeKey, true},
    {kPercentTotal, percentTotalKey, true},
    {kReciprocal, reciprocalKey, true},
    {kSqrt, squareRootKey, true},
    {kExp, exponentialKey, true},
    {kLn, naturalLogKey, true},
    {kFrac, fractionKey, true},
    {kIntg, integerPartKey, true},
    {kRnd, roundDisplayKey, true},
    {kFactorial, factorialKey, true},
    {kStandardDeviation, standardDeviationKey, true},
    {kEstimateX, estimateXKey, true},
    {kEstimateY, estimateYKey, true},
    {kWeightedMean, weightedMeanKey, true},
    {kSigmaPlus, sigmaPlusKey, true},
    {kSigmaMinus, sigmaMinusKey, true},
    {kMean, meanKey, true},
    {kSto, storeKey, true},
    {kRcl, recallKey, true},
    {kPrefix, mantissaKey, true},
    // Programming.
    {kProgramMode, programModeKey, true},
    {kRunStop, runStopKey, true},
    {kBst, backStepKey, false},
    {kGto, goToKey, false},
    {kPse, pauseKey, false},
    {kXLessEqualY, lessOrEqualKey, false},
    {kXEqualZero, equalsZeroKey, false},
    {kClearProgram, clearProgramKey, true},
};

// Searches the table from the top; nullptr means that the key has no row.
const KeyAction* findAction(shell::KeyWord key) {
  for (const KeyAction& a : kActions)
    if (a.key == key) return &a;
  return nullptr;
}

}  // namespace

// SST, g STO and the PC Enter key never reach here: number entry runs SST and hands g STO to
// the display decimals, and normalizeKey makes Enter the ENTER key.
bool isFunctionKey(shell::KeyWord key) {
  // kOff and kExport count as function keys, yet they have no row, so a caller has to deal with
  // them before it calls dispatch.
  return findAction(key) != nullptr || key == kOff || key == kExport;
}

// A key without a row, kOff and kExport included, is not a result key.
bool isResultKey(shell::KeyWord key) {
  const KeyAction* a = findAction(key);
  return a != nullptr && a->resultKey;
}

// The key must have a row in kActions; a true isFunctionKey is not enough, since it also accepts
// kOff and kExport.
void dispatch(Calculator& c, shell::KeyWord key) {
  const KeyAction* a = findAction(key);
  assert(a != nullptr && "number entry ends only on keys of the map");
  const int error = a->run(c);
  // Success leaves errorCode as it was, so dispatch does not clear an earlier error. An invalid
  // date in DATE comes back through dateKey as kErrorDate, 9, is stored here and is shown as Error
  // 8. The financial keys return financial::kNoError, so decimal::kNoError has to have the same
  // value, 0.
  if (error != decimal::kNoError) shared(c).errorCode = error;
}

}  // namespace financial
