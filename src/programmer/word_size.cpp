/*
 * Changes how stored words are read and leaves refitting them to fitStack, which masks the stack
 * and working X to ws.
 */
#include "programmer/word_size.h"

namespace programmer {

int setWordSize(CalculatorState& s) {
  const Word size = s.workingX;
  s.x = s.y;
  s.y = s.z;
  s.z = s.t;
  s.workingX = s.x;
  // Compared as a 64-bit word before the cast to int, so a huge size cannot wrap into range.
  if (size > kMaxWordSize) return kErrorRange;
  s.ws = size == 0 ? kMaxWordSize : static_cast<int>(size);
  return kNoError;
}

int setComplement(CalculatorState& s, Complement complement) {
  s.complement = complement;
  s.x = s.workingX;
  return kNoError;
}

void fitStack(CalculatorState& s) {
  s.x = fit(s.x, s.ws);
  s.y = fit(s.y, s.ws);
  s.z = fit(s.z, s.ws);
  s.t = fit(s.t, s.ws);
  s.workingX = fit(s.workingX, s.ws);
}

}  // namespace programmer
