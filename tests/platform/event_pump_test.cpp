/*
 * Runs a simulated PC on its event pump and checks what arrives, in which order, and what happens
 * once nothing is left. A ScriptedSource holds steps of ticks and scan codes; attached to a Pc, it
 * hands them out when waitForEvent is called or when a keyboard read finds the buffer empty.
 * Results are read back through INT 16h and the BIOS tick count, so the timer and keyboard
 * handlers take part too.
 */
#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include "platform/bios_data_area.h"
#include "platform/bios_timer.h"
#include "platform/pc_devices.h"
#include "platform/us_keyboard.h"

namespace platform {
namespace {

// Leaves AX at 0, the blocking read of INT 16h. On an empty buffer that call runs the pump itself,
// so it can use up script steps.
uint16_t readKey(Machine& m) {
  Regs r;
  m.intr(0x16, r);
  return r.ax;
}

TEST(EventPump, WithoutASourceNothingEverArrives) {
  Machine bare;
  EXPECT_FALSE(bare.waitForEvent());
  Pc pc;
  EXPECT_FALSE(pc.machine.waitForEvent(WaitFor::time));
}

TEST(EventPump, EachWaitDeliversOneStepInOrder) {
  Pc pc;
  ScriptedSource script;
  // Four steps: the whole keystroke, two separate ticks, then the A key, which stays in the script
  // until the last read finds the buffer empty.
  script.scanCodes(usKeyboard::character('&')->view()).ticks(2).scanCodes({0x1E, 0x9E});
  pc.setEventSource(&script);
  Machine& m = pc.machine;
  EXPECT_TRUE(m.waitForEvent());
  EXPECT_EQ(readKey(m), 0x0826) << "the whole keystroke came in one wait";
  EXPECT_EQ(m.read8(bda::kSegment, bda::kShiftFlags), 0);
  EXPECT_TRUE(m.waitForEvent(WaitFor::time));
  EXPECT_EQ(tickCount(m), 1u);
  EXPECT_TRUE(m.waitForEvent(WaitFor::input)) << "a scripted tick comes even to an input wait";
  EXPECT_EQ(tickCount(m), 2u);
  EXPECT_FALSE(script.finished());
  EXPECT_EQ(readKey(m), 0x1E61);
  EXPECT_TRUE(script.finished());
}

TEST(EventPump, DryScriptTypesEscAndLetsTimePass) {
  Pc pc;
  ScriptedSource script;
  pc.setEventSource(&script);
  Machine& m = pc.machine;
  EXPECT_EQ(readKey(m), 0x011B);
  EXPECT_EQ(m.read16(bda::kSegment, bda::kKeyboardHead),
            m.read16(bda::kSegment, bda::kKeyboardTail))
      << "the Esc went through the buffer and was taken";
  EXPECT_TRUE(m.waitForEvent(WaitFor::time));
  EXPECT_EQ(tickCount(m), 1u);
  // One dry wait was the key read that got Esc, the other the time wait.
  EXPECT_EQ(script.dryWaits(), 2);
}

TEST(EventPump, ExhaustedScriptReportsNothingMore) {
  Pc pc;
  ScriptedSource script({.whenDry = ScriptedSource::WhenDry::exhausted});
  script.ticks(1);
  pc.setEventSource(&script);
  EXPECT_TRUE(pc.machine.waitForEvent(WaitFor::time));
  EXPECT_FALSE(pc.machine.waitForEvent(WaitFor::time));
  EXPECT_FALSE(pc.machine.waitForEvent(WaitFor::input));
  EXPECT_EQ(tickCount(pc.machine), 1u);
}

TEST(EventPump, InstantTimeWaitsTakeNoKeysFromTheScript) {
  Pc pc;
  ScriptedSource script({.timeWaits = ScriptedSource::TimeWaits::instant});
  script.scanCodes({0x1E, 0x9E});
  pc.setEventSource(&script);
  Machine& m = pc.machine;
  // A pause of 25 ticks, as the shell waits it.
  const uint32_t start = tickCount(m);
  while (tickCount(m) - start < 25) ASSERT_TRUE(m.waitForEvent(WaitFor::time));
  EXPECT_FALSE(script.finished());
  EXPECT_EQ(readKey(m), 0x1E61);
}

TEST(EventPump, AWaitInsideATimerHandlerNestsAndTheOuterWaitGoesOn) {
  Pc pc;
  Machine& m = pc.machine;
  ScriptedSource script;
  script.ticks(1).scanCodes({0x1E, 0x9E}).scanCodes({0x30, 0xB0});
  pc.setEventSource(&script);
  // As a resident program pops up from its timer handler: BIOS first, then interrupts on.
  const FarAddress bios = m.vector(0x08);
  uint16_t keyInsideTick = 0;
  m.setVector(0x08, m.registerHandler([&](Machine& mm, Regs& r) {
    // The BIOS handler sends the EOI for IRQ 0. Without it the timer would stay in service and
    // hold back IRQ 1, the keyboard.
    mm.callFar(bios, r);
    // Once a key is stored, a further tick leaves the script's next key to the outer read.
    if (keyInsideTick != 0) return;
    mm.sti();
    keyInsideTick = readKey(mm);
  }));
  EXPECT_TRUE(m.waitForEvent(WaitFor::time));
  EXPECT_EQ(keyInsideTick, 0x1E61);
  EXPECT_EQ(readKey(m), 0x3062) << "the next step after the nested wait";
  EXPECT_TRUE(script.finished());
}

TEST(EventPumpDeathTest, AMachineThatKeepsWaitingAfterTheScriptIsStopped) {
  // Pc and script are built inside the statement, so they exist only in the process that dies. The
  // loop has no exit of its own.
  EXPECT_DEATH(
      {
        Pc pc;
        ScriptedSource script({.dryWaitLimit = 5});
        pc.setEventSource(&script);
        for (;;) pc.machine.waitForEvent(WaitFor::time);
      },
      "kept waiting after the script ended");
}

}  // namespace
}  // namespace platform
