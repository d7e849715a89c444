#pragma once
// Running keystroke programs: the key reader that serves the key queue, program steps and
// the keyboard; fetching steps, single-stepping, subroutines with the four-deep return stack,
// jumps, labels, the conditional tests with their skip rule and the loop counters on I.
//
// Invariants:
// - readKey hands out queued keys first. With the queue empty it runs the program-entry loop
//   in program-entry mode, and while a program runs it first fetches the next step, whose
//   words (key, then argument, each when not 0) go onto the key queue.
// - A key pressed during a run stops the program once the keys of the current step are used
//   up; that key is then read as typed. R/S pressed so only stops the program.
// - A run ends at RTN with an empty return stack (pointer 0), at an error, at R/S as a step,
//   at a key pressed, and when the pointer passes step 202 (pointer 0).
// - GSB and RTN typed on the keyboard empty the return stack.
// - The key functions return kNoError or an error code (Error 4: label or step number not
//   found; Error 5: a fifth nested GSB).
#include "programmer/calculator.h"
#include "shell/key_word.h"

namespace programmer {

shell::KeyWord readKey(Calculator& c);

// Queues the words of the step at the pointer and moves the pointer on.
void fetchStep(Calculator& c);
// SST outside program-entry mode, read by the entry: one step fetched; its keys then run.
void singleStep(Calculator& c);

int runStopKey(Calculator& c);      // R/S
int backStepKey(Calculator& c);     // BST
int programModeKey(Calculator& c);  // P/R: program-entry mode
int pauseKey(Calculator& c);        // PSE
int gsbKey(Calculator& c);
int rtnKey(Calculator& c);
int gtoKey(Calculator& c);
int lblKey(Calculator& c);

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

// In a running program: skips the next step when the test fails; nothing from the keyboard.
int testKey(Calculator& c, Test test);
// DSZ (delta -1) and ISZ (+1) on I in a running program, skipping the next step at zero.
int countKey(Calculator& c, int delta);

}  // namespace programmer
