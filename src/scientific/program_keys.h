#pragma once
// The program keys in run mode: R/S, GTO, GSB, RTN, LBL, the label keys A to E, PSE and the
// short pause, P/R, the eight tests, the flags, I with indirect access, DSE and ISG.
//
// Invariants:
// - At most kReturnStackDepth returns are pending; GSB and RTN typed on the keyboard (no
//   program running) empty the return stack first.
// - R/S pressed while a program runs only stops it.
// - A test that fails moves the pointer over the next step, so in a running program that
//   step does not run.
// - The key functions return kNoError or an error code: Error 3 (I no whole number 0..9),
//   Error 4 (label or step not found), Error 5 (a fifth pending return), Error 6 (a flag key
//   other than 0 or 1, or F? outside a program).
#include "scientific/calculator.h"

namespace scientific {

enum class Test {
  xLessEqualY,
  xLessThanZero,
  xGreaterThanY,
  xGreaterThanZero,
  xNotEqualY,
  xNotEqualZero,
  xEqualY,
  xEqualZero,
};
enum class FlagKey { set, clear, test };

int runStopKey(Calculator& c, int);
int goToKey(Calculator& c, int);
int subroutineKey(Calculator& c, int);
int returnKey(Calculator& c, int);
int labelKey(Calculator& c, int);
int labelRunKey(Calculator& c, int);  // A to E
int pauseKey(Calculator& c, int);
int shortPauseKey(Calculator& c, int);
int programModeKey(Calculator& c, int);
int testKey(Calculator& c, int test);          // Test
int flagKey(Calculator& c, int flagKey);       // FlagKey
int indirectKey(Calculator& c, int exchange);  // 0 (i), 1 x<->(i)
int loopKey(Calculator& c, int increment);     // 0 DSE, 1 ISG

}  // namespace scientific
