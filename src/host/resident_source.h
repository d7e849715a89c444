#pragma once
// The resident event source: the stand-in PC's outside world while the application is hosted.
// Each wait of the machine's event pump blocks in poll(2) on the terminal's input, the
// application's pseudo-terminal, the resize self-pipe, the installation socket, the child's
// exit and the ending signals, with a time limit only when something is due (a frame, a timer
// tick the machine waits for, the end of an escape sequence).
//
// Invariants:
// - Input bytes, escape timing and tick following are the shared EventCore's; ticks are owed
//   while the machine waits on time and while the kernel has a hotkey pending, never
//   otherwise.
// - While no pop-up is up the bytes of each keystroke that reached the BIOS buffer are kept
//   for the application's read, bytes the PC makes nothing of go to the child in their turn,
//   and the hotkey's bytes are dropped. During the pop-up keys go to the calculator only.
// - The child's output is read only while no pop-up is up, at most kPumpBytes (kPassBytes
//   passing it through) before the terminal's input is looked at again; keys that arrive
//   with output are delivered before more of it is read (not in two waits running).
// - Waits end with "nothing will come" once the application is gone (no pop-up up). During the
//   pop-up the calculator stays up when the application ends, until the user leaves it, and no
//   pop-up begins once it has ended.
// - An ending signal, or the end of the terminal's input (taken as SIGHUP), ends the process
//   in order from the wait it comes in (endResidenceNow), with the pop-up up or not: the
//   calculator cannot be unwound, and the signals stay blocked until everything is put back.
#include <string_view>

#include "host/event_core.h"
#include "host/residence.h"
#include "host/resident_signals.h"
#include "platform/event_pump.h"

namespace host {

class ResidentSource final : public platform::EventSource {
 public:
  explicit ResidentSource(Residence& residence);
  ~ResidentSource() override;
  ResidentSource(const ResidentSource&) = delete;
  ResidentSource& operator=(const ResidentSource&) = delete;

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override;

  // The pop-up entry's frame around the session: false when the terminal cannot show it.
  bool beginPopup();
  void endPopup();

 private:
  bool waitForInput(platform::Pc& pc);
  bool waitForTime(platform::Pc& pc);
  void poll(platform::Pc& pc);
  bool kernelWantsTicks() const;
  bool deliverInput(platform::Pc& pc);
  bool deliverDecoded(platform::Pc& pc, const DecodedInput& decoded, std::string_view bytes);
  bool applicationGone() const { return !r_.popup && r_.app.endStatus.has_value(); }
  int timeoutMs() const;

  void waitAndRead(int timeoutMs);
  void readOutput();
  void noticeExit();
  void onResize();

  Residence& r_;
  EventCore core_;
  SourceClock::time_point lastLook_{};
  bool outputDeferred_ = false;  // the last wait left the child's output for the keys
  int processFd_ = -1;
  EndingSignals endingSignals_;
};

}  // namespace host
