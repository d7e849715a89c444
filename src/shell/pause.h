#pragma once
// The pause that Show, STAT and PSE hold the display for: about 25 timer ticks (1.4 seconds)
// on the BIOS tick count, waited through the machine's event pump, so that it burns no
// processor time; where the pump delivers time waits at once (batch mode) it takes none.
//
// Invariants:
// - The count is read from the BIOS data area (0040:006C), not through INT 1Ah, which would
//   swallow the midnight flag DOS keeps the date with; a wait across midnight still ends.
// - The pause ends early when the pump reports that nothing will arrive any more.
#include <cstdint>

#include "shell/shell.h"

namespace shell {

inline constexpr uint32_t kPauseTicks = 25;

void pause(Shell& shell);

}  // namespace shell
