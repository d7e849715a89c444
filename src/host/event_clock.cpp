/*
 * Works out poll time limits in whole milliseconds from clock times and picks the sooner of two.
 */
#include "host/event_clock.h"

#include <algorithm>

namespace host {

int msUntil(SourceClock::time_point now, SourceClock::time_point when) {
  if (when <= now) return 0;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(when - now).count();
  // Adding 999 rounds up: 1001 microseconds become 2 ms, not 1.
  const auto ms = (us + 999) / 1000;
  // The cap keeps a far-off time within int.
  return static_cast<int>(std::min<decltype(ms)>(ms, 1 << 30));
}

int earliestTimeout(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace host
