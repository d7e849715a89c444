/*
 * Maps each calculator key to the function that carries it out and to the bookkeeping that goes
 * with it. The functions behind the keys have different parameters, so small adapters bring them
 * to one type that takes the calculator and an int and returns an error code. Rows of the table
 * pair a key with such an adapter, the int to pass and the settings for LstX, stack lift, display
 * window, tape and X. findKeyAction looks a key up and returns its row; nothing here calls the
 * function or applies the settings.
 */
#include "programmer/key_map.h"

#include "programmer/arithmetic.h"
#include "programmer/base_display.h"
#include "programmer/bit_ops.h"
#include "programmer/flags.h"
#include "programmer/float_mode.h"
#include "programmer/key_words.h"
#include "programmer/programming.h"
#include "programmer/registers.h"
#include "programmer/stack_keys.h"
#include "programmer/word_size.h"

namespace programmer {
namespace {

using namespace keys;

// Adapters from the engine's functions to one key function type.
template <int (*F)(CalculatorState&)>
int onState(Calculator& c, int) {
  // F is a template argument, so each use makes a separate plain function whose address fits in
  // the table. The int is ignored and the mode is not looked at: F works on the integer state
  // whatever floatMode says.
  return F(c.state);
}

// The integer function, or in float mode the float one.
template <int (*Integer)(CalculatorState&), int (*Float)(CalculatorState&)>
int byMode(Calculator& c, int) {
  // The mode is read when the key is pressed, not when the table is built, so one row serves both
  // modes. The settings in that row are then shared as well; where the modes differ, a setting has
  // to say so itself, as L::integerOnly does for ChS.
  return c.state.floatMode ? Float(c.state) : Integer(c.state);
}

// For key functions that need the whole calculator and not just its state, such as those for
// storage registers and programs.
template <int (*F)(Calculator&)>
int onCalculator(Calculator& c, int) {
  return F(c);
}

// Does no work, but its row still counts: kPgm and kPrfx both use it, yet one has A::set and the
// other A::keep.
int nothing(Calculator&, int) {
  return kNoError;
}

// Written out instead of using byMode because the integer function also needs the shell, so the
// two signatures differ.
int squareRootOfX(Calculator& c, int) {
  if (c.state.floatMode) return floatSquareRoot(c.state);
  return squareRootKey(c.shell, c.state);
}

// 1/x: no effect in the integer modes but keeping a typed number in X.
int reciprocal(Calculator& c, int) {
  if (c.state.floatMode) return floatReciprocal(c.state);
  // The typed number is still only in working X at this point and would not reach X without this
  // call.
  setXFromWorkingX(c.state);
  return kNoError;
}

// Takes the key source because the number of decimals is a further key, which selectFloat reads
// itself.
int floatKey(Calculator& c, int) {
  return selectFloat(c.shell, c.state, keySource(c));
}

// The flag number is read inside setFlag through the same key source; clearFlagKey and testFlagKey
// work alike.
int setFlagKey(Calculator& c, int) {
  return setFlag(c.shell, c.state, keySource(c));
}

int clearFlagKey(Calculator& c, int) {
  return clearFlag(c.shell, c.state, keySource(c));
}

int testFlagKey(Calculator& c, int) {
  return testFlag(c.state, keySource(c));
}

// BSP and the PC Backspace key with no digit typed: CLx in the integer modes only.
int backspace(Calculator& c, int) {
  // The integer entry hands BSP back when it has no digit to remove, and that is how it comes to
  // clear X. In float mode the stack and working X stay as they are.
  return c.state.floatMode ? kNoError : clearX(c.state);
}

// The int from the table is a Base turned into a number by arg, and the cast turns it back.
// Nothing checks the range, so a row for this function has to pass a Base; the same holds for
// showIn, and for complement and test with their own enums.
int base(Calculator& c, int b) {
  return setBase(c.shell, c.state, static_cast<Base>(b));
}

// Shares its argument with base, but the rows differ: showing X in another base leaves the stack
// lift alone and makes no tape record, while changing the base sets the lift and is recorded.
int showIn(Calculator& c, int b) {
  return showInBase(c.shell, c.state, static_cast<Base>(b));
}

int complement(Calculator& c, int mode) {
  return setComplement(c.state, static_cast<Complement>(mode));
}

// Which window to show is a further key, so the key source is passed along.
int window(Calculator& c, int) {
  return selectWindow(c.shell, c.state, keySource(c));
}

int scrollTowardBitZero(Calculator& c, int) {
  return scrollRight(c.shell, c.state);
}

int scrollAwayFromBitZero(Calculator& c, int) {
  return scrollLeft(c.shell, c.state);
}

int status(Calculator& c, int) {
  return showStatus(c.shell, c.state);
}

int test(Calculator& c, int t) {
  return testKey(c, static_cast<Test>(t));
}

// The table passes -1 for DSZ and +1 for ISZ, so one function serves both.
int count(Calculator& c, int delta) {
  return countKey(c, delta);
}

// The overloads let the table name its arguments, as in arg(Base::hex), while the column stays a
// plain int. An argument of a further enum type needs an overload here and a cast back in its
// adapter.
constexpr int arg(Base b) {
  return static_cast<int>(b);
}
constexpr int arg(Complement m) {
  return static_cast<int>(m);
}
constexpr int arg(Test t) {
  return static_cast<int>(t);
}

using L = SavesLastX;
using A = LiftAfter;
using T = TapeRecord;
// Both this column and the last one are bool, so the compiler would accept one pair's names in the
// other's place; the names are there to make such a slip visible when reading a row.
constexpr bool kKept = true, kReset = false;        // the display window
// kKeepsTyped marks rows such as the base keys and the tests, kSetsX those such as the arithmetic
// and stack keys.
constexpr bool kSetsX = true, kKeepsTyped = false;  // X after the function

// Columns in order: key, function, its int argument, LstX saving, stack lift afterwards, display
// window, tape record, X afterwards. The kPlus row thus runs add or floatAdd with an unused 0,
// saves LstX, sets the lift, resets the window, leaves the tape to the key loop and sets X. ENTER
// and CLx have A::clear so that the next number typed replaces X. T::own belongs to functions that
// write their own tape lines, as setFlag and selectFloat do; testFlag writes none, so its row has
// T::loop. A key should have one row, because only the first is found.
const KeyAction kKeyActions[] = {
    // Stack, arithmetic and entry keys. x saves LstX like +, - and /, so that LstX after it
    // gives its operand back.
    {kPlus, byMode<add, floatAdd>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {kMinus, byMode<subtract, floatSubtract>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {kTimes, byMode<multiply, floatMultiply>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {kDivide, byMode<divide, floatDivide>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k9), onState<remainder>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {kComma, byMode<changeSign, floatChangeSign>, 0, L::integerOnly, A::set, kReset, T::loop,
     kSetsX},
    {lower(k8), onState<absoluteValue>, 0, L::yes, A::set, kReset, T::loop, kKeepsTyped},
    {lower(kT), squareRootOfX, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(kY), reciprocal, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {kEnter, byMode<enterNumber, floatEnter>, 0, L::no, A::clear, kReset, T::loop, kSetsX},
    {lower(kG), byMode<clearX, floatClearX>, 0, L::no, A::clear, kReset, T::loop, kSetsX},
    {kG, backspace, 0, L::no, A::clear, kReset, T::loop, kSetsX},
    {kBackspace, backspace, 0, L::no, A::clear, kReset, T::loop, kSetsX},
    {kF, byMode<exchangeXY, floatSwapXY>, 0, L::no, A::set, kReset, T::loop, kSetsX},
    {kD, byMode<rollDown, floatRollDown>, 0, L::no, A::set, kReset, T::loop, kSetsX},
    {lower(kD), byMode<rollUp, floatRollUp>, 0, L::no, A::set, kReset, T::loop, kSetsX},
    {lower(kH), byMode<recallLastX, floatLastX>, 0, L::no, A::keep, kReset, T::loop, kSetsX},
    {kSto, onCalculator<storeKey>, 0, L::no, A::set, kKept, T::own, kSetsX},
    {kRcl, onCalculator<recallKey>, 0, L::no, A::set, kReset, T::own, kSetsX},
    {kIndirect, onCalculator<recallIndirectKey>, 0, L::no, A::keep, kReset, T::own, kSetsX},
    {kIndex, onCalculator<recallIndexKey>, 0, L::no, A::keep, kReset, T::own, kSetsX},
    {upper(kQ), onCalculator<exchangeIndirectKey>, 0, L::no, A::set, kReset, T::loop, kSetsX},
    {upper(kW), onCalculator<exchangeIndexKey>, 0, L::no, A::set, kReset, T::loop, kSetsX},
    {upper(kV), onState<setWordSize>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kJ), complement, arg(Complement::ones), L::no, A::keep, kReset, T::loop, kSetsX},
    {upper(kK), complement, arg(Complement::twos), L::no, A::keep, kReset, T::loop, kSetsX},
    {upper(kL), complement, arg(Complement::unsignedMode), L::no, A::keep, kReset, T::loop, kSetsX},
    {upper(kB), floatKey, 0, L::no, A::set, kReset, T::own, kSetsX},
    {kE, base, arg(Base::hex), L::no, A::set, kReset, T::loop, kKeepsTyped},
    {kR, base, arg(Base::dec), L::no, A::set, kReset, T::loop, kKeepsTyped},
    {kT, base, arg(Base::oct), L::no, A::set, kReset, T::loop, kKeepsTyped},
    {kY, base, arg(Base::bin), L::no, A::set, kReset, T::loop, kKeepsTyped},
    {upper(kE), showIn, arg(Base::hex), L::no, A::keep, kReset, T::none, kKeepsTyped},
    {upper(kR), showIn, arg(Base::dec), L::no, A::keep, kReset, T::none, kKeepsTyped},
    {upper(kT), showIn, arg(Base::oct), L::no, A::keep, kReset, T::none, kKeepsTyped},
    {upper(kY), showIn, arg(Base::bin), L::no, A::keep, kReset, T::none, kKeepsTyped},
    {upper(kH), window, 0, L::no, A::keep, kReset, T::loop, kKeepsTyped},
    {lower(kV), scrollTowardBitZero, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},
    {lower(kB), scrollAwayFromBitZero, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},
    {upper(kComma), status, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},

    // Programming keys.
    {kGsb, onCalculator<gsbKey>, 0, L::no, A::set, kKept, T::own, kSetsX},
    {kGto, onCalculator<gtoKey>, 0, L::no, A::set, kKept, T::own, kKeepsTyped},
    {kRtn, onCalculator<rtnKey>, 0, L::no, A::set, kKept, T::loop, kKeepsTyped},
    {kLbl, onCalculator<lblKey>, 0, L::no, A::set, kKept, T::own, kKeepsTyped},
    {lower(kE), count, -1, L::no, A::set, kKept, T::loop, kKeepsTyped},  // DSZ
    {lower(kR), count, +1, L::no, A::set, kKept, T::loop, kKeepsTyped},  // ISZ
    {lower(kJ), test, arg(Test::xLessEqualY), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {lower(kK), test, arg(Test::xLessThanZero), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {lower(kL), test, arg(Test::xGreaterThanY), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {lower(kSemicolon), test, arg(Test::xGreaterThanZero), L::no, A::set, kKept, T::loop,
     kKeepsTyped},
    {lower(kM), test, arg(Test::xNotEqualY), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {lower(kComma), test, arg(Test::xNotEqualZero), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {lower(kPeriod), test, arg(Test::xEqualY), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {lower(kSlash), test, arg(Test::xEqualZero), L::no, A::set, kKept, T::loop, kKeepsTyped},
    {kRunStop, onCalculator<runStopKey>, 0, L::no, A::keep, kKept, T::loop, kSetsX},
    {kBst, onCalculator<backStepKey>, 0, L::no, A::set, kKept, T::loop, kKeepsTyped},
    {kProgramRun, onCalculator<programModeKey>, 0, L::no, A::keep, kKept, T::none, kKeepsTyped},
    {lower(kF), onCalculator<pauseKey>, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},
    // PGM clears the program only in program-entry mode; PRFX acts there only.
    {kPgm, nothing, 0, L::no, A::set, kKept, T::loop, kKeepsTyped},
    {upper(kF), onCalculator<clearRegistersKey>, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},
    {kPrfx, nothing, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},

    // Bit operations (integer modes).
    {upper(k1), onState<shiftLeft>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k2), onState<shiftRight>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k3), onState<rotateLeft>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k4), onState<rotateRight>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k5), onState<rotateLeftN>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k6), onState<rotateRightN>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k7), onState<maskLeft>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k8), onState<maskRight>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(k0), onState<logicalXor>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k1), onState<leftJustify>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k2), onState<arithmeticShiftRight>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k3), onState<rotateLeftCarry>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k4), onState<rotateRightCarry>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k5), onState<rotateLeftCarryN>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k6), onState<rotateRightCarryN>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {lower(k7), onState<bitCount>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kU), onState<setBit>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kI), onState<clearBit>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kO), onState<testBit>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kP), onState<logicalAnd>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kSlash), onState<logicalOr>, 0, L::yes, A::set, kReset, T::loop, kSetsX},
    {upper(kSemicolon), onState<logicalNot>, 0, L::yes, A::set, kReset, T::loop, kSetsX},

    // Flag keys.
    {lower(kU), setFlagKey, 0, L::no, A::set, kKept, T::own, kSetsX},
    {lower(kI), clearFlagKey, 0, L::no, A::set, kKept, T::own, kSetsX},
    {lower(kO), testFlagKey, 0, L::no, A::set, kKept, T::loop, kSetsX},

    // Keys without a function: they end a number entry and redisplay.
    {upper(kM), nothing, 0, L::no, A::keep, kKept, T::loop, kKeepsTyped},
    {lower(k9), nothing, 0, L::no, A::keep, kReset, T::loop, kKeepsTyped},
    {lower(k0), nothing, 0, L::no, A::keep, kReset, T::loop, kKeepsTyped},
    {lower(kP), nothing, 0, L::no, A::keep, kReset, T::loop, kKeepsTyped},
    {kAltF10, nothing, 0, L::no, A::keep, kReset, T::loop, kKeepsTyped},
};

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to be ready for nullptr.
const KeyAction* findKeyAction(shell::KeyWord key) {
  // A plain scan from the top, so the rows need no sorting and can stay grouped by subject.
  for (const KeyAction& a : kKeyActions)
    if (a.key == key) return &a;
  // Reached by a key without a row, such as an unshifted digit, which the number entry takes for
  // itself. Keys that merely end an entry do have rows, with the function nothing, and so are not
  // reported as unknown.
  return nullptr;
}

}  // namespace programmer
