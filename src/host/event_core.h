#pragma once
// What the interactive and the resident event sources share: the terminal's input bytes on
// their way through the key decoder, the escape timing of a sequence that has begun, and the
// timer ticks owed while the machine follows time.
//
// Invariants:
// - Input bytes wait in a fixed buffer of kInputCapacity bytes, in the order they arrived; a
//   sequence that has begun but is not finished waits for more bytes or for the escape timeout
//   after its last byte. Once the input has ended or the buffer is full, nothing more can
//   finish a sequence, so it is decoded as it stands.
// - deliverInput hands the decoded items to the caller in order, each with the bytes it was
//   made of, until the caller says one reached the machine; it never splits a partial one.
// - Ticks (18.2 Hz) are owed only while time is followed: from followTime on, as many as the
//   clock says have elapsed since then. stopFollowingTime forgets the ones not yet delivered.
// - The time is read only through the ClockNow given (a test seam).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/event_clock.h"
#include "host/key_decoder.h"
#include "platform/event_pump.h"
#include "platform/pc.h"

namespace host {

struct EventCoreOptions {
  int inputFd = 0;
  int escapeTimeoutMs = 50;
  ClockNow now = &SourceClock::now;
};

class EventCore {
 public:
  static constexpr size_t kInputCapacity = 4096;

  explicit EventCore(const EventCoreOptions& options) : options_(options) {}

  SourceClock::time_point now() const { return options_.now(); }
  KeyDecoder& decoder() { return decoder_; }

  // ---- input ----
  void addInput(std::string_view bytes);
  // One read(2) of the terminal's input (call it when poll(2) says it is readable).
  void readInput();
  // The terminal's input is worth polling: it has not ended and there is room.
  bool wantsInput() const { return !inputEnded_ && inputLength_ < kInputCapacity; }
  bool inputEnded() const { return inputEnded_; }
  bool hasInput() const { return inputLength_ > 0; }
  // Until a partial sequence times out; -1 when no byte waits.
  int escapeWaitMs() const;

  // Decodes what has arrived and calls deliver(decoded, bytes) for each complete or
  // unrecognised item in order, until one call returns true (it reached the machine); returns
  // whether one did. A partial item waits.
  template <class Deliver>
  bool deliverInput(Deliver&& deliver) {
    while (inputLength_ > 0) {
      const bool finalBytes = inputEnded_ || inputLength_ == kInputCapacity;
      const int ms = finalBytes ? options_.escapeTimeoutMs : msSinceLastByte();
      const DecodedInput decoded =
          decodeInput(decoder_, {input_, inputLength_}, ms, options_.escapeTimeoutMs);
      if (decoded.result == DecodeResult::partial) return false;
      const size_t consumed = std::min(std::max<size_t>(decoded.consumed, 1), inputLength_);
      const bool delivered = deliver(decoded, std::string_view(input_, consumed));
      std::memmove(input_, input_ + consumed, inputLength_ - consumed);
      inputLength_ -= consumed;
      if (delivered) return true;
    }
    return false;
  }

  // ---- ticks ----
  bool followingTime() const { return followingTime_; }
  // Starts following time now, unless it is followed already.
  void followTime();
  void stopFollowingTime() { followingTime_ = false; }
  // Delivers the ticks owed; false when none was.
  bool deliverOwedTicks(platform::Pc& pc);
  // Until the next tick falls due; -1 while time is not followed.
  int nextTickWaitMs() const;
  uint64_t ticksDelivered() const { return ticksTotal_; }

 private:
  int msSinceLastByte() const;

  EventCoreOptions options_;
  KeyDecoder decoder_;
  char input_[kInputCapacity] = {};
  size_t inputLength_ = 0;
  bool inputEnded_ = false;
  SourceClock::time_point lastByte_{};

  bool followingTime_ = false;
  SourceClock::time_point tickOrigin_{};
  uint64_t ticksSinceOrigin_ = 0;
  uint64_t ticksTotal_ = 0;
};

}  // namespace host
