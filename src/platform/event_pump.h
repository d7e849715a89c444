#pragma once
// The event pump: the one place where the stand-in PC waits for the outside world. A BIOS
// key wait, a keyboard poll and every wait for timer ticks call Machine::waitForEvent, which
// asks the Pc's EventSource. The source blocks until something happens and delivers it as
// device input: scan codes to the keyboard controller (IRQ 1), timer ticks (IRQ 0), mouse
// movements and buttons to the mouse. Handlers run nested inside the wait as on the real
// machine, so a wait may be entered again from a handler it dispatched.
//
// Invariants:
// - Machine time is the tick count: it advances only by ticks a source delivers (the clock
//   seam). A source gives ticks to time waits; to input waits it may give none.
// - One wait delivers one step of the source: all scan codes of a keystroke (Shift make,
//   key make, key break, Shift break) arrive together, as a typist's keystroke does.
// - Devices take what is delivered at once; the interrupts it raises are taken when the
//   processor allows them (interrupts enabled, nothing of higher priority in service).
//
// ScriptedSource: a deterministic timeline for tests and the batch runner. Each wait takes
// the next step; when the timeline has run dry:
// - WhenDry::typeEsc (default): an input wait gets an Esc keystroke (01h, 81h) and a time
//   wait one tick, so every wait ends and the system's code sees Esc.
// - WhenDry::exhausted: the wait returns false; the BIOS key wait then answers Esc (011Bh).
// Either way, after dryWaitLimit waits past the end the program is stopped with a message on
// standard error: a test that keeps waiting fails instead of hanging.
// A poll takes no step of the timeline: scripted keys arrive only when the system's code
// waits for them.
// TimeWaits::instant gives every time wait a tick at once without touching the timeline (the
// batch runner: nothing waits, so `pause` takes no time).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"

namespace platform {

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Waits until the outside world has something for the PC and delivers it with the
  // functions below; false when nothing will ever come again.
  virtual bool waitForEvents(Pc& pc, WaitFor what) = 0;
};

// What a source can do to the PC.
void deliverScanCode(Pc& pc, uint8_t code);
void deliverScanCodes(Pc& pc, std::span<const uint8_t> codes);
void deliverTick(Pc& pc);
// Mouse at (x, y) in mouse units (8 per text cell) with `buttons` held.
void deliverMouse(Pc& pc, uint16_t x, uint16_t y, uint16_t buttons);

class ScriptedSource : public EventSource {
 public:
  enum class WhenDry { typeEsc, exhausted };
  enum class TimeWaits { scripted, instant };
  struct Options {
    WhenDry whenDry = WhenDry::typeEsc;
    TimeWaits timeWaits = TimeWaits::scripted;
    int dryWaitLimit = 10000;
  };

  ScriptedSource() = default;
  explicit ScriptedSource(const Options& options) : options_(options) {}

  // Each of these appends steps to the timeline.
  ScriptedSource& scanCodes(std::span<const uint8_t> codes);  // one step
  ScriptedSource& scanCodes(std::initializer_list<uint8_t> codes) {
    return scanCodes(std::span<const uint8_t>(codes.begin(), codes.size()));
  }
  ScriptedSource& ticks(int count);                              // `count` steps of one tick each
  ScriptedSource& click(int column, int row, uint16_t buttons);  // press and release in a cell
  ScriptedSource& mouse(uint16_t x, uint16_t y, uint16_t buttons);

  bool waitForEvents(Pc& pc, WaitFor what) override;

  bool finished() const { return next_ == steps_.size(); }
  int dryWaits() const { return dryWaits_; }

 private:
  enum class Kind { scanCode, tick, mouse };
  struct Event {
    Kind kind;
    uint8_t scanCode = 0;
    uint16_t x = 0, y = 0, buttons = 0;
  };
  struct Step {
    size_t first, count;  // range in events_
  };

  void addStep(std::initializer_list<Event> events);
  bool waitWhenDry(Pc& pc, WaitFor what);

  Options options_;
  std::vector<Event> events_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int dryWaits_ = 0;
};

}  // namespace platform
