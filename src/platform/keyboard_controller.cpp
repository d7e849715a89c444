/*
 * Moves scan codes from a ring queue into the port 60h latch, one at a time. A newly sent code and
 * the end of an acknowledge pulse both lead to the same hand-over step, which does nothing while a
 * code is unacknowledged or the queue is empty. Port 61h is shared with the speaker, so each write
 * to it is passed on there as well.
 */
#include "platform/keyboard_controller.h"

namespace platform {
namespace {

constexpr uint8_t kAcknowledge = 0x80;

// The latch, the queue and waitingForAck are all updated before the IRQ is raised, because the
// handler may run inside raiseIrq and acknowledge at once. Setting the flag afterwards would undo
// that acknowledge and stall the queue.
void handOver(Machine& machine, KeyboardController& keyboard, Pic& pic) {
  if (keyboard.waitingForAck || keyboard.queueCount == 0) return;
  keyboard.data = keyboard.queue[keyboard.queueHead];
  keyboard.queueHead = (keyboard.queueHead + 1) % KeyboardController::kQueueSize;
  --keyboard.queueCount;
  keyboard.waitingForAck = true;
  raiseIrq(machine, pic, kKeyboardIrq);
}

void writeControl(Machine& machine, KeyboardController& keyboard, Pic& pic, Speaker& speaker,
                  uint8_t value) {
  const uint8_t before = keyboard.control;
  keyboard.control = value;
  speakerPortWritten(speaker, before, value);
  // Only bit 7 going from 1 to 0 counts: 80h then 00h releases the next code, while 00h then 02h
  // merely toggles the speaker.
  const bool ackPulseEnded = (before & kAcknowledge) != 0 && (value & kAcknowledge) == 0;
  if (!ackPulseEnded) return;
  keyboard.waitingForAck = false;
  handOver(machine, keyboard, pic);
}

}  // namespace

void installKeyboardController(Machine& machine, KeyboardController& keyboard, Pic& pic,
                               Speaker& speaker) {
  machine.mapPorts(
      kKeyboardDataPort, kSystemControlPort,
      [&keyboard](uint16_t port) {
        return port == kKeyboardDataPort ? keyboard.data : keyboard.control;
      },
      [&machine, &keyboard, &pic, &speaker](uint16_t port, uint8_t value) {
        if (port == kSystemControlPort) writeControl(machine, keyboard, pic, speaker, value);
      });
}

void sendScanCode(Machine& machine, KeyboardController& keyboard, Pic& pic, uint8_t code) {
  if (keyboard.queueCount == KeyboardController::kQueueSize) {
    ++keyboard.dropped;
    return;
  }
  // The free slot follows the last queued code and wraps: head 250 with 10 codes queued gives 260
  // % 256 = 4.
  const int at = (keyboard.queueHead + keyboard.queueCount) % KeyboardController::kQueueSize;
  keyboard.queue[at] = code;
  ++keyboard.queueCount;
  handOver(machine, keyboard, pic);
}

}  // namespace platform
