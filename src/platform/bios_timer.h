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
// - The timer runs at 1193182 / 65536 Hz (about 18.2). `ticksIn` and `timeOfTick` convert
//   between host time and ticks for an event source that turns elapsed time into ticks.
#include <chrono>
#include <cstdint>

#include "platform/machine.h"

namespace platform {

inline constexpr int kTimerIrq = 0;
inline constexpr uint64_t kTimerInputHz = 1193182;
inline constexpr uint64_t kTimerDivisor = 65536;

// Whole ticks in `elapsed` (rounded down).
uint64_t ticksIn(std::chrono::microseconds elapsed);
// When tick number `tick` (1 = the first) falls due, counted from the same origin (rounded up).
std::chrono::microseconds timeOfTick(uint64_t tick);

// Installs INT 08h, INT 1Ah and an empty INT 1Ch and clears the tick count.
void installTimerBios(Machine& machine);

uint32_t tickCount(const Machine& machine);

}  // namespace platform
