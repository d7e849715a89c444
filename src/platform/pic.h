#pragma once
// The 8259 interrupt controller, as the PC wires it: lines IRQ 0-7 map to INT 08h-0Fh, IRQ 0
// (the timer) has the highest priority. Command port 20h, mask port 21h.
//
// Invariants:
// - A request is dispatched only while the processor's interrupt flag is set, its line is
//   not masked, and no line of higher or equal priority is in service.
// - Dispatching moves the line from the request register to the in-service register and
//   calls the vector with interrupts off; the flag comes back as it was when the handler
//   returns, as IRET restores it. The line stays in service until an end-of-interrupt.
// - A non-specific EOI (20h to port 20h) ends the highest-priority line in service; 60h + n
//   ends line n. OCW3 0Ah/0Bh choose whether port 20h reads the request or in-service
//   register; initialisation commands are accepted and change nothing.
#include <cstdint>

#include "platform/machine.h"

namespace platform {

struct Pic {
  uint8_t request = 0;    // IRR
  uint8_t inService = 0;  // ISR
  uint8_t mask = 0;       // IMR
  bool readInService = false;
  uint8_t vectorBase = 0x08;
};

inline constexpr uint16_t kPicCommandPort = 0x20;
inline constexpr uint16_t kPicMaskPort = 0x21;
inline constexpr uint8_t kNonSpecificEoi = 0x20;

// Maps ports 20h/21h and makes the machine's STI take held requests.
void installPic(Machine& machine, Pic& pic);

// A device raises its line; the request is dispatched at once when nothing holds it.
void raiseIrq(Machine& machine, Pic& pic, int line);

// Dispatches every request that may be taken now, highest priority first.
void serviceInterrupts(Machine& machine, Pic& pic);

}  // namespace platform
