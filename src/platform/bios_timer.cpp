/*
 * Keeps guest time as a tick count in the BIOS data area, which timerInterrupt advances and INT
 * 1Ah reads. Separately, ticksIn and timeOfTick convert between elapsed microseconds and ticks in
 * integer arithmetic, rounding in opposite directions so that they agree on when a tick falls due.
 */
#include "platform/bios_timer.h"

#include "platform/bios_data_area.h"
#include "platform/pic.h"

namespace platform {
namespace {

void setTickCount(Machine& m, uint32_t ticks) {
  m.write16(bda::kSegment, bda::kTickCount, static_cast<uint16_t>(ticks));
  m.write16(bda::kSegment, bda::kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
}

void timerInterrupt(Machine& m) {
  // The highest count stored is 1800AFh; the next tick stores 0. The count goes to memory before
  // INT 1Ch, so a hooked handler reads the new value.
  uint32_t ticks = tickCount(m) + 1;
  if (ticks >= bda::kTicksPerDay) {
    ticks = 0;
    m.write8(bda::kSegment, bda::kTickRollover, 1);
  }
  setTickCount(m, ticks);
  Regs user;
  m.intr(0x1C, user);
  m.out(kPicCommandPort, kNonSpecificEoi);
}

void timeService(Machine& m, Regs& r) {
  if (r.ah() != 0x00) return;
  const uint32_t ticks = tickCount(m);
  r.cx = static_cast<uint16_t>(ticks >> 16);
  r.dx = static_cast<uint16_t>(ticks);
  r.setAl(m.read8(bda::kSegment, bda::kTickRollover));
  // Reading consumes the flag, so a second call reports 0 until the next wrap.
  m.write8(bda::kSegment, bda::kTickRollover, 0);
}

constexpr uint64_t kMicrosecondsPerSecond = 1000000;
constexpr uint64_t kMicrosecondsTimesHz = kTimerDivisor * kMicrosecondsPerSecond;

}  // namespace

// Split so that the products stay inside 64 bits for any realistic uptime.
uint64_t ticksIn(std::chrono::microseconds elapsed) {
  if (elapsed.count() <= 0) return 0;
  const auto us = static_cast<uint64_t>(elapsed.count());
  const uint64_t whole = us / kMicrosecondsTimesHz;
  const uint64_t rest = us % kMicrosecondsTimesHz;
  // One second gives 1000000 * 1193182 / 65536000000, about 18.2, so 18.
  return whole * kTimerInputHz + rest * kTimerInputHz / kMicrosecondsTimesHz;
}

std::chrono::microseconds timeOfTick(uint64_t tick) {
  const uint64_t whole = tick / kTimerInputHz;
  const uint64_t rest = tick % kTimerInputHz;
  // Adding the divisor less one rounds up: tick 1 falls at about 54925.4 microseconds and gives
  // 54926, the first value for which ticksIn returns 1.
  const uint64_t us = whole * kMicrosecondsTimesHz +
                      (rest * kMicrosecondsTimesHz + kTimerInputHz - 1) / kTimerInputHz;
  return std::chrono::microseconds(static_cast<std::chrono::microseconds::rep>(us));
}

uint32_t tickCount(const Machine& machine) {
  return machine.read16(bda::kSegment, bda::kTickCount) |
         (static_cast<uint32_t>(machine.read16(bda::kSegment, bda::kTickCount + 2)) << 16);
}

void installTimerBios(Machine& machine) {
  setTickCount(machine, 0);
  machine.write8(bda::kSegment, bda::kTickRollover, 0);
  machine.setVector(0x08, machine.registerHandler([](Machine& m, Regs&) { timerInterrupt(m); }));
  machine.setVector(0x1A, machine.registerHandler(timeService));
  machine.setVector(0x1C, machine.registerHandler([](Machine&, Regs&) {}));
}

}  // namespace platform
