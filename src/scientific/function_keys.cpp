/*
 * Handlers for the scientific function keys. They read x through entryX and a second operand from
 * Y, call a function from the math files, and store the outcome through setX, setXAndY or
 * dropWith, whose return value is the key's error code. The trigonometric and coordinate keys also
 * pass the angle mode. HYP and Ran# differ: one reads a further key, the other pushes a new
 * number.
 */
#include "scientific/function_keys.h"

#include "decimal/stack.h"
#include "scientific/coordinates.h"
#include "scientific/hours_minutes_seconds.h"
#include "scientific/key_results.h"
#include "scientific/key_table.h"
#include "scientific/number_parts.h"
#include "scientific/permutations.h"
#include "scientific/trigonometry.h"
#include "shell/key_input.h"

namespace scientific {
namespace {

// On false, f is left as the caller set it, so it must not be used.
bool trigFunctionOf(shell::KeyWord key, TrigFunction& f) {
  switch (key) {
    case keys::kSin:
      f = TrigFunction::sine;
      return true;
    case keys::kCos:
      f = TrigFunction::cosine;
      return true;
    case keys::kTan:
      f = TrigFunction::tangent;
      return true;
    default:
      return false;
  }
}

// The failure test comes before both writes, so a failed conversion stores neither coordinate. The
// point was computed from X and Y beforehand, so overwriting X first does no harm.
int setXAndY(Calculator& c, const PlanePoint& p) {
  if (p.failure != MathFailure::none) return failureCode(c, p.failure);
  levelOf(c, decimal::kX) = p.x;
  levelOf(c, decimal::kY) = p.y;
  return decimal::kNoError;
}

}  // namespace

int trigonometricKey(Calculator& c, int function) {
  return setX(c, trigonometric(static_cast<TrigFunction>(function), entryX(c), c.state.angleMode));
}

int inverseTrigonometricKey(Calculator& c, int function) {
  return setX(
      c, inverseTrigonometric(static_cast<TrigFunction>(function), entryX(c), c.state.angleMode));
}

int hyperbolicKey(Calculator& c, int inverse) {
  // The key that selects the function is read here, so the handler finishes only after a second
  // key has arrived.
  const shell::KeyWord key = shell::nextKey(c.shell);
  TrigFunction f = TrigFunction::sine;
  if (!trigFunctionOf(key, f)) {
    // The other key is not consumed: X first takes the number being keyed, then the key is queued
    // so that it runs as an ordinary key. No hyperbolic function is computed and no error is
    // returned.
    decimal::syncX(c.state.core);
    shell::queueKey(c.shell, key);
    return decimal::kNoError;
  }
  return setX(c, inverse ? inverseHyperbolic(f, entryX(c)) : hyperbolic(f, entryX(c)));
}

int toRectangularKey(Calculator& c, int) {
  // X holds the radius and Y the angle on entry.
  return setXAndY(c, toRectangular(entryX(c), levelOf(c, decimal::kY), c.state.angleMode));
}

int toPolarKey(Calculator& c, int) {
  return setXAndY(c, toPolar(entryX(c), levelOf(c, decimal::kY), c.state.angleMode));
}

int toRadiansKey(Calculator& c, int) {
  // Works from degrees whatever c.state.angleMode says, unlike the trigonometric keys.
  return setX(c, libraryResult(degreesToRadians(entryX(c))));
}

int toDegreesKey(Calculator& c, int) {
  return setX(c, libraryResult(radiansToDegrees(entryX(c))));
}

int toHoursMinutesSecondsKey(Calculator& c, int) {
  return setX(c, libraryResult(toHoursMinutesSeconds(entryX(c))));
}

int toHoursKey(Calculator& c, int) {
  return setX(c, libraryResult(toDecimalHours(entryX(c))));
}

int fractionalPartKey(Calculator& c, int) {
  return setX(c, libraryResult(fractionalPart(entryX(c))));
}

int integerPartKey(Calculator& c, int) {
  return setX(c, libraryResult(integerPart(entryX(c))));
}

int permutationsKey(Calculator& c, int combinationsWanted) {
  // n is in Y and k in X, so 5 ENTER 2 counts choices of 2 out of 5.
  const double n = levelOf(c, decimal::kY), k = entryX(c);
  return dropWith(c, combinationsWanted ? combinations(n, k) : permutations(n, k));
}

int randomNumberKey(Calculator& c, int) {
  // The order matters: the number being keyed must be in X before the lift moves X up, and the
  // lift must precede the write, or the old X would be lost.
  decimal::syncX(c.state.core);
  decimal::liftStack(c.state.core);
  levelOf(c, decimal::kX) = nextRandomNumber(c.state.random);
  return decimal::kNoError;
}

}  // namespace scientific
