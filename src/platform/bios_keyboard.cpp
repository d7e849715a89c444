/*
 * Turns scan codes into keystroke words and hands them to programs through a ring buffer in the
 * BIOS data area. On INT 09h a code passes through handleCode, which strips the E0h prefix and the
 * break bit; handleModifier takes the shift and lock keys, and handleMake translates the rest and
 * stores the result. INT 16h reads the other end of the same ring. State between interrupts lives
 * in guest memory, so a program that patches the flags or the buffer pointers changes what happens
 * next.
 */
#include "platform/bios_keyboard.h"

#include "platform/bios_data_area.h"
#include "platform/key_translation.h"
#include "platform/pic.h"

namespace platform {
namespace {

constexpr uint16_t kDataPort = 0x60;
constexpr uint16_t kControlPort = 0x61;
constexpr uint8_t kAcknowledge = 0x80;
constexpr uint8_t kSpeakerData = 0x02;
constexpr uint8_t kSpeakerGate = 0x01;
constexpr int kFullBufferBeepCycles = 12;

constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kExtendedPrefix = 0xE0;

// 0040:0018: keys held.
constexpr uint8_t kLeftCtrlHeld = 0x01;
constexpr uint8_t kLeftAltHeld = 0x02;
// 0040:0096.
constexpr uint8_t kLastWasE0 = 0x02;
constexpr uint8_t kRightCtrlHeld = 0x04;
constexpr uint8_t kRightAltHeld = 0x08;

constexpr uint8_t kScanCtrl = 0x1D;
constexpr uint8_t kScanLeftShift = 0x2A;
constexpr uint8_t kScanRightShift = 0x36;
constexpr uint8_t kScanAlt = 0x38;
constexpr uint8_t kScanCapsLock = 0x3A;
constexpr uint8_t kScanNumLock = 0x45;
constexpr uint8_t kScanScrollLock = 0x46;
constexpr uint8_t kScanInsert = 0x52;
constexpr uint8_t kScanEnter = 0x1C;
constexpr uint8_t kScanSlash = 0x35;

uint8_t flag(const Machine& m, uint16_t at) {
  return m.read8(bda::kSegment, at);
}
void setFlagBits(Machine& m, uint16_t at, uint8_t bits) {
  m.write8(bda::kSegment, at, static_cast<uint8_t>(flag(m, at) | bits));
}
void clearFlagBits(Machine& m, uint16_t at, uint8_t bits) {
  m.write8(bda::kSegment, at, static_cast<uint8_t>(flag(m, at) & ~bits));
}

uint16_t bufferStart(const Machine& m) {
  return m.read16(bda::kSegment, bda::kKeyboardStart);
}
uint16_t bufferEnd(const Machine& m) {
  return m.read16(bda::kSegment, bda::kKeyboardEnd);
}
uint16_t head(const Machine& m) {
  return m.read16(bda::kSegment, bda::kKeyboardHead);
}
uint16_t tail(const Machine& m) {
  return m.read16(bda::kSegment, bda::kKeyboardTail);
}
bool bufferEmpty(const Machine& m) {
  return head(m) == tail(m);
}

// Steps one keystroke word along the ring and wraps at the end: with the default bounds 003Ch
// leads to 003Eh, which is the end, so the result is 001Eh.
uint16_t advance(const Machine& m, uint16_t at) {
  const auto next = static_cast<uint16_t>(at + 2);
  return next >= bufferEnd(m) ? bufferStart(m) : next;
}

// The caller must have checked that the buffer is not empty; otherwise a stale word is returned
// and the head runs past the tail.
uint16_t takeKeystroke(Machine& m) {
  const uint16_t at = head(m);
  const uint16_t key = m.read16(bda::kSegment, at);
  m.write16(bda::kSegment, bda::kKeyboardHead, advance(m, at));
  return key;
}

// Drives the speaker by hand: with the timer gate off, toggling the data bit makes the sound. The
// other bits of the port are kept, and both speaker bits are left at 0.
void beep(Machine& m) {
  const auto base = static_cast<uint8_t>(m.in(kControlPort) & ~kSpeakerGate);
  for (int i = 0; i < kFullBufferBeepCycles; ++i) {
    m.out(kControlPort, static_cast<uint8_t>(base | kSpeakerData));
    m.out(kControlPort, static_cast<uint8_t>(base & ~kSpeakerData));
  }
}

void store(Machine& m, uint16_t keystroke) {
  if (!putKeystroke(m, keystroke)) beep(m);
}

// Ctrl and Alt count as held while either the left or the right key is down.
void updateCombinedFlags(Machine& m) {
  // Left and right keys have separate held bits, so releasing left Ctrl while right Ctrl is down
  // leaves the combined bit set.
  const uint8_t held = flag(m, bda::kShiftFlags2);
  const uint8_t extended = flag(m, bda::kKeyboardFlags3);
  const bool ctrl = (held & kLeftCtrlHeld) != 0 || (extended & kRightCtrlHeld) != 0;
  const bool alt = (held & kLeftAltHeld) != 0 || (extended & kRightAltHeld) != 0;
  clearFlagBits(m, bda::kShiftFlags, bda::kCtrl | bda::kAlt);
  setFlagBits(m, bda::kShiftFlags,
              static_cast<uint8_t>((ctrl ? bda::kCtrl : 0) | (alt ? bda::kAlt : 0)));
}

// A lock key toggles its state on the first make code; the held bit (same value, kept in
// 0040:0018) stops typematic repeats from toggling it again.
void pressLock(Machine& m, uint8_t bit) {
  if ((flag(m, bda::kShiftFlags2) & bit) != 0) return;
  setFlagBits(m, bda::kShiftFlags2, bit);
  m.write8(bda::kSegment, bda::kShiftFlags, static_cast<uint8_t>(flag(m, bda::kShiftFlags) ^ bit));
}

// The code is cleared as it is taken, so the next Alt sequence starts from 0. Releasing Alt with
// no digits typed, or with a total of 0, stores nothing.
void deliverAltKeypadCode(Machine& m) {
  const uint8_t code = flag(m, bda::kAltKeypad);
  m.write8(bda::kSegment, bda::kAltKeypad, 0);
  if (code != 0) store(m, code);
}

// Handles Shift, Ctrl, Alt and the lock keys; true when the code was one of them.
bool handleModifier(Machine& m, uint8_t scan, bool released, bool extended) {
  const auto heldBit = [&](uint8_t left, uint8_t right) {
    // The left and right keys share a scan code; the E0h prefix tells them apart and selects both
    // the byte and the bit.
    const uint16_t at = extended ? bda::kKeyboardFlags3 : bda::kShiftFlags2;
    const uint8_t bit = extended ? right : left;
    if (released)
      clearFlagBits(m, at, bit);
    else
      setFlagBits(m, at, bit);
    updateCombinedFlags(m);
  };
  const auto shiftBit = [&](uint8_t bit) {
    if (released)
      clearFlagBits(m, bda::kShiftFlags, bit);
    else
      setFlagBits(m, bda::kShiftFlags, bit);
  };
  const auto lock = [&](uint8_t bit) {
    if (released)
      clearFlagBits(m, bda::kShiftFlags2, bit);
    else
      pressLock(m, bit);
  };
  switch (scan) {
    case kScanCtrl:
      heldBit(kLeftCtrlHeld, kRightCtrlHeld);
      return true;
    case kScanAlt:
      heldBit(kLeftAltHeld, kRightAltHeld);
      // Waits for the last Alt key to go up; heldBit has already run updateCombinedFlags, so the
      // flag tested here is current.
      if (released && (flag(m, bda::kShiftFlags) & bda::kAlt) == 0) deliverAltKeypadCode(m);
      return true;
    case kScanLeftShift:
    case kScanRightShift:
      if (!extended) shiftBit(scan == kScanLeftShift ? bda::kLeftShift : bda::kRightShift);
      return true;  // E0 2A / E0 36 are the enhanced keyboard's fake shifts: ignored
    case kScanCapsLock:
      lock(bda::kCapsLock);
      return true;
    case kScanNumLock:
      lock(bda::kNumLock);
      return true;
    case kScanScrollLock:
      // Passed on so that handleMake can treat it as Break; the release still reaches lock(),
      // which just clears the held bit.
      if (!released && (flag(m, bda::kShiftFlags) & bda::kCtrl) != 0) return false;
      lock(bda::kScrollLock);
      return true;
    default:
      return false;
  }
}

// The buffer is emptied and the flag set before INT 1Bh, so a hooked handler finds both done, and
// the 0000h word is stored after it returns. That word goes straight to store() because handleMake
// takes 0 to mean no keystroke.
void ctrlBreak(Machine& m) {
  m.write16(bda::kSegment, bda::kKeyboardHead, bufferStart(m));
  m.write16(bda::kSegment, bda::kKeyboardTail, bufferStart(m));
  setFlagBits(m, bda::kBreakFlag, 0x80);
  Regs regs;
  m.intr(0x1B, regs);
  store(m, 0x0000);
}

bool isKeypadDigit(const KeyTranslation& row) {
  return row.group == KeyGroup::keypad && static_cast<uint8_t>(row.shifted) >= '0' &&
         static_cast<uint8_t>(row.shifted) <= '9';
}

// Alt wins over Ctrl, and Ctrl over Shift. A result of 0 means the combination gives no keystroke.
uint16_t translate(const Machine& m, uint8_t scan, const KeyTranslation& row, bool extended) {
  const uint8_t flags = flag(m, bda::kShiftFlags);
  if ((flags & bda::kAlt) != 0) return row.alt;
  if ((flags & bda::kCtrl) != 0) return row.ctrl;
  const bool shift = (flags & (bda::kLeftShift | bda::kRightShift)) != 0;
  if (extended) {
    if (scan == kScanEnter || scan == kScanSlash) return row.plain;
    return row.group == KeyGroup::keypad ? row.plain : 0;
  }
  switch (row.group) {
    case KeyGroup::letter:
      // Shift and the lock cancel each other: with Caps Lock on, Shift gives the plain letter. The
      // keypad does the same with Num Lock.
      return shift != ((flags & bda::kCapsLock) != 0) ? row.shifted : row.plain;
    case KeyGroup::keypad:
      return shift != ((flags & bda::kNumLock) != 0) ? row.shifted : row.plain;
    case KeyGroup::plain:
      return shift ? row.shifted : row.plain;
    case KeyGroup::none:
    case KeyGroup::modifier:
      return 0;
  }
  return 0;
}

void handleMake(Machine& m, uint8_t scan, bool extended) {
  const KeyTranslation& row = keyTranslation(scan);
  const uint8_t flags = flag(m, bda::kShiftFlags);
  if (scan == kScanScrollLock && (flags & bda::kCtrl) != 0) return ctrlBreak(m);
  if (!extended && (flags & bda::kAlt) != 0 && isKeypadDigit(row)) {
    const auto digit = static_cast<uint8_t>(static_cast<uint8_t>(row.shifted) - '0');
    // The total is kept modulo 256: 6 then 5 gives 65, while 3, 0, 0 gives 300, stored as 44.
    m.write8(bda::kSegment, bda::kAltKeypad,
             static_cast<uint8_t>(flag(m, bda::kAltKeypad) * 10 + digit));
    return;
  }
  const uint16_t keystroke = translate(m, scan, row, extended);
  if (keystroke == 0) return;
  // A low byte of 0 marks a key without a character, so Insert toggles its state, whereas a typed
  // keypad digit does not. pressLock ignores the repeats.
  if (scan == kScanInsert && static_cast<uint8_t>(keystroke) == 0) pressLock(m, bda::kInsert);
  store(m, keystroke);
}

void handleCode(Machine& m, uint8_t code) {
  // The prefix has bit 7 set, so it must be recognised before the break test. It arrives as a
  // separate code, hence the flag in memory that carries it over to the next one.
  if (code == kExtendedPrefix) return setFlagBits(m, bda::kKeyboardFlags3, kLastWasE0);
  const bool extended = (flag(m, bda::kKeyboardFlags3) & kLastWasE0) != 0;
  clearFlagBits(m, bda::kKeyboardFlags3, kLastWasE0);
  const bool released = (code & kBreakBit) != 0;
  const auto scan = static_cast<uint8_t>(code & ~kBreakBit);
  if (handleModifier(m, scan, released, extended)) return;
  if (released) {
    if (scan == kScanInsert) clearFlagBits(m, bda::kShiftFlags2, bda::kInsert);
    return;
  }
  handleMake(m, scan, extended);
}

void keyboardInterrupt(Machine& m) {
  // The code is read before the acknowledge pulse, and the EOI follows handleCode, so an INT 1Bh
  // hook runs with the keyboard interrupt still in service.
  const uint8_t code = m.in(kDataPort);
  const uint8_t control = m.in(kControlPort);
  m.out(kControlPort, static_cast<uint8_t>(control | kAcknowledge));
  m.out(kControlPort, control);
  handleCode(m, code);
  m.out(kPicCommandPort, kNonSpecificEoi);
}

// Interrupts must be on for INT 09h to fill the buffer; the caller's interrupt flag is restored on
// both ways out.
void waitForKeystroke(Machine& m, Regs& r) {
  const bool flag = m.interruptsEnabled();
  m.sti();
  while (bufferEmpty(m)) {
    // An event need not bring a keystroke: a key release or a modifier leaves the buffer empty, so
    // the loop tests it again.
    if (!m.waitForEvent(WaitFor::input)) {
      r.ax = kEscKeystroke;
      m.restoreInterruptFlag(flag);
      return;
    }
  }
  r.ax = takeKeystroke(m);
  m.restoreInterruptFlag(flag);
}

void peekKeystroke(Machine& m, Regs& r) {
  if (bufferEmpty(m)) {
    const bool flag = m.interruptsEnabled();
    m.sti();
    m.waitForEvent(WaitFor::poll);
    m.restoreInterruptFlag(flag);
  }
  // Tested again because the poll may have delivered a key. When the buffer is still empty, AX
  // keeps the caller's value.
  r.zero = bufferEmpty(m);
  if (!r.zero) r.ax = m.read16(bda::kSegment, head(m));
}

void keyboardService(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x00:
      return waitForKeystroke(m, r);
    case 0x01:
      return peekKeystroke(m, r);
    case 0x02:
      return r.setAl(flag(m, bda::kShiftFlags));
    default:
      return;
  }
}

}  // namespace

bool peekKeystroke(const Machine& machine, uint16_t& keystroke) {
  if (bufferEmpty(machine)) return false;
  keystroke = machine.read16(bda::kSegment, head(machine));
  return true;
}

bool putKeystroke(Machine& machine, uint16_t keystroke) {
  const uint16_t at = tail(machine);
  const uint16_t next = advance(machine, at);
  // One slot stays free, because a completely filled ring would have head equal to tail and look
  // empty.
  if (next == head(machine)) return false;
  machine.write16(bda::kSegment, at, keystroke);
  machine.write16(bda::kSegment, bda::kKeyboardTail, next);
  return true;
}

void installKeyboardBios(Machine& machine) {
  machine.write16(bda::kSegment, bda::kKeyboardStart, bda::kKeyboardBuffer);
  machine.write16(bda::kSegment, bda::kKeyboardEnd, bda::kKeyboardBufferEnd);
  machine.write16(bda::kSegment, bda::kKeyboardHead, bda::kKeyboardBuffer);
  machine.write16(bda::kSegment, bda::kKeyboardTail, bda::kKeyboardBuffer);
  machine.setVector(0x09, machine.registerHandler([](Machine& m, Regs&) { keyboardInterrupt(m); }));
  machine.setVector(0x16, machine.registerHandler(keyboardService));
}

}  // namespace platform
