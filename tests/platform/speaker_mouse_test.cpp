/*
 * Checks how the speaker model counts beeps from writes to port 61h, and how the INT 33h mouse
 * service answers with and without a mouse. The speaker groups quick toggles of the data bit into
 * one sound until time passes or the program waits. Mouse input comes from a scripted click
 * through the event pump and is read back by driver calls.
 */
#include <gtest/gtest.h>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

// The shell's beep: gate off, twelve on/off cycles of the speaker data bit.
void beepRoutine(Machine& m) {
  m.cli();
  // Clears bit 0, the timer gate, and keeps the other bits, so the loop below changes nothing but
  // bit 1.
  const auto base = static_cast<uint8_t>(m.in(0x61) & ~0x01);
  for (int i = 0; i < 12; ++i) {
    m.out(0x61, static_cast<uint8_t>(base | 0x02));
    m.out(0x61, static_cast<uint8_t>(base & ~0x02));
  }
  m.sti();
}

TEST(Speaker, ABurstOfTogglesIsOneBeep) {
  Pc pc;
  int heard = 0;
  pc.devices().speaker.onBeep = [&heard] { ++heard; };
  beepRoutine(pc.machine);
  EXPECT_EQ(pc.devices().speaker.beepCount, 1);
  // Twelve cycles with one change on and one change off each; the bit starts out clear, so the
  // very first write counts too.
  EXPECT_EQ(pc.devices().speaker.toggles, 24);
  EXPECT_EQ(heard, 1);
}

TEST(Speaker, BeepsApartInTimeCountSeparately) {
  Pc pc;
  Speaker& s = pc.devices().speaker;
  beepRoutine(pc.machine);
  beepRoutine(pc.machine);
  EXPECT_EQ(s.beepCount, 1) << "no time passed: one sound";
  // A tick ends the current sound, so the next burst counts as a new beep.
  deliverTick(pc);
  beepRoutine(pc.machine);
  EXPECT_EQ(s.beepCount, 2);
  pc.machine.waitForEvent();  // a wait, even one that brings nothing
  beepRoutine(pc.machine);
  EXPECT_EQ(s.beepCount, 3);
}

TEST(Speaker, OtherBitsOfPort61AreNoSound) {
  Pc pc;
  Machine& m = pc.machine;
  m.out(0x61, 0x80);  // keyboard acknowledge
  m.out(0x61, 0x00);
  m.out(0x61, 0x01);  // timer gate
  // Only changes of bit 1 count as toggles, and none of the three writes touched it.
  EXPECT_EQ(pc.devices().speaker.toggles, 0);
  EXPECT_EQ(m.in(0x61), 0x01);
}

// AX selects the mouse function. Registers left out are passed as 0.
Regs mouse(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.intr(0x33, r);
  return r;
}

TEST(Mouse, ResetDetectsAConfiguredMouseOnly) {
  Pc without;
  EXPECT_EQ(mouse(without.machine, 0).ax, 0);
  // Without a mouse nothing answers the call, so the registers come back as they were passed.
  Regs untouched = mouse(without.machine, 3, 7, 8, 9);
  EXPECT_EQ(untouched.bx, 7);
  EXPECT_EQ(untouched.cx, 8);

  Pc with({.mouse = true});
  // Reset reports FFFFh in AX when a mouse is present, and the number of its buttons in BX.
  Regs reset = mouse(with.machine, 0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 2);
  EXPECT_FALSE(with.devices().mouse.pointerShown());
}

TEST(Mouse, PointerPositionInMouseUnits) {
  Pc pc({.mouse = true});
  Machine& m = pc.machine;
  mouse(m, 0);
  // A text cell is 8 by 8 mouse units, so column 41, row 17 lies at 328, 136.
  mouse(m, 4, 0, 8 * 41, 8 * 17);
  Regs at = mouse(m, 3);
  EXPECT_EQ(at.cx, 328);
  EXPECT_EQ(at.dx, 136);
  EXPECT_EQ(at.bx, 0);
  // Positions beyond the 640 by 200 range are cut to its last unit, 639 and 199.
  mouse(m, 4, 0, 900, 900);
  at = mouse(m, 3);
  EXPECT_EQ(at.cx, 639);
  EXPECT_EQ(at.dx, 199);
  mouse(m, 1);
  EXPECT_TRUE(pc.devices().mouse.pointerShown());
  // A second show must not need a second hide: one hide afterwards is enough to remove the
  // pointer.
  mouse(m, 1);
  mouse(m, 2);
  EXPECT_FALSE(pc.devices().mouse.pointerShown()) << "show does not count above shown";
}

TEST(Mouse, AClickAtACellIsReportedAsPressData) {
  Pc pc({.mouse = true});
  Machine& m = pc.machine;
  ScriptedSource script;
  script.click(42, 18, kLeftButton);
  pc.setEventSource(&script);
  // Comes before the wait, so the press and release counts start from zero when the click arrives.
  mouse(m, 0);
  EXPECT_TRUE(m.waitForEvent());
  // Function 5 returns the button state in AX, the presses since the last call in BX and the
  // position of the last press in CX and DX. Reading sets that button's press count back to 0;
  // releases are counted apart, under function 6.
  Regs press = mouse(m, 5, 0);
  EXPECT_EQ(press.bx, 1) << "one press of the left button";
  EXPECT_EQ(press.cx, 42 * 8);
  EXPECT_EQ(press.dx, 18 * 8);
  EXPECT_EQ(press.ax, 0) << "released again";
  EXPECT_EQ(mouse(m, 5, 0).bx, 0) << "the count was read";
  EXPECT_EQ(mouse(m, 5, 1).bx, 0) << "right button untouched";
  EXPECT_EQ(mouse(m, 6, 0).bx, 1) << "one release";
  Regs at = mouse(m, 3);
  EXPECT_EQ(at.cx, 42 * 8);
  EXPECT_EQ(at.dx, 18 * 8);
}

}  // namespace
}  // namespace platform
