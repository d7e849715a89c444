/*
 * Holds the caller until kPauseTicks have passed on the BIOS tick count, or until the event wait
 * reports failure.
 */
#include "shell/pause.h"

namespace shell {
namespace {

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kTickCount = 0x006C;
constexpr uint32_t kTicksPerDay = 0x1800B0;

uint32_t tickCount(const platform::Machine& m) {
  return m.read16(kBiosDataSegment, kTickCount) |
         static_cast<uint32_t>(m.read16(kBiosDataSegment, kTickCount + 2)) << 16;
}

}  // namespace

void pause(Shell& shell) {
  platform::Machine& m = shell.machine;
  const uint32_t start = tickCount(m);
  for (;;) {
    const uint32_t now = tickCount(m);
    // Past midnight the count restarts: from start = 1800A8h to now = 17, elapsed is 17 + 8 = 25.
    const uint32_t elapsed = now >= start ? now - start : now + kTicksPerDay - start;
    if (elapsed >= kPauseTicks) return;
    if (!m.waitForEvent(platform::WaitFor::time)) return;
  }
}

}  // namespace shell
