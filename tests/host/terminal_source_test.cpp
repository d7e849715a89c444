// The interactive event source over a pipe standing in for the terminal's input, with a
// clock the test sets where the rule depends on time.
#include "host/terminal_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/bios_timer.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

namespace host {
namespace {

using namespace std::chrono_literals;

// The test's clock; starts well past the clock's origin so that "long ago" exists.
SourceClock::time_point gNow = SourceClock::time_point(1h);
// Reads gNow at every call, so a test moves time simply by adding to gNow between two waits.
SourceClock::time_point testNow() {
  return gNow;
}

// Owns the pipe and a fresh machine for each test. Tests write to fds_[1], the source reads
// fds_[0], and biosKeys() drains what the source put into the machine.
class TerminalSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    // gNow is shared by the whole program, so a test that advanced it must not pass its time on to
    // the next one.
    gNow = SourceClock::time_point(1h);
  }
  void TearDown() override {
    // Does nothing more when the test already closed the write end, because closeInput() leaves -1
    // behind.
    closeInput();
    ::close(fds_[0]);
  }

  TerminalSourceOptions options(bool testClock) const {
    TerminalSourceOptions o;
    o.inputFd = fds_[0];
    // Short enough that a test on the real clock can wait for it, long enough that steps of 2 ms
    // on the test's clock stay within it.
    o.escapeTimeoutMs = 20;
    if (testClock) o.now = testNow;
    return o;
  }
  // The strings are far smaller than a pipe's capacity, so a write does not block although nothing
  // reads yet.
  void type(const std::string& bytes) { (void)!::write(fds_[1], bytes.data(), bytes.size()); }
  // This is the only write end, so closing it lets the reader meet end of file once the bytes
  // still in the pipe are read.
  void closeInput() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

  // The keystrokes waiting in the BIOS buffer, as INT 16h function 0 reads them.
  std::string biosKeys() {
    std::string keys;
    for (;;) {
      platform::Regs r;
      // Function 1 only looks: it sets the zero flag on an empty buffer. Function 0 removes the
      // key but would wait for one, so it is called only after a key was seen. A second biosKeys()
      // thus returns only newer keys.
      r.ax = 0x0100;
      pc.machine.intr(0x16, r);
      if (r.zero) return keys;
      r.ax = 0x0000;
      pc.machine.intr(0x16, r);
      keys += static_cast<char>(r.al());
    }
  }

  platform::Pc pc;
  int fds_[2] = {-1, -1};
};

TEST_F(TerminalSourceTest, AnInputWaitDeliversOneKeystrokeAtATime) {
  TerminalSource source(options(false));
  type("12");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  // Both bytes are in the pipe already, yet the second has to stay back until the next wait.
  EXPECT_EQ(biosKeys(), "1");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(biosKeys(), "2");
  EXPECT_EQ(source.ticksDelivered(), 0u) << "an input wait gets no ticks";
}

TEST_F(TerminalSourceTest, ALoneEscapeIsEscOnceTheTimeoutHasPassed) {
  TerminalSource source(options(false));
  type("\x1b");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(biosKeys(), "\x1b");
}

TEST_F(TerminalSourceTest, APollTakesOnlyWhatHasArrivedAndNeverWaits) {
  TerminalSource source(options(true));
  source.waitForEvents(pc, platform::WaitFor::poll);  // nothing there: returns at once
  EXPECT_EQ(biosKeys(), "");
  type("\x1b");
  // Past the limit of one look per millisecond, but well inside the 20 ms in which the ESC may
  // still become a sequence.
  gNow += 2ms;
  source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(biosKeys(), "") << "an escape sequence may still follow: nothing yet";
  type("[A");  // the rest of Up
  gNow += 2ms;
  source.waitForEvents(pc, platform::WaitFor::poll);
  // Up carries its meaning in the scan code, which biosKeys() drops, so the key is looked at here
  // directly.
  platform::Regs r;
  r.ax = 0x0100;
  pc.machine.intr(0x16, r);
  ASSERT_FALSE(r.zero);
  EXPECT_EQ(r.ah(), 0x48) << "Up";
}

TEST_F(TerminalSourceTest, APollLooksAtTheTerminalAtMostOnceAMillisecond) {
  TerminalSource source(options(true));
  // Uses up the look for this millisecond, so the "7" typed next stays unseen until the clock
  // moves.
  source.waitForEvents(pc, platform::WaitFor::poll);
  type("7");
  source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(biosKeys(), "") << "the same millisecond";
  gNow += 1ms;
  source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(biosKeys(), "7");
}

TEST_F(TerminalSourceTest, TimeWaitsGetTheTicksThatHaveElapsed) {
  TerminalSource source(options(false));
  const uint32_t before = platform::tickCount(pc.machine);
  // On the real clock each time wait has to bring at least one tick. A slow run may bring more,
  // hence "at least 3" below and the exact comparison with the BIOS tick count.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::time));
  const uint32_t after = platform::tickCount(pc.machine);
  EXPECT_GE(after - before, 3u);
  EXPECT_EQ(source.ticksDelivered(), after - before);
}

TEST_F(TerminalSourceTest, TicksAreOwedOnlyWhileTimeIsFollowed) {
  TerminalSource source(options(true));
  type("x");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  gNow += 10s;  // idle: no ticks are owed for this
  type("y");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(source.ticksDelivered(), 0u);

  // A pause begins: its first time wait starts following the clock.
  gNow += platform::timeOfTick(1);
  type("z");
  // Time is followed only from this wait on, so the tick's worth of time added just before is not
  // owed.
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::time));
  EXPECT_EQ(source.ticksDelivered(), 0u) << "the key typed meanwhile comes first";
  gNow += platform::timeOfTick(5);
  source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(source.ticksDelivered(), 5u) << "polls keep following time";
  gNow += platform::timeOfTick(2);
  type("w");
  // Returns for the two ticks owed, 5 + 2 = 7, and leaves "w" unread. The next input wait delivers
  // "w", and after it the 10 s added to the clock bring no ticks.
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(source.ticksDelivered(), 7u) << "an input wait first takes the ticks owed";
  EXPECT_EQ(biosKeys(), "xyz");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(biosKeys(), "w");
  gNow += 10s;
  source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(source.ticksDelivered(), 7u) << "time is no longer followed";
}

TEST_F(TerminalSourceTest, PollsDrawAtMostOneFramePerRefreshIntervalAndWaitsAlwaysDraw) {
  TerminalSource source(options(true));
  int frames = 0;
  source.setDrawFrame([&] { ++frames; });
  for (int i = 0; i < 1000; ++i) source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(frames, 1);
  // With the next step this makes 16 ms since the first frame: 15 ms is still too early for a
  // second one, 16 ms is enough.
  gNow += 15ms;
  for (int i = 0; i < 1000; ++i) source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(frames, 1);
  gNow += 1ms;
  source.waitForEvents(pc, platform::WaitFor::poll);
  EXPECT_EQ(frames, 2);
  type("5");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(frames, 3) << "an input wait draws before it may block";
}

TEST_F(TerminalSourceTest, AWaitThatBlocksDrawsAFrameFirst) {
  TerminalSource source(options(false));
  int frames = 0;
  source.setDrawFrame([&] {
    // The key exists only once a frame was drawn, so a source that blocked before drawing would
    // hang here. Only the first frame types.
    if (frames++ == 0) type("9");  // the user reacts to what was drawn
  });
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(biosKeys(), "9");
}

TEST_F(TerminalSourceTest, TheEndOfInputEndsInputWaitsAfterTheBytesReadAlready) {
  TerminalSource source(options(false));
  type("4\x1b");
  closeInput();
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  // The ESC needs a wait of its own, as each input wait delivers one keystroke.
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(biosKeys(), "4\x1b") << "a trailing ESC is Esc: nothing can follow it";
  EXPECT_FALSE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_TRUE(source.waitForEvents(pc, platform::WaitFor::time)) << "time still passes";
}

TEST_F(TerminalSourceTest, BytesReadDuringSetUpComeFirst) {
  TerminalSource source(options(false));
  // These bytes do not pass through the pipe, but must still come before what is read from it.
  source.addInput("a");
  type("b");
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(biosKeys(), "ab");
}

TEST_F(TerminalSourceTest, MouseReportsReachTheMouse) {
  TerminalSource source(options(false));
  type("\x1b[<0;11;6M");  // left button pressed on column 10, row 5 (from 0)
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  const platform::Mouse& mouse = pc.devices().mouse;
  // The mouse position counts eight units to a text cell, so column 10 is x 80 to 87.
  EXPECT_EQ(mouse.x / 8, 10);
  EXPECT_EQ(mouse.y / 8, 5);
  EXPECT_NE(mouse.buttons, 0);
}

TEST_F(TerminalSourceTest, TheWakeDescriptorIsHandedToItsHook) {
  TerminalSource source(options(false));
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  int wakes = 0;
  // The hook must read the byte, or the descriptor would stay readable. The wait goes on after the
  // hook, since the key that ends it is typed only there.
  source.setWake(wake[0], [&] {
    char byte;
    (void)!::read(wake[0], &byte, 1);
    ++wakes;
    type("r");  // what the user types after the resize
  });
  (void)!::write(wake[1], "w", 1);
  ASSERT_TRUE(source.waitForEvents(pc, platform::WaitFor::input));
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(biosKeys(), "r");
  ::close(wake[0]);
  ::close(wake[1]);
}

}  // namespace
}  // namespace host
