/*
 * Holds the memory, the registered handlers and the port ranges, and turns an interrupt number
 * into a C++ call. The vector read from memory gives a far address, and the offset of that address
 * gives the index of the handler in the table. Hardware interrupts and waiting are left to
 * callbacks that other components install, so this code knows nothing of the devices behind them.
 */
#include "platform/machine.h"

#include <cassert>
#include <cstdlib>
#include <new>

namespace platform {
namespace {

constexpr uint8_t kIret = 0xCF;
constexpr uint16_t kFirstHandlerOffset = 0x1000;
constexpr uint16_t kHandlerStride = 4;
[[maybe_unused]] constexpr size_t kMaxHandlers = (0x10000 - kFirstHandlerOffset) / kHandlerStride;

}  // namespace

// calloc hands a block this large out as fresh zero pages: nothing is written to clear it.
Machine::Machine() : memory_(static_cast<uint8_t*>(std::calloc(kMemorySize, 1))) {
  if (!memory_) throw std::bad_alloc();
}

void Machine::FreeMemory::operator()(uint8_t* memory) const {
  std::free(memory);
}

uint8_t Machine::read8(uint16_t segment, uint16_t offset) const {
  return memory_[linearAddress(segment, offset)];
}

// Little-endian, and the second byte's offset wraps inside the segment: a word at offset FFFFh
// takes its high byte from offset 0 of the same segment, not from the next linear address.
uint16_t Machine::read16(uint16_t segment, uint16_t offset) const {
  return static_cast<uint16_t>(read8(segment, offset) |
                               (read8(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void Machine::write8(uint16_t segment, uint16_t offset, uint8_t value) {
  memory_[linearAddress(segment, offset)] = value;
}

void Machine::write16(uint16_t segment, uint16_t offset, uint16_t value) {
  write8(segment, offset, static_cast<uint8_t>(value));
  write8(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

// Each slot is four bytes, offset word first: vector 21h has its offset at 0000:0084 and its
// segment at 0000:0086.
FarAddress Machine::vector(uint8_t number) const {
  const uint16_t slot = static_cast<uint16_t>(number * 4);
  return {read16(0, static_cast<uint16_t>(slot + 2)), read16(0, slot)};
}

void Machine::setVector(uint8_t number, FarAddress address) {
  const uint16_t slot = static_cast<uint16_t>(number * 4);
  write16(0, slot, address.offset);
  write16(0, static_cast<uint16_t>(slot + 2), address.segment);
}

// Handlers get consecutive addresses four bytes apart, so the third one (index 2) lives at
// F000:1008. callFar inverts this formula, so entries must never be removed or reordered.
FarAddress Machine::registerHandler(InterruptHandler handler) {
  assert(handlers_.size() < kMaxHandlers && "handler segment is full");
  const auto offset =
      static_cast<uint16_t>(kFirstHandlerOffset + handlers_.size() * kHandlerStride);
  handlers_.push_back(std::move(handler));
  write8(kHandlerSegment, offset, kIret);
  return {kHandlerSegment, offset};
}

void Machine::callFar(FarAddress address, Regs& regs) {
  if (address.segment != kHandlerSegment || address.offset < kFirstHandlerOffset) return;
  const size_t index = (address.offset - kFirstHandlerOffset) / kHandlerStride;
  // An offset between two slots, such as 1002h, or past the last registered handler counts as an
  // address without a handler.
  if ((address.offset - kFirstHandlerOffset) % kHandlerStride != 0 || index >= handlers_.size())
    return;
  // The table is a deque: a handler that registers further handlers keeps its own place.
  handlers_[index](*this, regs);
}

void Machine::mapPorts(uint16_t first, uint16_t last, PortReader reader, PortWriter writer) {
  ports_.push_back({first, last, std::move(reader), std::move(writer)});
}

uint8_t Machine::in(uint16_t port) {
  // Searched from the newest range to the oldest, so a later mapping overrides an earlier one on
  // the same ports. A range with an empty reader is passed over, and an older one may still
  // answer.
  for (auto it = ports_.rbegin(); it != ports_.rend(); ++it)
    if (port >= it->first && port <= it->last && it->reader) return it->reader(port);
  return 0xFF;
}

void Machine::out(uint16_t port, uint8_t value) {
  for (auto it = ports_.rbegin(); it != ports_.rend(); ++it)
    if (port >= it->first && port <= it->last && it->writer) return it->writer(port, value);
}

void Machine::sti() {
  const bool wasEnabled = interruptsEnabled_;
  interruptsEnabled_ = true;
  // The flag is already set here because the check reads it before dispatching. An STI while
  // interrupts are on does not run the check again.
  if (!wasEnabled && interruptCheck_) interruptCheck_(*this);
}

bool Machine::waitForEvent(WaitFor what) {
  if (!eventPump_) return false;
  // Copy: the pump may replace itself (a test switching sources from inside a handler).
  EventPump pump = eventPump_;
  return pump(*this, what);
}

}  // namespace platform
