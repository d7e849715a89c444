#pragma once
// The storage registers R0-R15 and the index register I, reached directly or through I, in
// the integer and the float register sets: STO, RCL, (i), (I), x<>(i), x<>(I) and REG.
//
// Invariants:
// - Register keys: a digit 0-9 or A-F (register 0-15); (I) (5F73h, also the plain S key);
//   (i) (5E61h, also the plain A key), the register whose number I holds.
// - Integer I designates the register of its unsigned value (the bits it holds, unfitted);
//   above 15 is Error 3. Float I must be a whole number (else Error 3); below 0 or above 15
//   nothing is stored or recalled and no error is shown.
// - STO and RCL record themselves on the tape: their key line, then the register key with the
//   result.
#include "programmer/calculator.h"

namespace programmer {

int storeKey(Calculator& c);             // STO
int recallKey(Calculator& c);            // RCL
int recallIndirectKey(Calculator& c);    // (i) alone: RCL (i)
int recallIndexKey(Calculator& c);       // (I) alone: RCL (I)
int exchangeIndirectKey(Calculator& c);  // x<>(i)
int exchangeIndexKey(Calculator& c);     // x<>(I)
int clearRegistersKey(Calculator& c);    // REG: R0-R15 and I of the current mode to 0

}  // namespace programmer
