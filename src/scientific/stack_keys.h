#pragma once
// The stack, register, mode and statistics keys: ENTER, CLx, CHS, the exchanges and rolls,
// LSTx, pi, STO and RCL, I and x<->I, FIX/SCI/ENG with their digit, the angle modes, PRFX,
// REG, the statistics keys.
//
// Invariants:
// - x is EntryX; the key loop has lifted the stack already when a number was keyed.
// - FIX, SCI and ENG change the display mode at once; the digit key after them sets the
//   display digits, any other key is handed back to run next.
// - REG clears the four stack levels and the storage registers 0 to 21.
#include "scientific/calculator.h"

namespace scientific {

int enterKey(Calculator& c, int);
int clearXKey(Calculator& c, int);
int nothingMoreKey(Calculator& c, int);  // the keys whose work the key loop's sync does
int exchangeXYKey(Calculator& c, int);
int rollDownKey(Calculator& c, int);
int rollUpKey(Calculator& c, int);
int lastXKey(Calculator& c, int);
int piKey(Calculator& c, int);
int storeKey(Calculator& c, int);
int recallKey(Calculator& c, int);
int indexKey(Calculator& c, int);
int exchangeIndexKey(Calculator& c, int);
int displayModeKey(Calculator& c, int mode);  // DisplayMode
int angleModeKey(Calculator& c, int mode);    // AngleMode
int clearRegistersKey(Calculator& c, int);
int clearStatisticsKey(Calculator& c, int);
int accumulateKey(Calculator& c, int direction);  // +1 sigma+, -1 sigma-
int meanKey(Calculator& c, int);
int deviationKey(Calculator& c, int);
int estimateKey(Calculator& c, int);
int regressionKey(Calculator& c, int);

}  // namespace scientific
