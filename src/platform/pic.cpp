/*
 * Tracks requested, masked and in-service lines as bit sets and calls the vector of a line once it
 * may run. A raised line, a mask write, an end-of-interrupt and STI all lead to the same dispatch
 * loop, which picks the lowest eligible line each time.
 */
#include "platform/pic.h"

#include <bit>

namespace platform {
namespace {

constexpr uint8_t kOcw3Mask = 0x18;  // bits 4-3 = 01: OCW3
constexpr uint8_t kOcw3 = 0x08;
constexpr uint8_t kIcw1Bit = 0x10;
constexpr uint8_t kSpecificEoi = 0x60;

// Lowest line number that may be dispatched now, or -1.
int nextDispatchable(const Machine& machine, const Pic& pic) {
  if (!machine.interruptsEnabled()) return -1;
  const uint8_t pending = pic.request & static_cast<uint8_t>(~pic.mask);
  if (pending == 0) return -1;
  const int line = std::countr_zero(pending);
  if (pic.inService != 0 && std::countr_zero(pic.inService) <= line) return -1;
  return line;
}

void dispatch(Machine& machine, Pic& pic, int line) {
  const auto bit = static_cast<uint8_t>(1u << line);
  // The request is cleared before the call, so the same line can be raised again while its handler
  // runs and is kept for a later pass.
  pic.request = static_cast<uint8_t>(pic.request & ~bit);
  pic.inService = static_cast<uint8_t>(pic.inService | bit);
  const bool flag = machine.interruptsEnabled();
  machine.cli();
  Regs regs;
  machine.intr(static_cast<uint8_t>(pic.vectorBase + line), regs);
  machine.restoreInterruptFlag(flag);
}

// The in-service register after an end-of-interrupt command (unchanged for other commands).
uint8_t afterEoi(uint8_t inService, uint8_t command) {
  if (command == kNonSpecificEoi) return static_cast<uint8_t>(inService & (inService - 1));
  if ((command & 0xF8) == kSpecificEoi)
    return static_cast<uint8_t>(inService & ~(1u << (command & 7)));
  return inService;
}

void writeCommand(Machine& machine, Pic& pic, uint8_t value) {
  if ((value & kOcw3Mask) == kOcw3) {
    if ((value & 0x02) != 0) pic.readInService = (value & 0x01) != 0;
    return;
  }
  if ((value & kIcw1Bit) != 0) return;
  pic.inService = afterEoi(pic.inService, value);
  // A handler that sends its EOI with interrupts still off gets nothing dispatched here; the loop
  // that called it takes the next request after the flag is restored.
  serviceInterrupts(machine, pic);
}

}  // namespace

void installPic(Machine& machine, Pic& pic) {
  machine.mapPorts(
      kPicCommandPort, kPicMaskPort,
      [&pic](uint16_t port) {
        if (port == kPicMaskPort) return pic.mask;
        return pic.readInService ? pic.inService : pic.request;
      },
      [&machine, &pic](uint16_t port, uint8_t value) {
        if (port == kPicCommandPort) return writeCommand(machine, pic, value);
        pic.mask = value;
        serviceInterrupts(machine, pic);
      });
  machine.setInterruptCheck([&pic](Machine& m) { serviceInterrupts(m, pic); });
}

void raiseIrq(Machine& machine, Pic& pic, int line) {
  pic.request = static_cast<uint8_t>(pic.request | (1u << line));
  serviceInterrupts(machine, pic);
}

void serviceInterrupts(Machine& machine, Pic& pic) {
  // The choice is made anew after every handler, since a handler may raise, mask or end lines.
  for (int line = nextDispatchable(machine, pic); line >= 0; line = nextDispatchable(machine, pic))
    dispatch(machine, pic, line);
}

}  // namespace platform
