/*
 * Turns a MathResult into the state change and error code that a key handler returns; on failure
 * setX and dropWith store no result and pass on failureCode's answer.
 */
#include "scientific/key_results.h"

#include "decimal/stack.h"
#include "shell/display_line.h"

namespace scientific {

int failureCode(Calculator& c, MathFailure failure) {
  switch (failure) {
    case MathFailure::none:
      return decimal::kNoError;
    case MathFailure::refused:
      return decimal::kErrorMath;
    case MathFailure::libraryError:
      shell::mathError(c.shell);
      return decimal::kErrorMath;
  }
  return decimal::kErrorMath;
}

int setX(Calculator& c, MathResult result) {
  if (!result.ok()) return failureCode(c, result.failure);
  levelOf(c, decimal::kX) = result.value;
  return decimal::kNoError;
}

int dropWith(Calculator& c, MathResult result) {
  if (!result.ok()) return failureCode(c, result.failure);
  // X is written after the drop, so it holds the result whatever the drop leaves there.
  decimal::dropStack(c.state.core);
  levelOf(c, decimal::kX) = result.value;
  return decimal::kNoError;
}

}  // namespace scientific
