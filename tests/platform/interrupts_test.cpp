/*
 * Checks how interrupt requests reach their handlers, how timer ticks are counted, and how host
 * time converts to ticks. The controller tests replace the BIOS handlers by recorders, so a
 * request stays in service until the test itself writes an EOI to port 20h. The timer tests keep
 * the BIOS handler and hook around it. The clock tests at the end are plain arithmetic and need no
 * machine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_data_area.h"
#include "platform/bios_timer.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

// Writing 0Bh to port 20h selects the in-service register for the next read of that port; bit n
// stands for IRQ n.
uint8_t readInService(Machine& m) {
  m.out(0x20, 0x0B);
  return m.in(0x20);
}

// Same two steps with 0Ah, which selects the register of requests still waiting.
uint8_t readRequests(Machine& m) {
  m.out(0x20, 0x0A);
  return m.in(0x20);
}

// Replaces the handlers of IRQ 0 and IRQ 1 by recorders that send no EOI.
struct IrqRecorder {
  // The handlers capture this, so the recorder must stay in place, neither moved nor destroyed,
  // while the machine can still deliver IRQ 0 or 1.
  explicit IrqRecorder(Pc& pc) : m(pc.machine), pic(pc.devices().pic) {
    for (int line : {0, 1})
      m.setVector(static_cast<uint8_t>(8 + line),
                  m.registerHandler([this, line](Machine& mm, Regs&) {
                    // Recorded before onTake runs, so onTake sees the current line already
                    // counted. A handler nested from onTake overwrites the flag and in-service
                    // values, which then describe the innermost handler.
                    taken.push_back(line);
                    flagInHandler = mm.interruptsEnabled();
                    isrInHandler = readInService(mm);
                    if (onTake) onTake(line);
                  }));
  }
  Machine& m;
  Pic& pic;
  std::vector<int> taken;
  // Starts as true, so a handler that never ran cannot pass the check for interrupts being off.
  bool flagInHandler = true;
  uint8_t isrInHandler = 0;
  std::function<void(int)> onTake;
};

TEST(Pic, RequestIsTakenAtOnceAndStaysInServiceUntilEoi) {
  Pc pc;
  IrqRecorder rec(pc);
  raiseIrq(pc.machine, rec.pic, 1);
  EXPECT_EQ(rec.taken, (std::vector<int>{1}));
  EXPECT_FALSE(rec.flagInHandler) << "a hardware interrupt enters with interrupts off";
  EXPECT_TRUE(pc.machine.interruptsEnabled()) << "and IRET restores the flag";
  EXPECT_EQ(rec.isrInHandler, 0x02);
  EXPECT_EQ(readInService(pc.machine), 0x02);

  raiseIrq(pc.machine, rec.pic, 1);
  EXPECT_EQ(rec.taken.size(), 1u) << "equal priority in service holds the request";
  EXPECT_EQ(readRequests(pc.machine), 0x02);
  // A non-specific EOI ends the highest request in service. The held one is delivered during this
  // very write, so a second EOI is needed to end that one.
  pc.machine.out(0x20, 0x20);
  EXPECT_EQ(rec.taken, (std::vector<int>{1, 1})) << "EOI lets it in";
  pc.machine.out(0x20, 0x20);
  EXPECT_EQ(readInService(pc.machine), 0);
}

TEST(Pic, HigherPriorityNestsLowerWaits) {
  Pc pc;
  IrqRecorder rec(pc);
  rec.onTake = [&](int line) {
    if (line == 1 && rec.taken.size() == 1) {
      // The handler was entered with interrupts off; without STI even the higher-ranking timer
      // would have to wait.
      pc.machine.sti();
      raiseIrq(pc.machine, rec.pic, 0);  // the timer interrupts the keyboard handler
    }
  };
  raiseIrq(pc.machine, rec.pic, 1);
  EXPECT_EQ(rec.taken, (std::vector<int>{1, 0}));
  EXPECT_EQ(rec.isrInHandler, 0x03) << "both in service inside the nested handler";

  pc.machine.out(0x20, 0x20);  // ends IRQ 0, the highest in service
  EXPECT_EQ(readInService(pc.machine), 0x02);
  raiseIrq(pc.machine, rec.pic, 0);
  EXPECT_EQ(rec.taken.back(), 0) << "IRQ 0 outranks IRQ 1 in service";
  // A specific EOI is 60h plus the line number, so it does not depend on which request ranks
  // highest.
  pc.machine.out(0x20, 0x60);  // specific EOI for IRQ 0
  pc.machine.out(0x20, 0x61);  // and for IRQ 1
  EXPECT_EQ(readInService(pc.machine), 0);

  Pc other;
  IrqRecorder low(other);
  raiseIrq(other.machine, low.pic, 0);
  raiseIrq(other.machine, low.pic, 1);
  EXPECT_EQ(low.taken, (std::vector<int>{0})) << "IRQ 1 waits for the timer's EOI";
  other.machine.out(0x20, 0x20);
  EXPECT_EQ(low.taken, (std::vector<int>{0, 1}));
}

TEST(Pic, ClearInterruptFlagAndMaskHoldRequests) {
  Pc pc;
  IrqRecorder rec(pc);
  pc.machine.cli();
  raiseIrq(pc.machine, rec.pic, 0);
  raiseIrq(pc.machine, rec.pic, 1);
  EXPECT_TRUE(rec.taken.empty());
  pc.machine.sti();
  EXPECT_EQ(rec.taken, (std::vector<int>{0})) << "STI takes the highest; IRQ 1 still waits";
  pc.machine.out(0x20, 0x20);
  EXPECT_EQ(rec.taken, (std::vector<int>{0, 1}));
  // Ends IRQ 1, so that in the next part only the mask can hold a request back.
  pc.machine.out(0x20, 0x20);

  // Bit 1 of the mask register at port 21h blocks IRQ 1.
  pc.machine.out(0x21, 0x02);
  EXPECT_EQ(pc.machine.in(0x21), 0x02);
  raiseIrq(pc.machine, rec.pic, 1);
  EXPECT_EQ(rec.taken.size(), 2u) << "masked";
  pc.machine.out(0x21, 0x00);
  EXPECT_EQ(rec.taken.size(), 3u) << "unmasking takes the held request";
}

TEST(Timer, TicksCountInTheDataAreaAndChainThroughInt1C) {
  Pc pc;
  Machine& m = pc.machine;
  int userTicks = 0;
  uint8_t isrInUserTick = 0;
  m.setVector(0x1C, m.registerHandler([&](Machine& mm, Regs&) {
    ++userTicks;
    isrInUserTick = readInService(mm);
  }));
  for (int i = 0; i < 3; ++i) deliverTick(pc);
  EXPECT_EQ(tickCount(m), 3u);
  EXPECT_EQ(userTicks, 3);
  EXPECT_EQ(isrInUserTick, 0x01) << "INT 1Ch runs before the EOI";
  EXPECT_EQ(readInService(m), 0);
  // Function 0 of INT 1Ah returns the tick count in CX:DX, high word first, and the midnight flag
  // in AL.
  Regs r;
  m.intr(0x1A, r);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 3);
  EXPECT_EQ(r.al(), 0);
}

TEST(Timer, AHandlerThatCallsTheBiosFirstRunsAfterTheEoi) {
  Pc pc;
  Machine& m = pc.machine;
  const FarAddress bios = m.vector(0x08);
  uint32_t ticksSeen = 0;
  // A value the controller should not give here, so the later check for 0 proves that the handler
  // ran.
  uint8_t isrAfterBios = 0xFF;
  m.setVector(0x08, m.registerHandler([&](Machine& mm, Regs& r) {
    // The BIOS handler counts the tick and sends the EOI before it returns, so the code after this
    // call sees the new count and nothing in service.
    mm.callFar(bios, r);
    ticksSeen = tickCount(mm);
    isrAfterBios = readInService(mm);
  }));
  deliverTick(pc);
  EXPECT_EQ(ticksSeen, 1u);
  EXPECT_EQ(isrAfterBios, 0);
}

TEST(Timer, CountWrapsAtMidnightAndReportsItOnce) {
  Pc pc;
  Machine& m = pc.machine;
  // 1800AFh is 1573039, the last tick of the BIOS day; the next one makes 1573040 and wraps the
  // count to 0.
  m.write16(bda::kSegment, bda::kTickCount, 0x00AF);
  m.write16(bda::kSegment, bda::kTickCount + 2, 0x0018);
  deliverTick(pc);
  EXPECT_EQ(tickCount(m), 0u);
  Regs first;
  m.intr(0x1A, first);
  EXPECT_EQ(first.al(), 1);
  Regs second;
  m.intr(0x1A, second);
  EXPECT_EQ(second.al(), 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A tick lasts 65536 / 1193182 s, about 54925.4 microseconds, so 54925 still gives 0 and 54926
// gives 1. Partial ticks are dropped and negative time counts as none. The year case also guards
// the range: 3.15e13 microseconds times 1193182 is about 3.8e19, more than 64 bits can hold. One
// day gives 1573042, two more than the count at which the BIOS wraps.
TEST(TimerClock, HostTimeToTicksAt18Point2Hertz) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  struct {
    const char* id;
    microseconds elapsed;
    uint64_t ticks;
  } const kCases[] = {
      {"clk-1 nothing", microseconds(0), 0},
      {"clk-2 before the first", microseconds(54925), 0},
      {"clk-3 the first", microseconds(54926), 1},
      {"clk-4 one second", seconds(1), 18},
      {"clk-5 pause of 25 ticks", microseconds(1373136), 25},
      {"clk-6 one hour", seconds(3600), 65543},
      {"clk-7 one day", seconds(86400), 1573042},
      {"clk-8 a year", seconds(86400LL * 365), 574160576},
      {"clk-9 negative", microseconds(-5), 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(ticksIn(c.elapsed), c.ticks) << c.id;
}

// timeOfTick has to round up to be the inverse of ticksIn: tick 1 is due at 54926, and one
// microsecond earlier must still count as tick 0. Tick 1193182 falls exactly on 65536 s, where
// rounding up must add nothing; the tick after it is uneven again.
TEST(TimerClock, ATickFallsDueAtTheFirstMicrosecondThatHoldsIt) {
  for (uint64_t tick : {1ull, 2ull, 18ull, 25ull, 1193182ull, 1193183ull, 1573040ull}) {
    const std::chrono::microseconds due = timeOfTick(tick);
    EXPECT_EQ(ticksIn(due), tick) << tick;
    EXPECT_EQ(ticksIn(due - std::chrono::microseconds(1)), tick - 1) << tick;
  }
}

}  // namespace
}  // namespace platform
