/*
 * Feeds a PC with keyboard, mouse and timer events from a terminal, and calls for a frame before
 * it sleeps. The two waiting modes loop over the same steps: deliver what is ready, draw, then
 * sleep in poll(2) until input, a wake-up or a timeout. The polling mode does one round without
 * sleeping, with its system calls and frames limited by time.
 */
#include "host/terminal_source.h"

#include <poll.h>

#include <algorithm>

namespace host {
namespace {

constexpr std::chrono::milliseconds kLookInterval{1};

EventCoreOptions coreOptions(const TerminalSourceOptions& options) {
  return {options.inputFd, options.escapeTimeoutMs, options.now};
}

}  // namespace

TerminalSource::TerminalSource(const TerminalSourceOptions& options)
    : options_(options), core_(coreOptions(options)) {}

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
  core_.addInput(bytes);
}

bool TerminalSource::waitForInput(platform::Pc& pc) {
  // Ticks already owed are delivered before time stops being followed, and count as an event.
  const bool owed = core_.followingTime() && core_.deliverOwedTicks(pc);
  core_.stopFollowingTime();
  if (owed) return true;
  for (;;) {
    if (deliverInput(pc)) return true;
    // Buffered bytes are still worked off after the input ends; only then does the wait fail.
    if (core_.inputEnded() && !core_.hasInput()) return false;
    drawFrame();
    // No tick timeout here, so an idle wait is not woken by the clock.
    waitAndRead(core_.escapeWaitMs());
  }
}

bool TerminalSource::waitForTime(platform::Pc& pc) {
  core_.followTime();
  for (;;) {
    if (core_.deliverOwedTicks(pc)) return true;
    if (deliverInput(pc)) return true;
    drawFrame();
    waitAndRead(earliestTimeout(core_.nextTickWaitMs(), core_.escapeWaitMs()));
  }
}

void TerminalSource::poll(platform::Pc& pc) {
  const SourceClock::time_point now = core_.now();
  // A program polling in a tight loop costs at most one poll(2) per interval.
  if (now - lastLook_ >= kLookInterval) {
    lastLook_ = now;
    waitAndRead(0);
  }
  if (core_.followingTime()) core_.deliverOwedTicks(pc);
  deliverInput(pc);
  if (now - lastFrame_ >= options_.refreshInterval) drawFrame();
}

bool TerminalSource::deliverInput(platform::Pc& pc) {
  return core_.deliverInput([&pc](const DecodedInput& d, std::string_view) {
    if (d.result != DecodeResult::complete) return false;
    if (d.isMouse) {
      platform::deliverMouse(pc, d.mouse.x, d.mouse.y, d.mouse.buttons);
    } else {
      platform::deliverScanCodes(pc, d.scanCodes.view());
    }
    return true;
  });
}

void TerminalSource::waitAndRead(int timeoutMs) {
  pollfd fds[2];
  nfds_t count = 0;
  int inputIndex = -1, wakeIndex = -1;
  // An ended input stays readable, so keeping it in the set would make every wait return at once.
  if (!core_.inputEnded()) {
    inputIndex = static_cast<int>(count);
    fds[count++] = {options_.inputFd, POLLIN, 0};
  }
  if (wakeFd_ >= 0 && onWake_) {
    wakeIndex = static_cast<int>(count);
    fds[count++] = {wakeFd_, POLLIN, 0};
  }
  if (::poll(fds, count, timeoutMs) <= 0) return;  // time is up, or a signal: look again
  // Any event counts, not just POLLIN, so a hang-up also leads to a read.
  if (inputIndex >= 0 && fds[inputIndex].revents != 0) core_.readInput();
  if (wakeIndex >= 0 && fds[wakeIndex].revents != 0) onWake_();
}

void TerminalSource::drawFrame() {
  if (!drawFrame_) return;
  lastFrame_ = core_.now();
  ++drawCalls_;
  drawFrame_();
}

}  // namespace host
