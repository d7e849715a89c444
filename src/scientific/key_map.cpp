/*
 * Maps a key word to the action that carries it out. The actions are written by hand in kActions,
 * grouped by subject, then copied and sorted by key at compile time, so a lookup is a binary
 * search over constant data. A row joins the key, what happens before the handler, the handler
 * with its int argument, the stack-lift setting afterwards, and a final flag. The handlers live in
 * the included key files; nothing is called from here.
 */
#include "scientific/key_map.h"

#include <algorithm>
#include <array>

#include "scientific/arithmetic_keys.h"
#include "scientific/function_keys.h"
#include "scientific/key_table.h"
#include "scientific/program_keys.h"
#include "scientific/stack_keys.h"
#include "scientific/trigonometry.h"

namespace scientific {
namespace {

using namespace keys;

// Values for the second column. Rows with lastX are mainly those whose handler turns x into a
// result, such as the arithmetic keys and SIN. A row with none leaves any preparation to its
// handler: randomNumberKey, for one, calls syncX itself.
constexpr Before none = Before::nothing, lastX = Before::lastX, sync = Before::sync;
// Values for the fifth column. Clear appears for ENTER, CLx and the two sigma keys. Keep appears
// for mode and program keys, but also for some functions of x such as ABS, HYP and RND, so a new
// function should not be assumed to use set. Reciprocal alone has setUnlessError, because a
// refused 1/x must be told apart from a finished one.
constexpr LiftAfter set = LiftAfter::set, clear = LiftAfter::clear, keep = LiftAfter::keep;
// Values for the last column. Own marks STO, RCL, FIX, SCI, ENG, GTO, GSB, LBL and the three flag
// keys; HYP has loop although its handler reads another key.
constexpr bool own = true, loop = false;

// The arg overloads turn an enumerator into the plain int a handler takes, and the handler casts
// it back. The enumeration must therefore be the one that handler expects: arg(Arithmetic::add)
// beside oneNumberKey would compile and select the root, since both enumerators are 0.
constexpr int arg(Arithmetic a) {
  return static_cast<int>(a);
}
constexpr int arg(OneNumberFunction f) {
  return static_cast<int>(f);
}
constexpr int arg(TrigFunction f) {
  return static_cast<int>(f);
}
constexpr int arg(DisplayMode m) {
  return static_cast<int>(m);
}
constexpr int arg(AngleMode m) {
  return static_cast<int>(m);
}
constexpr int arg(Test t) {
  return static_cast<int>(t);
}
constexpr int arg(FlagKey f) {
  return static_cast<int>(f);
}

// Order within this table is free, because the lookup uses the sorted copy. One handler often
// serves several rows, told apart by the argument: 0 and 1 separate HYP from HYP-1, Py,x from Cy,x
// and DSE from ISG, while accumulateKey takes 1 or -1. The five label keys all pass 0, so the
// argument cannot tell labelRunKey which label was pressed. Rows with nothingMoreKey, such as CHS
// and PREFIX, differ just in the columns around the handler. A new key needs a row here with a key
// word not used by another row.
constexpr KeyAction kActions[] = {
    // Arithmetic and functions of x.
    {kPlus, lastX, arithmeticKey, arg(Arithmetic::add), set, loop},
    {kMinus, lastX, arithmeticKey, arg(Arithmetic::subtract), set, loop},
    {kTimes, lastX, arithmeticKey, arg(Arithmetic::multiply), set, loop},
    {kDivide, lastX, arithmeticKey, arg(Arithmetic::divide), set, loop},
    {kPower, lastX, arithmeticKey, arg(Arithmetic::power), set, loop},
    {kPercent, lastX, percentKey, 0, set, loop},
    {kDeltaPercent, lastX, deltaPercentKey, 0, set, loop},
    {kRoot, lastX, oneNumberKey, arg(OneNumberFunction::root), set, loop},
    {kExp, lastX, oneNumberKey, arg(OneNumberFunction::exponential), set, loop},
    {kLn, lastX, oneNumberKey, arg(OneNumberFunction::naturalLog), set, loop},
    {kLog, lastX, oneNumberKey, arg(OneNumberFunction::commonLog), set, loop},
    {kTenPower, lastX, oneNumberKey, arg(OneNumberFunction::tenPower), set, loop},
    {kSquare, lastX, oneNumberKey, arg(OneNumberFunction::square), set, loop},
    {kReciprocal, lastX, reciprocalKey, 0, LiftAfter::setUnlessError, loop},
    {kAbs, lastX, absKey, 0, keep, loop},
    {kSin, lastX, trigonometricKey, arg(TrigFunction::sine), set, loop},
    {kCos, lastX, trigonometricKey, arg(TrigFunction::cosine), set, loop},
    {kTan, lastX, trigonometricKey, arg(TrigFunction::tangent), set, loop},
    {kArcSin, lastX, inverseTrigonometricKey, arg(TrigFunction::sine), set, loop},
    {kArcCos, lastX, inverseTrigonometricKey, arg(TrigFunction::cosine), set, loop},
    {kArcTan, lastX, inverseTrigonometricKey, arg(TrigFunction::tangent), set, loop},
    {kHyp, lastX, hyperbolicKey, 0, keep, loop},
    {kHypInverse, lastX, hyperbolicKey, 1, keep, loop},
    {kToRectangular, lastX, toRectangularKey, 0, set, loop},
    {kToPolar, lastX, toPolarKey, 0, set, loop},
    {kToRadians, lastX, toRadiansKey, 0, set, loop},
    {kToDegrees, lastX, toDegreesKey, 0, keep, loop},
    {kToHms, lastX, toHoursMinutesSecondsKey, 0, keep, loop},
    {kToHours, lastX, toHoursKey, 0, keep, loop},
    {kFrac, lastX, fractionalPartKey, 0, set, loop},
    {kInt, lastX, integerPartKey, 0, set, loop},
    {kFactorial, lastX, factorialKey, 0, set, loop},
    {kPermutations, none, permutationsKey, 0, set, loop},
    {kCombinations, none, permutationsKey, 1, set, loop},
    {kRnd, lastX, roundKey, 0, keep, loop},
    {kRandom, none, randomNumberKey, 0, set, loop},
    // Stack, register and mode keys.
    {kEnter, sync, enterKey, 0, clear, loop},
    {kClx, none, clearXKey, 0, clear, loop},
    {kChs, sync, nothingMoreKey, 0, set, loop},
    {kExchangeXY, none, exchangeXYKey, 0, set, loop},
    {kRollDown, none, rollDownKey, 0, set, loop},
    {kRollUp, none, rollUpKey, 0, set, loop},
    {kLastX, sync, lastXKey, 0, set, loop},
    {kPiKey, sync, piKey, 0, set, loop},
    {kSto, none, storeKey, 0, set, own},
    {kRcl, none, recallKey, 0, set, own},
    {kIndex, none, indexKey, 0, set, loop},
    {kExchangeIndex, none, exchangeIndexKey, 0, set, loop},
    {kExchangeIndirect, none, indirectKey, 1, keep, loop},
    {kIndirect, none, indirectKey, 0, keep, loop},
    {kFix, sync, displayModeKey, arg(DisplayMode::fix), keep, own},
    {kSci, sync, displayModeKey, arg(DisplayMode::sci), keep, own},
    {kEng, sync, displayModeKey, arg(DisplayMode::eng), keep, own},
    {kDeg, sync, angleModeKey, arg(AngleMode::degrees), keep, loop},
    {kRad, sync, angleModeKey, arg(AngleMode::radians), keep, loop},
    {kGrd, sync, angleModeKey, arg(AngleMode::grads), keep, loop},
    {kPrefix, sync, nothingMoreKey, 0, keep, loop},
    {kClearRegisters, none, clearRegistersKey, 0, keep, loop},
    {kClearStatistics, none, clearStatisticsKey, 0, set, loop},
    // Statistics.
    {kSigmaPlus, lastX, accumulateKey, 1, clear, loop},
    {kSigmaMinus, lastX, accumulateKey, -1, clear, loop},
    {kMean, none, meanKey, 0, set, loop},
    {kDeviation, none, deviationKey, 0, set, loop},
    {kEstimate, lastX, estimateKey, 0, set, loop},
    {kRegression, none, regressionKey, 0, keep, loop},
    // Program keys and tests.
    {kGto, sync, goToKey, 0, keep, own},
    {kGsb, sync, subroutineKey, 0, keep, own},
    {kRunStop, sync, runStopKey, 0, keep, loop},
    {kRtn, sync, returnKey, 0, set, loop},
    {kPse, sync, pauseKey, 0, keep, loop},
    {kLbl, sync, labelKey, 0, keep, own},
    {kProgramMode, sync, programModeKey, 0, keep, loop},
    {kLabelA, sync, labelRunKey, 0, keep, loop},
    {kLabelB, sync, labelRunKey, 0, keep, loop},
    {kLabelC, sync, labelRunKey, 0, keep, loop},
    {kLabelD, sync, labelRunKey, 0, keep, loop},
    {kLabelE, sync, labelRunKey, 0, keep, loop},
    {kSf, sync, flagKey, arg(FlagKey::set), set, own},
    {kCf, sync, flagKey, arg(FlagKey::clear), set, own},
    {kFlagTest, sync, flagKey, arg(FlagKey::test), set, own},
    {kXLessEqualY, sync, testKey, arg(Test::xLessEqualY), set, loop},
    {kXLessThanZero, sync, testKey, arg(Test::xLessThanZero), set, loop},
    {kXGreaterThanY, sync, testKey, arg(Test::xGreaterThanY), set, loop},
    {kXGreaterThanZero, sync, testKey, arg(Test::xGreaterThanZero), set, loop},
    {kXNotEqualY, sync, testKey, arg(Test::xNotEqualY), set, loop},
    {kXNotEqualZero, sync, testKey, arg(Test::xNotEqualZero), set, loop},
    {kXEqualY, sync, testKey, arg(Test::xEqualY), set, loop},
    {kXEqualZero, sync, testKey, arg(Test::xEqualZero), set, loop},
    {kDse, sync, loopKey, 0, keep, loop},
    {kIsg, sync, loopKey, 1, keep, loop},
    // Keys that act in program-entry mode only keep a number just keyed.
    {kBst, sync, nothingMoreKey, 0, keep, loop},
    {kClearProgram, sync, nothingMoreKey, 0, keep, loop},
    {kShortPause, sync, shortPauseKey, 0, keep, loop},
};

// The actions ordered by key, for the lookup every keystroke makes.
constexpr auto kActionsByKey = [] {
  // The size follows kActions, so adding a row needs no count to be updated.
  std::array<KeyAction, std::size(kActions)> sorted{};
  std::copy(std::begin(kActions), std::end(kActions), sorted.begin());
  // Sorting must use the same key order as the search in findKeyAction, or lower_bound would miss
  // keys that are present.
  std::sort(sorted.begin(), sorted.end(),
            [](const KeyAction& a, const KeyAction& b) { return a.key < b.key; });
  return sorted;
}();

// Equal keys are neighbours after sorting, so comparing adjacent rows finds every duplicate.
// Without this check a key listed twice would compile, and the search would silently pick one of
// its two rows.
static_assert(std::adjacent_find(kActionsByKey.begin(), kActionsByKey.end(),
                                 [](const KeyAction& a, const KeyAction& b) {
                                   return a.key == b.key;
                                 }) == kActionsByKey.end(),
              "each key has one action");

}  // namespace

// Returns null for a key with no action, so callers must test the result. A non-null pointer
// refers to the constant table: it stays valid for the whole run and is not to be freed.
const KeyAction* findKeyAction(shell::KeyWord key) {
  const auto found =
      std::lower_bound(kActionsByKey.begin(), kActionsByKey.end(), key,
                       [](const KeyAction& action, shell::KeyWord k) { return action.key < k; });
  // lower_bound stops at the first action whose key is not below the one sought. For a missing key
  // that is the next larger key, or the end if there is none, hence both tests. The end test must
  // come first, since the end position cannot be dereferenced.
  if (found == kActionsByKey.end() || found->key != key) return nullptr;
  // Turns the array iterator into a plain pointer, as an iterator need not be one.
  return &*found;
}

}  // namespace scientific
