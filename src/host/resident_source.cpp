#include "host/resident_source.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "host/cursor_query.h"
#include "host/resident_ending.h"
#include "host/resident_frames.h"
#include "host/resident_passthrough.h"
#include "host/resident_popup.h"
#include "platform/bios_data_area.h"
#include "platform/pc_devices.h"

namespace host {
namespace {

// The most of the child's output parsed before the terminal's input is looked at again.
constexpr size_t kPumpBytes = 256 * 1024;
// Passing the output through, a few reads' worth: the parse runs on its own thread, so looking
// at the terminal's input between them costs little and the hotkey is seen sooner.
constexpr size_t kPassBytes = 16 * 1024;
constexpr std::chrono::milliseconds kLookInterval{1};
// Without a process descriptor the child's exit is looked for this often once its terminal
// has been hung up.
constexpr int kExitLookMs = 100;

// Keystrokes in the BIOS buffer.
int biosKeystrokes(const platform::Machine& m) {
  using namespace platform::bda;
  const int head = m.read16(kSegment, kKeyboardHead);
  const int tail = m.read16(kSegment, kKeyboardTail);
  const int size = m.read16(kSegment, kKeyboardEnd) - m.read16(kSegment, kKeyboardStart);
  if (size <= 0) return 0;
  return ((tail - head + size) % size) / 2;
}

int openProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

EventCoreOptions coreOptions(const ResidentHostOptions& options) {
  return {options.inputFd, options.escapeTimeoutMs, options.now};
}

}  // namespace

ResidentSource::ResidentSource(Residence& residence)
    : r_(residence), core_(coreOptions(residence.options)) {
  processFd_ = openProcessDescriptor(r_.app.process.pid());
  core_.addInput(r_.raw.pendingInput());
}

// Residence is over. The ending signals are given back to their handlers when this goes, and
// a signal then ends the process before the rest is torn down: one that came meanwhile ends it
// in order now, and the socket goes first, so no later one can leave it behind.
ResidentSource::~ResidentSource() {
  if (processFd_ >= 0) ::close(processFd_);
  if (const int signal = endingSignals_.take(); signal > 0) endResidenceNow(r_, signal);
  r_.socket.close();
}

bool ResidentSource::waitForEvents(platform::Pc& pc, platform::WaitFor what) {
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

bool ResidentSource::beginPopup() {
  if (r_.app.endStatus) return false;  // the application has ended: residence ends
  if (!host::beginPopup(r_)) return false;
  core_.stopFollowingTime();
  return true;
}

void ResidentSource::endPopup() {
  core_.stopFollowingTime();
  host::endPopup(r_);
}

// ---- waits ----

bool ResidentSource::kernelWantsTicks() const {
  return resident::wantsTicks(r_.kernel);
}

bool ResidentSource::waitForInput(platform::Pc& pc) {
  if (!kernelWantsTicks()) {
    const bool owed = core_.followingTime() && core_.deliverOwedTicks(pc);
    core_.stopFollowingTime();
    if (owed) return true;
  }
  for (;;) {
    if (kernelWantsTicks()) {
      core_.followTime();
      if (core_.deliverOwedTicks(pc)) return true;
    }
    if (deliverInput(pc)) return true;
    if (applicationGone()) return false;
    drawFrame(r_, true);
    waitAndRead(timeoutMs());
  }
}

bool ResidentSource::waitForTime(platform::Pc& pc) {
  core_.followTime();
  for (;;) {
    if (core_.deliverOwedTicks(pc)) return true;
    if (deliverInput(pc)) return true;
    if (applicationGone()) return false;
    drawFrame(r_, true);
    waitAndRead(timeoutMs());
  }
}

void ResidentSource::poll(platform::Pc& pc) {
  const SourceClock::time_point now = core_.now();
  if (now - lastLook_ >= kLookInterval) {
    lastLook_ = now;
    waitAndRead(0);
  }
  if (core_.followingTime()) core_.deliverOwedTicks(pc);
  deliverInput(pc);
  drawFrame(r_, false);
}

int ResidentSource::timeoutMs() const {
  int timeout = frameWaitMs(r_);
  timeout = earliestTimeout(timeout, core_.nextTickWaitMs());
  timeout = earliestTimeout(timeout, core_.escapeWaitMs());
  if (processFd_ < 0 && r_.app.outputEnded) timeout = earliestTimeout(timeout, kExitLookMs);
  if (r_.cursorAnswerDue) {
    timeout = earliestTimeout(timeout, msUntil(core_.now(), *r_.cursorAnswerDue));
  }
  return timeout;
}

// ---- the terminal's input ----

bool ResidentSource::deliverInput(platform::Pc& pc) {
  return core_.deliverInput([this, &pc](const DecodedInput& decoded, std::string_view bytes) {
    return deliverDecoded(pc, decoded, bytes);
  });
}

// True when something reached the PC.
bool ResidentSource::deliverDecoded(platform::Pc& pc, const DecodedInput& decoded,
                                    std::string_view bytes) {
  const bool complete = decoded.result == DecodeResult::complete;
  if (r_.popup) {
    if (!complete) return false;
    if (decoded.isMouse) {
      deliverMouseInWindow(pc, decoded.mouse, r_.window);
    } else {
      platform::deliverScanCodes(pc, decoded.scanCodes.view());
    }
    return true;
  }
  if (r_.cursorAnswerDue || r_.cursorAnswerLate) {
    if (const std::optional<CursorPosition> at = cursorReport(bytes)) {
      placeShadowCursor(r_, *at);  // the start-up's question; answered late, it is dropped
      r_.cursorAnswerLate = false;
      return false;
    }
  }
  if (!complete || decoded.isMouse) {
    r_.app.typed.typed(bytes, 0);
    std::string ready;
    r_.app.typed.takeReady(ready);
    sendToChild(r_.app, ready);
    return false;
  }
  const int before = biosKeystrokes(pc.machine);
  const bool pendingBefore = kernelWantsTicks();
  platform::deliverScanCodes(pc, decoded.scanCodes.view());
  if (!pendingBefore && kernelWantsTicks()) return true;  // the hotkey
  const int added = biosKeystrokes(pc.machine) - before;
  r_.app.typed.typed(bytes, std::max(added, 0));
  if (added <= 0) {
    std::string ready;
    r_.app.typed.takeReady(ready);
    sendToChild(r_.app, ready);
  }
  return true;
}

// ---- descriptors ----

void ResidentSource::waitAndRead(int timeoutMs) {
  enum Slot { input, resize, socket, process, ending, pty, slots };
  pollfd fds[slots];
  int index[slots];
  nfds_t count = 0;
  const auto add = [&](Slot slot, int fd, short events) {
    index[slot] = -1;
    if (fd < 0 || events == 0) return;
    index[slot] = static_cast<int>(count);
    fds[count++] = {fd, events, 0};
  };
  add(input, core_.wantsInput() ? r_.options.inputFd : -1, POLLIN);
  add(resize, r_.raw.resizeEventFd(), POLLIN);
  add(socket, r_.socket.eventFd(), POLLIN);
  add(process, r_.app.endStatus ? -1 : processFd_, POLLIN);
  add(ending, endingSignals_.fd(), POLLIN);
  short ptyEvents = 0;
  if (!r_.popup && !r_.app.outputEnded) ptyEvents |= POLLIN;
  if (r_.app.process.pendingInput() > 0 && !r_.ptyHungUp) ptyEvents |= POLLOUT;
  add(pty, r_.app.process.masterFd(), ptyEvents);

  const int polled = ::poll(fds, count, timeoutMs);
  if (r_.cursorAnswerDue && core_.now() >= *r_.cursorAnswerDue) startShadowUnplaced(r_);
  if (polled < 0) return;  // a signal: look again
  const auto ready = [&](Slot slot) { return index[slot] >= 0 && fds[index[slot]].revents != 0; };
  // Keys that came with output are delivered before more output is read, so that a hotkey
  // pops up without waiting behind it; never two waits running, so that a paste cannot hold
  // the output back.
  const bool deferOutput = ready(input) && !outputDeferred_;
  outputDeferred_ = false;
  if (ready(input)) {
    core_.readInput();
    // The terminal went away, with no hang-up signal first: it ends residence as one does.
    if (core_.inputEnded()) endResidenceNow(r_, SIGHUP);
  }
  if (ready(resize)) onResize();
  if (ready(socket)) r_.socket.serve();
  if (ready(pty)) {
    const short revents = fds[index[pty]].revents;
    if ((revents & POLLOUT) != 0) r_.app.process.flushInput();
    if (r_.popup) {
      if ((revents & (POLLHUP | POLLERR)) != 0) r_.ptyHungUp = true;
    } else if (deferOutput) {
      outputDeferred_ = true;
    } else {
      readOutput();
    }
  }
  if (ready(process) || (processFd_ < 0 && r_.app.outputEnded)) noticeExit();
  if (ready(ending)) {
    const int signal = endingSignals_.take();
    if (signal > 0) endResidenceNow(r_, signal);
  }
}

void ResidentSource::readOutput() {
  if (!r_.options.redraw) {
    passOutputThrough(r_, kPassBytes);
    if (r_.app.outputEnded && processFd_ < 0) noticeExit();
    return;
  }
  pumpHostedOutput(r_.app, kPumpBytes);
  if (r_.app.pane.takeBells() > 0) ringGridBell(r_.renderer);
  if (r_.app.modes.modes != r_.modesShown) {
    writeGridRaw(r_.renderer, modeChanges(r_.modesShown, r_.app.modes.modes));
    r_.modesShown = r_.app.modes.modes;
  }
  if (r_.app.outputEnded && processFd_ < 0) noticeExit();
}

void ResidentSource::noticeExit() {
  hostedAppEnded(r_.app);
}

void ResidentSource::onResize() {
  if (!r_.raw.takeResize()) return;
  TerminalSize size;
  if (!terminalSize(r_.options.outputFd, size)) return;
  resizeGridRenderer(r_.renderer, size.rows, size.columns);
  if (!r_.options.redraw) {
    syncShadow(r_);
    // The terminal keeps its own reflowed screen; a resize resets its scroll region.
    r_.output.modes.scrollTop = r_.output.modes.scrollBottom = 0;
    r_.renderer.redrawPending = false;
    if (r_.popup) adoptShownGrid(r_.renderer, r_.app.pane.grid());
  }
  if (r_.popup) {
    r_.resizeAfterPopup = size;
    return;
  }
  applySize(r_, size.rows, size.columns);
}

}  // namespace host
