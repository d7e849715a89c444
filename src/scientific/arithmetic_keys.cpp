/*
 * Computes the arithmetic keys and the one-number functions of x. A key handler reads its operands
 * from the calculator, a helper computes a MathResult, and setX or dropWith stores it and supplies
 * the handler's return code. Handlers that refuse an operand themselves return the math error
 * before anything is stored. ABS, RND and x! bypass the MathResult path.
 */
#include "scientific/arithmetic_keys.h"

#include <cmath>

#include "decimal/factorial.h"
#include "decimal/registers.h"
#include "decimal/rules.h"
#include "scientific/key_results.h"

namespace scientific {
namespace {

constexpr double kSmallestDivisor = 1e-100;

// The comparison is strict, so 1e-100 itself still divides, and the sign of x does not matter.
bool tooSmallToDivideBy(double x) {
  return std::fabs(x) < kSmallestDivisor;
}

// y is the left operand, so Y = 8 and x = 2 give 6 for subtract, 4 for divide and 64 for power.
MathResult arithmetic(Arithmetic operation, double y, double x) {
  switch (operation) {
    case Arithmetic::add:
      return libraryResult(y + x);
    case Arithmetic::subtract:
      return libraryResult(y - x);
    case Arithmetic::multiply:
      return libraryResult(y * x);
    case Arithmetic::divide:
      if (tooSmallToDivideBy(x)) return refused();
      return libraryResult(y / x);
    case Arithmetic::power:
      return libraryResult(std::pow(y, x));
  }
  // The operation arrives as a cast int, so a number outside the enumeration ends here as a
  // refusal.
  return refused();
}

MathResult oneNumber(OneNumberFunction f, double x) {
  switch (f) {
    case OneNumberFunction::root:
      return libraryResult(std::sqrt(x));
    case OneNumberFunction::exponential:
      return libraryResult(std::exp(x));
    case OneNumberFunction::naturalLog:
      return libraryResult(std::log(x));
    case OneNumberFunction::commonLog:
      return libraryResult(std::log10(x));
    case OneNumberFunction::tenPower:
      return libraryResult(std::pow(10.0, x));
    case OneNumberFunction::square:
      return libraryResult(std::pow(x, 2.0));
  }
  return refused();
}

}  // namespace

int arithmeticKey(Calculator& c, int operation) {
  // Both operands are read before dropWith runs, so the drop cannot disturb them.
  const double y = levelOf(c, decimal::kY);
  return dropWith(c, arithmetic(static_cast<Arithmetic>(operation), y, entryX(c)));
}

int percentKey(Calculator& c, int) {
  // With Y = 200 and x = 15 this is 200 * 15 / 100 = 30; the result goes through setX, not
  // dropWith.
  return setX(c, libraryResult(levelOf(c, decimal::kY) * entryX(c) / 100));
}

int deltaPercentKey(Calculator& c, int) {
  const double y = levelOf(c, decimal::kY);
  // Y is the base and the divisor here, and just an exact zero is refused, not the 1e-100 range. Y
  // = 50 and x = 60 give (60 - 50) / 50 * 100 = 20.
  if (y == 0) return decimal::kErrorMath;
  return setX(c, libraryResult((entryX(c) - y) / y * 100));
}

int oneNumberKey(Calculator& c, int function) {
  return setX(c, oneNumber(static_cast<OneNumberFunction>(function), entryX(c)));
}

int reciprocalKey(Calculator& c, int) {
  if (tooSmallToDivideBy(entryX(c))) return decimal::kErrorMath;
  return setX(c, libraryResult(1 / entryX(c)));
}

int absKey(Calculator& c, int) {
  levelOf(c, decimal::kX) = std::fabs(entryX(c));
  return decimal::kNoError;
}

int roundKey(Calculator& c, int) {
  decimal::roundToDisplay(c.core);
  return decimal::kNoError;
}

int factorialKey(Calculator& c, int) {
  return decimal::factorial(c.state.core, decimal::kScientificRules);
}

}  // namespace scientific
