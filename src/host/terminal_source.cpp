#include "host/terminal_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/bios_timer.h"

namespace host {
namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr milliseconds kLookInterval{1};

// Milliseconds from now until `when`, rounded up so that a wait never ends before it; 0 when
// it has passed.
int msUntil(SourceClock::time_point now, SourceClock::time_point when) {
  if (when <= now) return 0;
  const auto us = duration_cast<microseconds>(when - now).count();
  const auto ms = (us + 999) / 1000;
  return static_cast<int>(std::min<decltype(ms)>(ms, 1 << 30));
}

}  // namespace

TerminalSource::TerminalSource(const TerminalSourceOptions& options) : options_(options) {}

bool TerminalSource::waitForEvents(platform::Pc& pc, platform::WaitFor what) {
  switch (what) {
    case platform::WaitFor::input:
      return waitForInput(pc);
    case platform::WaitFor::time:
      return waitForTime(pc);
    case platform::WaitFor::poll:
      poll(pc);
      return true;
  }
  return false;
}

void TerminalSource::addInput(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kInputCapacity - inputLength_);
  std::memcpy(input_ + inputLength_, bytes.data(), n);
  inputLength_ += n;
  if (n > 0) lastByte_ = options_.now();
}

bool TerminalSource::waitForInput(platform::Pc& pc) {
  const bool owed = followingTime_ && deliverOwedTicks(pc);
  followingTime_ = false;
  if (owed) return true;
  for (;;) {
    if (deliverInput(pc)) return true;
    if (inputEnded_ && inputLength_ == 0) return false;
    drawFrame();
    waitAndRead(inputLength_ > 0 ? escapeWaitMs() : -1);
  }
}

bool TerminalSource::waitForTime(platform::Pc& pc) {
  if (!followingTime_) {
    followingTime_ = true;
    tickOrigin_ = options_.now();
    ticksOwedDelivered_ = 0;
  }
  for (;;) {
    if (deliverOwedTicks(pc)) return true;
    if (deliverInput(pc)) return true;
    drawFrame();
    int timeoutMs = nextTickWaitMs();
    if (inputLength_ > 0) timeoutMs = std::min(timeoutMs, escapeWaitMs());
    waitAndRead(timeoutMs);
  }
}

void TerminalSource::poll(platform::Pc& pc) {
  const SourceClock::time_point now = options_.now();
  if (now - lastLook_ >= kLookInterval) {
    lastLook_ = now;
    waitAndRead(0);
  }
  if (followingTime_) deliverOwedTicks(pc);
  deliverInput(pc);
  if (now - lastFrame_ >= options_.refreshInterval) drawFrame();
}

bool TerminalSource::deliverInput(platform::Pc& pc) {
  while (inputLength_ > 0) {
    // Nothing more can finish a sequence once the input has ended or the buffer is full.
    const bool finalBytes = inputEnded_ || inputLength_ == kInputCapacity;
    const int ms = finalBytes ? options_.escapeTimeoutMs : msSinceLastByte();
    const DecodedInput d =
        decodeInput(decoder_, {input_, inputLength_}, ms, options_.escapeTimeoutMs);
    if (d.result == DecodeResult::partial) return false;
    const size_t consumed = std::min(d.consumed, inputLength_);
    std::memmove(input_, input_ + consumed, inputLength_ - consumed);
    inputLength_ -= consumed;
    if (d.result != DecodeResult::complete) continue;
    if (d.isMouse) {
      platform::deliverMouse(pc, d.mouse.x, d.mouse.y, d.mouse.buttons);
    } else {
      platform::deliverScanCodes(pc, d.scanCodes.view());
    }
    return true;
  }
  return false;
}

bool TerminalSource::deliverOwedTicks(platform::Pc& pc) {
  const auto elapsed = duration_cast<microseconds>(options_.now() - tickOrigin_);
  const uint64_t due = platform::ticksIn(elapsed);
  if (due <= ticksOwedDelivered_) return false;
  for (; ticksOwedDelivered_ < due; ++ticksOwedDelivered_, ++ticksTotal_) platform::deliverTick(pc);
  return true;
}

void TerminalSource::waitAndRead(int timeoutMs) {
  pollfd fds[2];
  nfds_t count = 0;
  int inputIndex = -1, wakeIndex = -1;
  if (!inputEnded_) {
    inputIndex = static_cast<int>(count);
    fds[count++] = {options_.inputFd, POLLIN, 0};
  }
  if (wakeFd_ >= 0 && onWake_) {
    wakeIndex = static_cast<int>(count);
    fds[count++] = {wakeFd_, POLLIN, 0};
  }
  if (::poll(fds, count, timeoutMs) <= 0) return;  // time is up, or a signal: look again
  if (inputIndex >= 0 && fds[inputIndex].revents != 0) readInput();
  if (wakeIndex >= 0 && fds[wakeIndex].revents != 0) onWake_();
}

void TerminalSource::readInput() {
  const size_t room = kInputCapacity - inputLength_;
  if (room == 0) return;
  const ssize_t n = ::read(options_.inputFd, input_ + inputLength_, room);
  if (n > 0) {
    inputLength_ += static_cast<size_t>(n);
    lastByte_ = options_.now();
    return;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputEnded_ = true;
}

int TerminalSource::msSinceLastByte() const {
  const auto ms = duration_cast<milliseconds>(options_.now() - lastByte_).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 1 << 30));
}

int TerminalSource::escapeWaitMs() const {
  return msUntil(options_.now(), lastByte_ + milliseconds(options_.escapeTimeoutMs));
}

int TerminalSource::nextTickWaitMs() const {
  return msUntil(options_.now(), tickOrigin_ + platform::timeOfTick(ticksOwedDelivered_ + 1));
}

void TerminalSource::drawFrame() {
  if (!drawFrame_) return;
  lastFrame_ = options_.now();
  ++drawCalls_;
  drawFrame_();
}

}  // namespace host
