/*
 * Buffers the terminal's unread bytes and counts the timer ticks that the elapsed time calls for.
 * addInput and readInput append to the buffer and stamp lastByte_, from which the escape wait is
 * measured. For ticks, followTime sets the origin, deliverOwedTicks catches up with the clock and
 * nextTickWaitMs tells how long to wait for the next one.
 */
#include "host/event_core.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/bios_timer.h"

namespace host {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

void EventCore::addInput(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kInputCapacity - inputLength_);
  std::memcpy(input_ + inputLength_, bytes.data(), n);
  inputLength_ += n;
  if (n > 0) lastByte_ = now();
}

void EventCore::readInput() {
  const size_t room = kInputCapacity - inputLength_;
  // With no room, read would be asked for 0 bytes and return 0, which would pass for the end of
  // the input.
  if (room == 0) return;
  const ssize_t n = ::read(options_.inputFd, input_ + inputLength_, room);
  if (n > 0) {
    inputLength_ += static_cast<size_t>(n);
    lastByte_ = now();
    return;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputEnded_ = true;
}

int EventCore::msSinceLastByte() const {
  const auto ms = duration_cast<milliseconds>(now() - lastByte_).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 1 << 30));
}

int EventCore::escapeWaitMs() const {
  if (inputLength_ == 0) return -1;
  return msUntil(now(), lastByte_ + milliseconds(options_.escapeTimeoutMs));
}

void EventCore::followTime() {
  // Setting the origin again would lose the ticks already owed.
  if (followingTime_) return;
  followingTime_ = true;
  tickOrigin_ = now();
  ticksSinceOrigin_ = 0;
}

bool EventCore::deliverOwedTicks(platform::Pc& pc) {
  // Counting from the origin, not from the last tick, keeps rounding errors from adding up.
  // tickOrigin_ means something only after followTime, and that is not tested here.
  const uint64_t due = platform::ticksIn(duration_cast<microseconds>(now() - tickOrigin_));
  if (due <= ticksSinceOrigin_) return false;
  for (; ticksSinceOrigin_ < due; ++ticksSinceOrigin_, ++ticksTotal_) platform::deliverTick(pc);
  return true;
}

int EventCore::nextTickWaitMs() const {
  if (!followingTime_) return -1;
  return msUntil(now(), tickOrigin_ + platform::timeOfTick(ticksSinceOrigin_ + 1));
}

}  // namespace host
