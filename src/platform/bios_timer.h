#pragma once
// The timer BIOS: INT 08h (IRQ 0, 18.2 times a second) counts the ticks since midnight at
// 0040:006C, calls the user tick INT 1Ch and sends the end-of-interrupt; INT 1Ah function
// 00h reads the count. The machine's time is nothing but these ticks: they advance only when
// the event pump delivers timer interrupts.
//
// Invariants:
// - The count wraps to 0 after 1800B0h ticks (24 hours) and sets the rollover byte at
//   0040:0070; INT 1Ah 00h returns CX:DX = count and AL = rollover, and clears the byte.
// - INT 1Ch is called before the EOI, so a handler chained there runs with IRQ 0 in service.
#include <cstdint>

#include "platform/machine.h"

namespace platform {

inline constexpr int kTimerIrq = 0;
inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

// Installs INT 08h, INT 1Ah and an empty INT 1Ch and clears the tick count.
void installTimerBios(Machine& machine);

uint32_t tickCount(const Machine& machine);

}  // namespace platform
