#include "programmer/stack_keys.h"

namespace programmer {
namespace {

// The stack of one register set, so that each key is written once for both.
template <typename Value>
struct Stack {
  Value& x;
  Value& y;
  Value& z;
  Value& t;
  Value& workingX;
  Value& lstX;
};

Stack<Word> integerStack(CalculatorState& s) {
  return {s.x, s.y, s.z, s.t, s.workingX, s.lstX};
}

Stack<double> floatStack(CalculatorState& s) {
  FloatState& f = s.floating;
  return {f.x, f.y, f.z, f.t, f.workingX, f.lstX};
}

template <typename Value>
void lift(Stack<Value> k) {
  k.t = k.z;
  k.z = k.y;
  k.y = k.x;
}

// Runs op on the register set of the current mode.
template <typename Op>
int onStack(CalculatorState& s, Op op) {
  if (s.floatMode) {
    op(floatStack(s));
  } else {
    op(integerStack(s));
  }
  return kNoError;
}

}  // namespace

void setXFromWorkingX(CalculatorState& s) {
  onStack(s, [](auto k) { k.x = k.workingX; });
}

void setWorkingXFromX(CalculatorState& s) {
  onStack(s, [](auto k) { k.workingX = k.x; });
}

void liftStack(CalculatorState& s) {
  onStack(s, [](auto k) { lift(k); });
}

void saveLastX(CalculatorState& s) {
  onStack(s, [](auto k) { k.lstX = k.workingX; });
}

int enterNumber(CalculatorState& s) {
  return onStack(s, [](auto k) {
    k.x = k.workingX;
    lift(k);
  });
}

int clearX(CalculatorState& s) {
  return onStack(s, [](auto k) {
    k.x = 0;
    k.workingX = 0;
  });
}

int exchangeXY(CalculatorState& s) {
  return onStack(s, [](auto k) {
    k.x = k.y;
    k.y = k.workingX;
  });
}

int rollDown(CalculatorState& s) {
  return onStack(s, [](auto k) {
    k.x = k.y;
    k.y = k.z;
    k.z = k.t;
    k.t = k.workingX;
  });
}

int rollUp(CalculatorState& s) {
  return onStack(s, [](auto k) {
    k.x = k.t;
    k.t = k.z;
    k.z = k.y;
    k.y = k.workingX;
  });
}

int recallLastX(CalculatorState& s) {
  return onStack(s, [](auto k) {
    k.x = k.workingX;
    lift(k);
    k.x = k.lstX;
  });
}

}  // namespace programmer
