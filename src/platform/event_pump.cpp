/*
 * Feeds keyboard, timer and mouse events into the emulated PC, directly through the deliver
 * functions or from a prepared script. The script keeps its events in one flat list, and each step
 * marks a range of it by first index and count. A wait that reaches the script delivers one whole
 * step, in order; once the script is finished, waitWhenDry settles what a wait gets.
 */
#include "platform/event_pump.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bios_timer.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

constexpr uint8_t kEscMake = 0x01;
constexpr uint8_t kEscBreak = 0x81;

}  // namespace

void deliverScanCode(Pc& pc, uint8_t code) {
  PcDevices& d = pc.devices();
  sendScanCode(pc.machine, d.keyboard, d.pic, code);
}

void deliverScanCodes(Pc& pc, std::span<const uint8_t> codes) {
  for (const uint8_t code : codes) deliverScanCode(pc, code);
}

void deliverTick(Pc& pc) {
  PcDevices& d = pc.devices();
  speakerTimePassed(d.speaker);
  raiseIrq(pc.machine, d.pic, kTimerIrq);
}

void deliverMouse(Pc& pc, uint16_t x, uint16_t y, uint16_t buttons) {
  moveMouse(pc.devices().mouse, x, y, buttons);
}

ScriptedSource& ScriptedSource::scanCodes(std::span<const uint8_t> codes) {
  // Taken before the events are appended, since the step needs the index of its first one. An
  // empty span still adds a step, which uses up one wait and delivers nothing.
  const size_t first = events_.size();
  for (const uint8_t code : codes) events_.push_back({Kind::scanCode, code});
  steps_.push_back({first, codes.size()});
  return *this;
}

ScriptedSource& ScriptedSource::ticks(int count) {
  for (int i = 0; i < count; ++i) addStep({{Kind::tick}});
  return *this;
}

ScriptedSource& ScriptedSource::click(int column, int row, uint16_t buttons) {
  const auto x = static_cast<uint16_t>(column * kMouseUnitsPerCell);
  const auto y = static_cast<uint16_t>(row * kMouseUnitsPerCell);
  // Press and release share a step, so a single wait delivers both.
  addStep({{Kind::mouse, 0, x, y, buttons}, {Kind::mouse, 0, x, y, 0}});
  return *this;
}

ScriptedSource& ScriptedSource::mouse(uint16_t x, uint16_t y, uint16_t buttons) {
  addStep({{Kind::mouse, 0, x, y, buttons}});
  return *this;
}

void ScriptedSource::addStep(std::initializer_list<Event> events) {
  steps_.push_back({events_.size(), events.size()});
  events_.insert(events_.end(), events);
}

bool ScriptedSource::waitForEvents(Pc& pc, WaitFor what) {
  // A poll neither uses up a step nor counts as a dry wait.
  if (what == WaitFor::poll) return true;
  // Instant time waits make their own tick and leave the script where it is, even after its end.
  if (what == WaitFor::time && options_.timeWaits == TimeWaits::instant) {
    deliverTick(pc);
    return true;
  }
  if (finished()) return waitWhenDry(pc, what);
  const Step step = steps_[next_++];
  for (size_t i = step.first; i < step.first + step.count; ++i) {
    const Event event = events_[i];
    switch (event.kind) {
      case Kind::scanCode:
        deliverScanCode(pc, event.scanCode);
        break;
      case Kind::tick:
        deliverTick(pc);
        break;
      case Kind::mouse:
        deliverMouse(pc, event.x, event.y, event.buttons);
        break;
    }
  }
  return true;
}

bool ScriptedSource::waitWhenDry(Pc& pc, WaitFor what) {
  // Counted before the test: with a limit of 3, three dry waits are answered and the fourth
  // aborts.
  if (++dryWaits_ > options_.dryWaitLimit) {
    std::fputs("scripted events: the machine kept waiting after the script ended\n", stderr);
    std::abort();
  }
  if (options_.whenDry == WhenDry::exhausted) return false;
  if (what == WaitFor::time) {
    deliverTick(pc);
    return true;
  }
  // The break code follows the make code so that Esc is not left held down.
  const uint8_t esc[] = {kEscMake, kEscBreak};
  deliverScanCodes(pc, esc);
  return true;
}

}  // namespace platform
