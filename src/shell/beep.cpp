/*
 * Sounds a short tone by switching the speaker data bit on and off with interrupts masked, so
 * nothing stretches the busy waits between.
 */
#include "shell/beep.h"

#include <cstdint>

#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kTimerGateBit = 0x01;
constexpr uint8_t kSpeakerDataBit = 0x02;
constexpr int kToggles = 12;
constexpr int kHalfPeriodCount = 1300;

void countDown() {
  // Volatile keeps the compiler from dropping the loop, whose only product is time.
  volatile int sink = 0;
  for (int i = 0; i < kHalfPeriodCount; ++i) sink = sink + 1;
}

}  // namespace

void beep(Shell& shell) {
  platform::Machine& m = shell.machine;
  m.cli();
  // The other bits of the port stay as read.
  const auto quiet = static_cast<uint8_t>(m.in(kSpeakerPort) & ~kTimerGateBit & ~kSpeakerDataBit);
  for (int i = 0; i < kToggles; ++i) {
    m.out(kSpeakerPort, static_cast<uint8_t>(quiet | kSpeakerDataBit));
    countDown();
    m.out(kSpeakerPort, quiet);
    countDown();
  }
  m.sti();
}

}  // namespace shell
