#pragma once
// The keyboard side of the system board: port 60h holds the scan code last received, port
// 61h is the control register (bit 7 keyboard acknowledge, bit 1 speaker data, bit 0 timer 2
// gate). Scan codes from the outside world wait in a queue; the controller hands them over
// one at a time.
//
// Invariants:
// - Handing a code over latches it in port 60h and raises IRQ 1.
// - The next code is handed over when the handler acknowledges the current one (writes port
//   61h with bit 7 set and then clear), as the keyboard waits for that pulse.
// - The queue is a fixed ring; codes that find it full are dropped and counted, as a real
//   keyboard's buffer overruns.
#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "platform/pic.h"
#include "platform/speaker.h"

namespace platform {

inline constexpr uint16_t kKeyboardDataPort = 0x60;
inline constexpr uint16_t kSystemControlPort = 0x61;
inline constexpr int kKeyboardIrq = 1;

struct KeyboardController {
  static constexpr int kQueueSize = 256;
  std::array<uint8_t, kQueueSize> queue{};
  int queueHead = 0;
  int queueCount = 0;
  int dropped = 0;
  uint8_t data = 0;            // port 60h
  bool waitingForAck = false;  // a code was handed over and not yet acknowledged
  uint8_t control = 0x00;      // port 61h
};

void installKeyboardController(Machine& machine, KeyboardController& keyboard, Pic& pic,
                               Speaker& speaker);

// A key sends a scan code (make, break, or the E0h prefix).
void sendScanCode(Machine& machine, KeyboardController& keyboard, Pic& pic, uint8_t code);

}  // namespace platform
