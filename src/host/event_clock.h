#pragma once
// The clock the event sources wait by, and the arithmetic of their poll(2) time limits.
//
// Invariants:
// - Every event source reads the time through a ClockNow it was given (the host clock unless a
//   test injects its own), never from the clock directly.
// - A time limit in milliseconds is rounded up, so a wait never ends before what it waits for;
//   -1 means "no limit", as poll(2) takes it.
#include <chrono>

namespace host {

using SourceClock = std::chrono::steady_clock;
using ClockNow = SourceClock::time_point (*)();

// Milliseconds from now until `when`, rounded up; 0 when it has passed.
int msUntil(SourceClock::time_point now, SourceClock::time_point when);

// The sooner of two poll(2) time limits, where -1 is no limit.
int earliestTimeout(int a, int b);

}  // namespace host
