/*
 * Checks the bare machine, without BIOS or devices: memory addressing, interrupt vectors, ports,
 * the interrupt flag and the event pump hook. The tests install small handlers of their own and
 * watch when the machine calls them and what comes back. Vectors, ports and waits that nobody has
 * claimed must still give a defined answer.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// The linear address is segment * 16 + offset: B800:0000 and B000:8000 both give B8000h. FFFF:0010
// gives 100000h, which needs a 21st bit; that bit is dropped.
TEST(Machine, SegmentedAddressesAliasAndWrapAtOneMebibyte) {
  Machine m;
  m.write8(0xB800, 0x0000, 0x41);
  EXPECT_EQ(m.read8(0xB000, 0x8000), 0x41);
  m.write16(0xFFFF, 0x0010, 0x1234);  // FFFF:0010 is linear 0 on an 8088
  EXPECT_EQ(m.read16(0, 0), 0x1234);
}

TEST(Machine, ChainedVectorSeesCallerRegistersAndReturnsItsResult) {
  Machine m;
  FarAddress first =
      m.registerHandler([](Machine&, Regs& r) { r.setAl(static_cast<uint8_t>(r.al() + 1)); });
  m.setVector(0x16, first);
  // Has to be read before the hook is installed, or the hook would chain to itself without end.
  FarAddress previous = m.vector(0x16);
  FarAddress hook = m.registerHandler([previous](Machine& mm, Regs& r) {
    if (r.ax == 0x033C) {
      r.ax = 0x5345;
      return;
    }
    mm.callFar(previous, r);
  });
  m.setVector(0x16, hook);

  Regs check;
  check.ax = 0x033C;
  m.intr(0x16, check);
  EXPECT_EQ(check.ax, 0x5345);

  Regs other;
  // Not the value the hook answers, so the call goes on to the first handler, which adds 1 to AL;
  // the caller sees 2.
  other.ax = 0x0001;
  m.intr(0x16, other);
  EXPECT_EQ(other.ax, 0x0002);
  EXPECT_EQ(m.read8(first.segment, first.offset), 0xCF) << "a handler address holds an IRET";
}

TEST(Machine, UnclaimedVectorsAndPortsBehaveLikeEmptyHardware) {
  Machine m;
  Regs r;
  r.ax = 0x1234;
  m.intr(0x33, r);
  EXPECT_EQ(r.ax, 0x1234);
  EXPECT_EQ(m.in(0x3DA), 0xFF);
  uint8_t latched = 0;
  // Both ports share one latch, so a value written to 3D5h can be read back at 3D4h.
  m.mapPorts(
      0x3D4, 0x3D5, [&](uint16_t) { return latched; }, [&](uint16_t, uint8_t v) { latched = v; });
  m.out(0x3D5, 0x0E);
  EXPECT_EQ(m.in(0x3D4), 0x0E);
}

TEST(Machine, StiRunsTheInterruptCheckOnlyWhenInterruptsTurnOn) {
  Machine m;
  int checks = 0;
  m.setInterruptCheck([&checks](Machine&) { ++checks; });
  m.sti();
  EXPECT_EQ(checks, 0) << "already on";
  m.cli();
  m.sti();
  EXPECT_EQ(checks, 1);
  m.restoreInterruptFlag(false);
  m.restoreInterruptFlag(true);
  EXPECT_EQ(checks, 1) << "IRET-style restore leaves the check to the controller";
  EXPECT_TRUE(m.interruptsEnabled());
}

TEST(Machine, WaitForEventAsksTheInstalledPump) {
  Machine m;
  EXPECT_FALSE(m.waitForEvent());
  std::vector<WaitFor> asked;
  m.setEventPump([&asked](Machine&, WaitFor what) {
    asked.push_back(what);
    // True for the first request and false for the second, so the test sees both results passed
    // through.
    return asked.size() < 2;
  });
  EXPECT_TRUE(m.waitForEvent(WaitFor::time));
  EXPECT_FALSE(m.waitForEvent());
  EXPECT_EQ(asked, (std::vector<WaitFor>{WaitFor::time, WaitFor::input}));
}

}  // namespace
}  // namespace platform
