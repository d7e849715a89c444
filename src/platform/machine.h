#pragma once
// The stand-in PC's core: 1 MiB of real-mode memory addressed by segment:offset (wrapping at
// 1 MiB as the 8088 does), the interrupt vector table at 0000:0000 inside that memory, an I/O
// port bus, and interrupt calls.
//
// Invariants:
// - A vector is nothing but the far address stored at 0000:(4*n); `intr(n)` reads it from
//   memory every time, so saving, replacing and chaining vectors works as on the real machine.
// - Handlers are C++ callables registered at synthetic far addresses in the handler segment
//   (F000h, the ROM area). Each such address holds an IRET byte in memory; calling an address
//   that has no handler behaves like that IRET: the registers come back unchanged.
// - Memory reads as zero until written. It comes from the system as fresh zero pages, so
//   the pages the machine never touches cost nothing at start-up.
// - Ports nobody claims read as FFh and ignore writes, like an empty bus.
// - Hardware interrupts reach the processor only through the interrupt check that the
//   interrupt controller installs: `sti()` runs it when the flag turns on, so requests held
//   while interrupts were off are taken at that moment, as on the processor.
// - `waitForEvent` is the only place where the machine waits for the outside world. Without
//   an event pump it returns false at once: nothing will ever arrive.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/regs.h"

namespace platform {

struct FarAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
  friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

constexpr uint32_t linearAddress(uint16_t segment, uint16_t offset) {
  return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

class Machine;
using InterruptHandler = std::function<void(Machine&, Regs&)>;
using PortReader = std::function<uint8_t(uint16_t port)>;
using PortWriter = std::function<void(uint16_t port, uint8_t value)>;
using InterruptCheck = std::function<void(Machine&)>;

// What a waiter waits for: input (keys, mouse) or time (timer ticks). A source that hands out
// ticks only on demand gives them to time waits. A poll waits for nothing: it lets in what
// has arrived already, for code that only looks whether a key was pressed while it works
// (DOS's Ctrl-C check, a running keystroke program).
enum class WaitFor { input, time, poll };
using EventPump = std::function<bool(Machine&, WaitFor)>;

class Machine {
 public:
  static constexpr uint32_t kMemorySize = 1u << 20;
  static constexpr uint16_t kHandlerSegment = 0xF000;

  Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Memory.
  uint8_t read8(uint16_t segment, uint16_t offset) const;
  uint16_t read16(uint16_t segment, uint16_t offset) const;
  void write8(uint16_t segment, uint16_t offset, uint8_t value);
  void write16(uint16_t segment, uint16_t offset, uint16_t value);
  uint8_t* memory() { return memory_.get(); }
  const uint8_t* memory() const { return memory_.get(); }

  // Interrupt vectors and calls.
  FarAddress vector(uint8_t number) const;
  void setVector(uint8_t number, FarAddress address);
  FarAddress registerHandler(InterruptHandler handler);
  void callFar(FarAddress address, Regs& regs);
  void intr(uint8_t number, Regs& regs) { callFar(vector(number), regs); }

  // I/O ports.
  void mapPorts(uint16_t first, uint16_t last, PortReader reader, PortWriter writer);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);

  // The processor's interrupt flag (CLI/STI); hardware interrupts are held while it is clear.
  bool interruptsEnabled() const { return interruptsEnabled_; }
  void cli() { interruptsEnabled_ = false; }
  void sti();
  // Sets the flag as IRET restores it at the end of an interrupt handler, without running the
  // interrupt check: the controller that dispatched the handler takes the next request itself.
  void restoreInterruptFlag(bool enabled) { interruptsEnabled_ = enabled; }
  void setInterruptCheck(InterruptCheck check) { interruptCheck_ = std::move(check); }

  // The event pump: waits until the outside world delivers something (as device input and
  // hardware interrupts) and returns true, or returns false when nothing will come any more.
  // Called by the BIOS keyboard wait and by code that waits for timer ticks.
  bool waitForEvent(WaitFor what = WaitFor::input);
  void setEventPump(EventPump pump) { eventPump_ = std::move(pump); }

 private:
  struct PortRange {
    uint16_t first, last;
    PortReader reader;
    PortWriter writer;
  };

  struct FreeMemory {
    void operator()(uint8_t* memory) const;
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_;
  std::deque<InterruptHandler> handlers_;
  std::vector<PortRange> ports_;
  bool interruptsEnabled_ = true;
  InterruptCheck interruptCheck_;
  EventPump eventPump_;
};

}  // namespace platform
