#pragma once
// What a scientific function hands back: its value, or how it failed. An argument the
// function itself refuses is Error 0 with the stack as it was; a failure of the elementary
// functions (domain, singularity, overflow) is a math error, which clears the stack.
//
// Invariants:
// - value is finite whenever failure is none.
#include <cmath>

namespace scientific {

enum class MathFailure {
  none,
  refused,       // Error 0, nothing changed
  libraryError,  // math error: result 0, stack cleared, Error 0
};

struct MathResult {
  double value = 0;
  MathFailure failure = MathFailure::none;

  bool ok() const { return failure == MathFailure::none; }
};

inline MathResult refused() {
  return {0, MathFailure::refused};
}

// The library reports a failure by a result that is not a finite number.
inline MathResult libraryResult(double value) {
  if (!std::isfinite(value)) return {0, MathFailure::libraryError};
  return {value, MathFailure::none};
}

}  // namespace scientific
