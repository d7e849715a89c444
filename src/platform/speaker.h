#pragma once
// The PC speaker as the outside world hears it: each burst of toggles of its data bit (port
// 61h bit 1) is one beep event. A beep routine toggles the bit a dozen times in a busy loop;
// on this machine a busy loop takes no time, so toggles that come without time passing (no
// timer tick and no wait of the event pump in between) belong to the same beep.
//
// Invariants:
// - beepCount counts beep events; onBeep, when set, runs once per event (the host turns it
//   into BEL on the terminal).
// - toggles counts every change of the data bit, for tests that look closer.
#include <cstdint>
#include <functional>

namespace platform {

struct Speaker {
  int beepCount = 0;
  int toggles = 0;
  bool inBurst = false;  // a beep event is open: further toggles join it
  std::function<void()> onBeep;
};

// Port 61h changed from `before` to `after`.
void speakerPortWritten(Speaker& speaker, uint8_t before, uint8_t after);

// Time passed (a timer tick or a wait of the event pump): the next toggle starts a new beep.
void speakerTimePassed(Speaker& speaker);

}  // namespace platform
