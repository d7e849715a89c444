/*
 * Feeds scan codes to the simulated keyboard and checks what the BIOS makes of them: keystrokes in
 * the ring buffer, shift flags, beeps and the Break interrupt. Codes go in through the keyboard
 * controller and IRQ 1, and the results come out through INT 16h or directly from the BIOS data
 * area. The later tests attach an event source or a pump, to show how a blocking read waits for
 * keys and how a peek does not. The table tests build a new Pc for each case, so no shift state
 * carries over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_data_area.h"
#include "platform/bios_keyboard.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

// The high byte of AX picks the service: 0 reads and waits, 1 peeks and reports an empty buffer in
// the zero flag, 2 returns the shift flags in AL.
Regs keyboard(Machine& m, uint16_t ax) {
  Regs r;
  r.ax = ax;
  m.intr(0x16, r);
  return r;
}

uint8_t shiftFlags(const Machine& m) {
  return m.read8(bda::kSegment, bda::kShiftFlags);
}

// Sends the codes through the keyboard controller (port 60h, IRQ 1) and reads back every
// keystroke that reached the BIOS buffer.
std::vector<uint16_t> typeCodes(Pc& pc, std::initializer_list<uint8_t> codes) {
  for (uint8_t code : codes) deliverScanCode(pc, code);
  // The loop peeks before it reads, because a read on an empty buffer answers Esc instead of
  // failing and the loop would never end. All codes are delivered before the first read, so one
  // case may produce at most 15 keystrokes, the capacity of the buffer.
  std::vector<uint16_t> keys;
  while (!keyboard(pc.machine, 0x0100).zero) keys.push_back(keyboard(pc.machine, 0x0000).ax);
  return keys;
}

// One typing case. Each expected keystroke has the scan code in its high byte and the character in
// its low byte, 0 for keys without one: 1E61h is the A key giving 'a'.
struct TranslationCase {
  const char* id;
  uint8_t locks;  // shift-flag lock bits set before typing
  std::initializer_list<uint8_t> codes;
  std::vector<uint16_t> keys;
};

// A break code is the make code plus 80h, so 08h, 88h is the 7 key pressed and released. E0h marks
// the next code as one of the extra grey keys. Num Lock or Shift turns a keypad key into a digit,
// and both together cancel out. In the Alt keypad case the digits 6 (4Dh) and 5 (4Ch) add up to 65
// and yield 0041h, scan code 0, when Alt is released. Keypad 5 without Num Lock yields nothing at
// all.
const TranslationCase kTranslations[] = {
    {"kb-1 top-row 7", 0, {0x08, 0x88}, {0x0837}},
    {"kb-2 shift 7 is &", 0, {0x2A, 0x08, 0x88, 0xAA}, {0x0826}},
    {"kb-3 right shift 7", 0, {0x36, 0x08, 0x88, 0xB6}, {0x0826}},
    {"kb-4 letter", 0, {0x1E, 0x9E}, {0x1E61}},
    {"kb-5 shift letter", 0, {0x2A, 0x1E, 0xAA}, {0x1E41}},
    {"kb-6 caps letter", bda::kCapsLock, {0x1E}, {0x1E41}},
    {"kb-7 caps shift letter", bda::kCapsLock, {0x2A, 0x1E, 0xAA}, {0x1E61}},
    {"kb-8 caps leaves digits", bda::kCapsLock, {0x08}, {0x0837}},
    {"kb-9 ctrl letter", 0, {0x1D, 0x1E, 0x9D}, {0x1E01}},
    {"kb-10 alt letter", 0, {0x38, 0x19, 0xB8}, {0x1900}},
    {"kb-11 alt digit", 0, {0x38, 0x02, 0xB8}, {0x7800}},
    {"kb-12 keypad 7 num lock", bda::kNumLock, {0x47, 0xC7}, {0x4737}},
    {"kb-13 keypad 7 no num lock", 0, {0x47}, {0x4700}},
    {"kb-14 keypad 7 num lock shift", bda::kNumLock, {0x2A, 0x47, 0xAA}, {0x4700}},
    {"kb-15 keypad 7 shift", 0, {0x2A, 0x47, 0xAA}, {0x4737}},
    {"kb-16 keypad point", bda::kNumLock, {0x53}, {0x532E}},
    {"kb-17 keypad 5 no num lock", 0, {0x4C}, {}},
    {"kb-18 grey minus plus star", 0, {0x4A, 0x4E, 0x37}, {0x4A2D, 0x4E2B, 0x372A}},
    {"kb-19 grey up ignores num lock", bda::kNumLock, {0xE0, 0x48, 0xE0, 0xC8}, {0x4800}},
    {"kb-20 keypad enter", 0, {0xE0, 0x1C, 0xE0, 0x9C}, {0x1C0D}},
    {"kb-21 keypad slash", bda::kNumLock, {0xE0, 0x35}, {0x352F}},
    {"kb-22 function keys", 0, {0x3B, 0x44}, {0x3B00, 0x4400}},
    {"kb-23 shift ctrl alt F1",
     0,
     {0x2A, 0x3B, 0xAA, 0x1D, 0x3B, 0x9D, 0x38, 0x3B, 0xB8},
     {0x5400, 0x5E00, 0x6800}},
    {"kb-24 esc enter bs tab", 0, {0x01, 0x1C, 0x0E, 0x0F}, {0x011B, 0x1C0D, 0x0E08, 0x0F09}},
    {"kb-25 shift tab", 0, {0x2A, 0x0F, 0xAA}, {0x0F00}},
    {"kb-26 ctrl enter bs", 0, {0x1D, 0x1C, 0x0E, 0x9D}, {0x1C0A, 0x0E7F}},
    {"kb-27 ctrl left", 0, {0x1D, 0x4B, 0x9D}, {0x7300}},
    {"kb-28 alt keypad 65", bda::kNumLock, {0x38, 0x4D, 0x4C, 0xB8}, {0x0041}},
    {"kb-29 space and punctuation", 0, {0x39, 0x33, 0x34, 0x35}, {0x3920, 0x332C, 0x342E, 0x352F}},
    {"kb-30 shift punctuation", 0, {0x2A, 0x0D, 0x06, 0x09, 0xAA}, {0x0D2B, 0x0625, 0x092A}},
    {"kb-31 break codes give nothing", 0, {0x88, 0x9E, 0xC7}, {}},
    {"kb-32 insert key", 0, {0x52, 0xD2}, {0x5200}},
    {"kb-33 right ctrl letter", 0, {0xE0, 0x1D, 0x2E, 0xE0, 0x9D}, {0x2E03}},
    {"kb-34 fake shift around grey key",
     bda::kNumLock,
     {0xE0, 0x2A, 0xE0, 0x47, 0xE0, 0xAA},
     {0x4700}},
};

TEST(KeyboardBios, MakeCodesBecomeKeystrokesAsOnAUsKeyboard) {
  for (const TranslationCase& c : kTranslations) {
    SCOPED_TRACE(c.id);
    Pc pc;
    // Sets the lock bits directly instead of typing the lock keys, so the codes in the table hold
    // only the keys under test.
    pc.machine.write8(bda::kSegment, bda::kShiftFlags, c.locks);
    EXPECT_EQ(typeCodes(pc, c.codes), c.keys);
    // Only the low four bits, Shift, Ctrl and Alt, follow held keys. The upper ones are toggles
    // and may rightly stay set, as Insert does after the insert case.
    EXPECT_EQ(shiftFlags(pc.machine) & 0x0F, 0) << "every held key was released";
  }
}

// Compares the whole flag byte, so a case also fails on a bit that should not be set.
struct FlagCase {
  const char* id;
  std::initializer_list<uint8_t> codes;
  uint8_t flags;
};

// Lock keys toggle on the first make code only: three 3Ah in a row are one held key repeating,
// while a break code between two of them makes the second press toggle back. With both Ctrl keys
// down, releasing the left one (9Dh) leaves the flag set, because the right one (E0h, 1Dh) is
// still held.
const FlagCase kFlagCases[] = {
    {"flag-1 right shift", {0x36}, bda::kRightShift},
    {"flag-2 left shift", {0x2A}, bda::kLeftShift},
    {"flag-3 ctrl", {0x1D}, bda::kCtrl},
    {"flag-4 alt", {0x38}, bda::kAlt},
    {"flag-5 alt left shift", {0x38, 0x2A}, bda::kAlt | bda::kLeftShift},
    {"flag-6 release", {0x38, 0x2A, 0xAA}, bda::kAlt},
    {"flag-7 scroll lock", {0x46, 0xC6}, bda::kScrollLock},
    {"flag-8 num lock", {0x45, 0xC5}, bda::kNumLock},
    {"flag-9 caps lock", {0x3A, 0xBA}, bda::kCapsLock},
    {"flag-10 caps twice", {0x3A, 0xBA, 0x3A, 0xBA}, 0},
    {"flag-11 caps repeat toggles once", {0x3A, 0x3A, 0x3A}, bda::kCapsLock},
    {"flag-12 lock held with shift", {0x45, 0x2A}, bda::kNumLock | bda::kLeftShift},
    {"flag-13 both ctrls, one released", {0x1D, 0xE0, 0x1D, 0x9D}, bda::kCtrl},
    {"flag-14 insert toggle", {0x52, 0xD2}, bda::kInsert},
};

TEST(KeyboardBios, ShiftFlagsFollowHeldKeysAndLockToggles) {
  for (const FlagCase& c : kFlagCases) {
    SCOPED_TRACE(c.id);
    Pc pc;
    for (uint8_t code : c.codes) deliverScanCode(pc, code);
    EXPECT_EQ(shiftFlags(pc.machine), c.flags);
    // The service must report the same byte that lies in the data area.
    EXPECT_EQ(keyboard(pc.machine, 0x0200).al(), c.flags);
  }
}

TEST(KeyboardBios, PeekLeavesTheKeyAndReadTakesIt) {
  Pc pc;
  deliverScanCode(pc, 0x1E);
  Regs peek = keyboard(pc.machine, 0x0100);
  EXPECT_FALSE(peek.zero);
  EXPECT_EQ(peek.ax, 0x1E61);
  EXPECT_EQ(keyboard(pc.machine, 0x0100).ax, 0x1E61) << "still there";
  EXPECT_EQ(keyboard(pc.machine, 0x0000).ax, 0x1E61);
  EXPECT_TRUE(keyboard(pc.machine, 0x0100).zero);
}

TEST(KeyboardBios, BufferWrapsAroundAndDropsWithABeepWhenFull) {
  Pc pc;
  Machine& m = pc.machine;
  // Move head and tail near the end so that the keys wrap.
  m.write16(bda::kSegment, bda::kKeyboardHead, 0x3A);
  m.write16(bda::kSegment, bda::kKeyboardTail, 0x3A);
  // The ring runs from 1Eh up to 3Eh, 16 words. Fifteen keys move the tail from 3Ah by 30 bytes to
  // 58h, which wraps by 20h to 38h. One more would put the tail on the head, and equal pointers
  // mean empty, so one word always stays free.
  for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(putKeystroke(m, static_cast<uint16_t>(0x1000 + i)));
  EXPECT_EQ(m.read16(bda::kSegment, bda::kKeyboardTail), 0x38) << "tail wrapped past the end";
  EXPECT_FALSE(putKeystroke(m, 0x2000)) << "15 keys fill the 16-word buffer";
  // Taken after the refused keystroke above, so only the beep caused by the scan codes below is
  // counted.
  const int beeps = pc.devices().speaker.beepCount;
  deliverScanCodes(pc, std::initializer_list<uint8_t>{0x1E, 0x9E});
  EXPECT_EQ(pc.devices().speaker.beepCount, beeps + 1);
  // Reading in the order of writing shows that the refused keys overwrote nothing.
  for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(keyboard(m, 0x0000).ax, 0x1000 + i);
  EXPECT_TRUE(keyboard(m, 0x0100).zero);
}

TEST(KeyboardBios, EveryCodeIsAcknowledgedAndEnded) {
  Pc pc;
  deliverScanCodes(pc, std::initializer_list<uint8_t>{0x2A, 0x08, 0x88, 0xAA});
  const PcDevices& d = pc.devices();
  // The controller holds back further codes until the current one is acknowledged, so a missing
  // acknowledge would leave codes queued here. A missing EOI would show in the in-service bits
  // below.
  EXPECT_EQ(d.keyboard.queueCount, 0) << "each acknowledge let the next code through";
  EXPECT_FALSE(d.keyboard.waitingForAck);
  EXPECT_EQ(d.pic.inService, 0);
  EXPECT_EQ(d.pic.request, 0);
}

TEST(KeyboardBios, CtrlBreakEmptiesTheBufferAndCallsInt1B) {
  Pc pc;
  Machine& m = pc.machine;
  int breaks = 0;
  m.setVector(0x1B, m.registerHandler([&breaks](Machine&, Regs&) { ++breaks; }));
  // The first key puts 1E61h into the buffer. Scroll Lock (46h) with Ctrl held is Break: it throws
  // that key away and leaves a single 0000h keystroke.
  EXPECT_EQ(typeCodes(pc, {0x1E, 0x1D, 0x46, 0xC6, 0x9D}), (std::vector<uint16_t>{0x0000}));
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(m.read8(bda::kSegment, bda::kBreakFlag) & 0x80, 0x80);
  EXPECT_EQ(shiftFlags(m), 0) << "Break does not toggle Scroll Lock";
}

TEST(KeyboardBios, WaitRunsTheEventPumpUntilAKeyArrives) {
  Pc pc;
  ScriptedSource script;
  // Five steps. The read goes through the ticks and the Shift press, none of which gives a
  // keystroke, and stops at the step with the 7 key, leaving the Shift release in the script.
  script.ticks(2).scanCodes({0x2A}).scanCodes({0x08, 0x88}).scanCodes({0xAA});
  pc.setEventSource(&script);
  EXPECT_EQ(keyboard(pc.machine, 0x0000).ax, 0x0826);
  EXPECT_EQ(pc.machine.read16(bda::kSegment, bda::kTickCount), 2) << "time passed while waiting";
  EXPECT_EQ(shiftFlags(pc.machine), bda::kLeftShift) << "the release is still to come";
  EXPECT_FALSE(script.finished());
}

TEST(KeyboardBios, WaitWithNothingToComeAnswersEsc) {
  Pc pc;  // no event source at all
  EXPECT_EQ(keyboard(pc.machine, 0x0000).ax, kEscKeystroke);
  // The Esc is only the answer of that read; nothing is left in the buffer for the next one.
  EXPECT_TRUE(keyboard(pc.machine, 0x0100).zero);

  Pc scripted;
  ScriptedSource dry({.whenDry = ScriptedSource::WhenDry::exhausted});
  scripted.setEventSource(&dry);
  EXPECT_EQ(keyboard(scripted.machine, 0x0000).ax, kEscKeystroke);
}

TEST(KeyboardBios, PeekPollsThePumpWithoutWaiting) {
  Pc pc;
  ScriptedSource script;
  script.scanCodes({0x1E, 0x9E});
  pc.setEventSource(&script);
  std::vector<WaitFor> asked;
  // Records what kind of wait the BIOS asks for and then passes the request on to the script.
  pc.machine.setEventPump([&](Machine&, WaitFor what) {
    asked.push_back(what);
    return script.waitForEvents(pc, what);
  });
  EXPECT_TRUE(keyboard(pc.machine, 0x0100).zero) << "a poll takes no scripted keystroke";
  EXPECT_EQ(asked, std::vector<WaitFor>{WaitFor::poll});
  EXPECT_FALSE(script.finished());
  // Only this input wait makes the script give up its keystroke; the poll before it left the step
  // in place.
  ASSERT_TRUE(pc.machine.waitForEvent(WaitFor::input));
  Regs peek = keyboard(pc.machine, 0x0100);
  EXPECT_FALSE(peek.zero);
  EXPECT_EQ(peek.ax, 0x1E61);
  EXPECT_EQ(asked.size(), 2u) << "a waiting key needs no poll";
}

TEST(KeyboardBios, WaitTakesKeysHeldWhileInterruptsWereOff) {
  Pc pc;
  pc.machine.cli();
  deliverScanCodes(pc, std::initializer_list<uint8_t>{0x1E, 0x9E});
  EXPECT_EQ(pc.devices().pic.request, 0x02) << "IRQ 1 waits";
  // The blocking read has to let the pending IRQ 1 in although the caller turned interrupts off,
  // otherwise it would find no key and answer Esc.
  EXPECT_EQ(keyboard(pc.machine, 0x0000).ax, 0x1E61);
  EXPECT_FALSE(pc.machine.interruptsEnabled()) << "the caller's flag comes back";
}

}  // namespace
}  // namespace platform
