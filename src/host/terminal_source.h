#pragma once
// The interactive event source: the stand-in PC's outside world is the user's terminal and the
// host clock. Each wait of the machine's event pump blocks in poll(2) on the terminal's input,
// a wake descriptor (the resize self-pipe) and the time the next timer tick falls due.
//
// Invariants:
// - Input bytes go through the key decoder; a sequence that has begun but is not finished
//   waits for more bytes or for the escape timeout after its last byte. One wait delivers at
//   most one keystroke (its scan codes together) or one mouse report, so a paste fills the
//   BIOS buffer no faster than the program reads it.
// - Ticks (18.2 Hz) are owed only while the machine follows time: from its first time wait
//   after an input wait, as many as the host clock says have elapsed since then. An input
//   wait first takes the ticks already owed, then stops following time and blocks without
//   waking up, so an idle calculator costs no processor time. Polls keep following time.
// - A poll never blocks: it takes only what has already arrived (the terminal is looked at
//   no more than once a millisecond, so a running program does not pay a system call per
//   step).
// - Frames are coalesced: a poll draws at most one frame per refresh interval; every wait
//   that blocks draws one first, so what the user sees is never older than the wait.
// - The terminal's input ending (hang-up, end of file) is reported as "nothing will ever
//   come" to input waits once the bytes already read are used up; time waits still get ticks.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "host/event_core.h"
#include "platform/event_pump.h"

namespace host {

struct TerminalSourceOptions {
  int inputFd = 0;
  int escapeTimeoutMs = 50;
  std::chrono::milliseconds refreshInterval{16};
  ClockNow now = &SourceClock::now;  // test seam
};

class TerminalSource : public platform::EventSource {
 public:
  static constexpr size_t kInputCapacity = EventCore::kInputCapacity;

  explicit TerminalSource(const TerminalSourceOptions& options);

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override;

  KeyDecoder& decoder() { return core_.decoder(); }
  // Bytes read from the terminal elsewhere (keys typed while the terminal was being set up);
  // they are decoded before anything read later.
  void addInput(std::string_view bytes);
  // Draws the machine's screen on the terminal where it changed; empty: nothing is drawn.
  void setDrawFrame(std::function<void()> drawFrame) { drawFrame_ = std::move(drawFrame); }
  // While fd is readable onWake is called; it drains fd (the resize self-pipe). fd -1: none.
  void setWake(int fd, std::function<void()> onWake) {
    wakeFd_ = fd;
    onWake_ = std::move(onWake);
  }

  uint64_t drawCalls() const { return drawCalls_; }
  uint64_t ticksDelivered() const { return core_.ticksDelivered(); }

 private:
  bool waitForInput(platform::Pc& pc);
  bool waitForTime(platform::Pc& pc);
  void poll(platform::Pc& pc);

  // One keystroke or mouse report from the bytes read; false when none is complete.
  bool deliverInput(platform::Pc& pc);
  // Waits in poll(2) at most timeoutMs (-1: without limit) and reads what arrived.
  void waitAndRead(int timeoutMs);
  void drawFrame();

  TerminalSourceOptions options_;
  EventCore core_;
  std::function<void()> drawFrame_;
  int wakeFd_ = -1;
  std::function<void()> onWake_;
  SourceClock::time_point lastLook_{};  // the last time a poll looked at the terminal
  SourceClock::time_point lastFrame_{};
  uint64_t drawCalls_ = 0;
};

}  // namespace host
