#include "shell/pause.h"

#include <gtest/gtest.h>

#include "platform/bios_timer.h"
#include "platform/event_pump.h"
#include "shell_rig.h"

namespace shell {
namespace {

// A shell whose machine takes its time from a timeline.
struct PauseRig : testing::ShellRig {
  PauseRig() { pc.setEventSource(&time); }
  platform::ScriptedSource time;
};

TEST(Pause, WaitsTwentyFiveTicksOfTheTimer) {
  PauseRig rig;
  rig.time.ticks(40);
  const uint32_t start = platform::tickCount(rig.pc.machine);
  pause(rig.shell);
  EXPECT_EQ(platform::tickCount(rig.pc.machine) - start, kPauseTicks);
  EXPECT_FALSE(rig.time.finished()) << "the rest of the timeline is left";
}

TEST(Pause, KeysArrivingMeanwhileWaitInTheKeyboardBuffer) {
  PauseRig rig;
  rig.time.ticks(3).scanCodes({0x1E, 0x9E}).ticks(30);
  const uint32_t start = platform::tickCount(rig.pc.machine);
  pause(rig.shell);
  EXPECT_EQ(platform::tickCount(rig.pc.machine) - start, kPauseTicks);
  platform::Regs r;
  r.setAh(0x01);
  rig.pc.machine.intr(0x16, r);
  EXPECT_FALSE(r.zero) << "a keystroke is waiting";
  EXPECT_EQ(r.ax, 0x1E61);
}

TEST(Pause, EndsAcrossMidnight) {
  PauseRig rig;
  // One tick before midnight.
  rig.pc.machine.write16(0x40, 0x6C, 0x00AF);
  rig.pc.machine.write16(0x40, 0x6E, 0x0018);
  rig.time.ticks(40);
  pause(rig.shell);
  EXPECT_EQ(platform::tickCount(rig.pc.machine), kPauseTicks - 1);
}

TEST(Pause, EndsWhenNothingWillArriveAnyMore) {
  PauseRig rig;
  platform::ScriptedSource dry({.whenDry = platform::ScriptedSource::WhenDry::exhausted});
  rig.pc.setEventSource(&dry);
  pause(rig.shell);
  EXPECT_EQ(platform::tickCount(rig.pc.machine), 0u);
}

}  // namespace
}  // namespace shell
