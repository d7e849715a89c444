// The hotkey and the moment of the pop-up: which shift keys make the hotkey, the DOS prompt
// (idle handler), a long disk call (timer retries), a hotkey that arrives while one is
// pending or a pop-up runs, and the printer-screen and interrupt-controller safety tests.
#include <gtest/gtest.h>

#include "kernel_rig.h"
#include "platform/pc_devices.h"

namespace kernel_rig {
namespace {

using resident::kStatusInIdle;
using resident::kStatusInTimer;
using resident::kStatusPending;

constexpr uint16_t kKeyX = 0x2D78;
constexpr uint16_t kKey1 = 0x0231;

TEST(KernelHotkey, TheShiftKeysMustMatchTheMaskExactlyWhileLockKeysDoNotMatter) {
  // The application waits in the BIOS (InDOS 0); the hotkey comes, then two ticks and a "1"
  // (a key the lock states do not change).
  // A recognised hotkey pops up on the first tick and the application reads the "1"; any
  // other combination reaches the application as the key the BIOS makes of it.
  struct Case {
    const char* id;
    uint8_t mask;
    std::initializer_list<PcKey> held;
    char letter;
    uint8_t locks;  // lock bits already on in the shift flags
    uint16_t firstKey;
  } cases[] = {
      {"hk-1", kAltLeftShift, {PcKey::alt, PcKey::leftShift}, 'p', 0, kKey1},
      {"hk-2", kAltLeftShift, {PcKey::alt, PcKey::rightShift}, 'p', 0, 0x1900},
      {"hk-3", kAltLeftShift, {PcKey::alt, PcKey::leftShift}, 'p', platform::bda::kCapsLock, kKey1},
      {"hk-4",
       kAltLeftShift,
       {PcKey::alt, PcKey::leftShift},
       'p',
       platform::bda::kNumLock | platform::bda::kScrollLock | platform::bda::kInsert,
       kKey1},
      {"hk-5", kAltLeftShift, {PcKey::alt, PcKey::leftShift, PcKey::rightShift}, 'p', 0, 0x1900},
      {"hk-6", kAltLeftShift, {PcKey::leftShift}, 'p', 0, 0x1950},
      {"hk-7", kAltLeftShift, {PcKey::alt, PcKey::leftShift}, 'f', 0, 0x2100},
      {"hk-8", 8, {PcKey::alt}, 'p', 0, kKey1},
      {"hk-9", 8, {PcKey::alt, PcKey::leftShift}, 'p', 0, 0x1900},
      {"hk-10", 12, {PcKey::alt, PcKey::ctrl}, 'p', 0, kKey1},
      {"hk-11", 12, {PcKey::alt}, 'p', 0, 0x1900},
  };
  for (const Case& c : cases) {
    KernelRig rig;
    ASSERT_EQ(rig.install(c.mask), resident::kResident) << c.id;
    rig.pc.machine.write8(platform::bda::kSegment, platform::bda::kShiftFlags, c.locks);
    rig.source.scanCodes(hotkey(c.held, c.letter).view()).ticks(2).scanCodes(typed('1').view());
    EXPECT_EQ(rig.readKey(), c.firstKey) << c.id;
    EXPECT_EQ(rig.popups.size(), c.firstKey == kKey1 ? 1u : 0u) << c.id;
    if (rig.popups.empty()) continue;
    EXPECT_EQ(rig.popups[0].tick, 1u) << c.id;
    EXPECT_NE(rig.popups[0].status & kStatusInTimer, 0) << c.id;
  }
}

TEST(KernelHotkey, AtTheDosPromptThePopupStartsFromTheIdleHandler) {
  // The application waits in DOS's buffered input: InDOS is 1 and no tick ever comes.
  for (const uint8_t major : {uint8_t{2}, uint8_t{3}}) {
    KernelRig rig({.dosMajor = major, .dosMinor = 0});
    ASSERT_EQ(rig.install(), resident::kResident);
    rig.startApplication();
    bool bufferEmpty = false;
    rig.session = [&](Machine&) { bufferEmpty = rig.biosBufferEmpty(); };
    rig.source.scanCodes(typed('d').view())
        .scanCodes(hotkey().view())
        .scanCodes(typed('i').view())
        .scanCodes(kbd::keystroke(PcKey::enter).view());
    EXPECT_EQ(rig.bufferedInput(), "di");
    ASSERT_EQ(rig.popups.size(), 1u) << int(major);
    EXPECT_EQ(rig.popups[0].inDos, 1);
    EXPECT_EQ(rig.popups[0].tick, 0u);
    EXPECT_NE(rig.popups[0].status & kStatusInIdle, 0);
    EXPECT_EQ(rig.popups[0].status & kStatusPending, 0);
    EXPECT_TRUE(bufferEmpty) << "the hotkey never reaches the BIOS";
    EXPECT_TRUE(rig.source.finished());
    EXPECT_FALSE(resident::wantsTicks(rig.kernel));
  }
}

// A disk BIOS below the kernel whose every call takes `ticks` timer ticks.
struct SlowDisk {
  int ticks = 0;

  void install(KernelRig& rig) {
    rig.pc.machine.setVector(0x13, rig.pc.machine.registerHandler([this](Machine& m, Regs& r) {
      const bool enabled = m.interruptsEnabled();
      m.sti();
      const uint32_t start = platform::tickCount(m);
      while (platform::tickCount(m) - start < static_cast<uint32_t>(ticks))
        if (!m.waitForEvent(platform::WaitFor::time)) break;
      m.restoreInterruptFlag(enabled);
      r.setAh(0);
      r.carry = false;
    }));
  }
};

void readSector(KernelRig& rig) {
  Regs read;
  read.ax = 0x0201;
  rig.pc.machine.intr(0x13, read);
}

TEST(KernelHotkey, DuringALongDiskCallThePopupWaitsAtMostEightTicks) {
  // The hotkey arrives at the start of a disk call of `diskTicks` ticks; afterwards the
  // application waits for a key in the BIOS while three more ticks pass.
  struct Case {
    const char* id;
    int diskTicks;
    bool popup;
  } cases[] = {
      {"disk-1", 1, true},  {"disk-2", 5, true},   {"disk-3", 7, true},
      {"disk-4", 8, false}, {"disk-5", 12, false},
  };
  for (const Case& c : cases) {
    KernelRig rig;
    SlowDisk disk{c.diskTicks};
    disk.install(rig);
    ASSERT_EQ(rig.install(), resident::kResident) << c.id;
    rig.source.scanCodes(hotkey().view()).ticks(c.diskTicks).ticks(3).scanCodes(typed('x').view());
    readSector(rig);
    EXPECT_TRUE(rig.popups.empty()) << c.id << ": never inside the disk call";
    EXPECT_EQ(resident::wantsTicks(rig.kernel), c.popup) << c.id;
    EXPECT_EQ(rig.readKey(), kKeyX) << c.id;
    ASSERT_EQ(rig.popups.size(), c.popup ? 1u : 0u) << c.id;
    if (c.popup) {
      EXPECT_EQ(rig.popups[0].tick, static_cast<uint32_t>(c.diskTicks + 1)) << c.id;
    }
    EXPECT_FALSE(resident::wantsTicks(rig.kernel)) << c.id;
  }
}

TEST(KernelHotkey, APopupFromTheIdleHandlerLeavesTheNextHotkeyAllEightTicks) {
  // First hotkey: two ticks fail inside a disk call and one at the DOS prompt (InDOS 1), then
  // DOS idles and the pop-up starts there. Second hotkey: a disk call of seven ticks still
  // leaves the eighth tick for the pop-up.
  KernelRig rig;
  SlowDisk disk{2};
  disk.install(rig);
  ASSERT_EQ(rig.install(), resident::kResident);
  rig.source.scanCodes(hotkey().view()).ticks(3).scanCodes(kbd::keystroke(PcKey::enter).view());
  readSector(rig);
  EXPECT_EQ(rig.bufferedInput(), "");
  ASSERT_EQ(rig.popups.size(), 1u);
  EXPECT_NE(rig.popups[0].status & kStatusInIdle, 0);

  disk.ticks = 7;
  rig.source.scanCodes(hotkey().view()).ticks(7).ticks(1).scanCodes(typed('x').view());
  readSector(rig);
  EXPECT_EQ(rig.readKey(), kKeyX);
  ASSERT_EQ(rig.popups.size(), 2u);
  EXPECT_EQ(rig.popups[1].tick, 11u);
}

TEST(KernelHotkey, AHotkeyDuringAPopupOrWhileOneIsPendingIsAnOrdinaryKey) {
  {
    KernelRig rig;
    ASSERT_EQ(rig.install(), resident::kResident);
    uint16_t sessionKey = 0;
    rig.session = [&](Machine&) { sessionKey = rig.readKey(); };
    rig.source.scanCodes(hotkey().view()).ticks(1).scanCodes(hotkey().view());
    rig.source.scanCodes(typed('x').view());
    EXPECT_EQ(rig.readKey(), kKeyX);
    EXPECT_EQ(sessionKey, 0x1900) << "the pop-up reads Alt-P as the BIOS makes it";
    EXPECT_EQ(rig.popups.size(), 1u);
  }
  {
    KernelRig rig;
    ASSERT_EQ(rig.install(), resident::kResident);
    rig.source.scanCodes(hotkey().view()).scanCodes(hotkey().view()).ticks(1);
    rig.source.scanCodes(typed('x').view());
    EXPECT_EQ(rig.readKey(), 0x1900) << "the second hotkey reaches the application";
    EXPECT_TRUE(rig.popups.empty());
    EXPECT_TRUE(resident::wantsTicks(rig.kernel));
    EXPECT_EQ(rig.readKey(), kKeyX);
    EXPECT_EQ(rig.popups.size(), 1u) << "the first one still pops up";
  }
}

TEST(KernelHotkey, TheTimerWaitsWhileDosTheInterruptControllerOrAPrintScreenIsBusy) {
  // While the condition holds, three ticks pass without a pop-up; once it is gone, the next
  // tick pops up.
  struct Case {
    const char* id;
    std::function<void(KernelRig&, bool)> hold;
  } cases[] = {
      {"busy-1",
       [](KernelRig& rig, bool on) {
         rig.pc.machine.write8(platform::bda::kPrintScreenStatus.segment,
                               platform::bda::kPrintScreenStatus.offset, on ? 1 : 0);
       }},
      {"busy-2",
       [](KernelRig& rig, bool on) {
         platform::Pic& pic = rig.pc.devices().pic;
         pic.inService = static_cast<uint8_t>(on ? pic.inService | 0x08 : pic.inService & ~0x08);
       }},
      {"busy-3",
       [](KernelRig& rig, bool on) {
         rig.pc.machine.write8(platform::kDosSegment, platform::kDosInDosOffset, on ? 1 : 0);
       }},
      {"busy-4",
       [](KernelRig& rig, bool on) {
         rig.pc.machine.write8(platform::kDosSegment, platform::kDosCritErrOffset, on ? 1 : 0);
       }},
  };
  for (const Case& c : cases) {
    KernelRig rig;
    ASSERT_EQ(rig.install(), resident::kResident) << c.id;
    c.hold(rig, true);
    rig.source.scanCodes(hotkey().view()).ticks(3).scanCodes(typed('x').view());
    EXPECT_EQ(rig.readKey(), kKeyX) << c.id;
    EXPECT_TRUE(rig.popups.empty()) << c.id;
    EXPECT_TRUE(resident::wantsTicks(rig.kernel)) << c.id;
    c.hold(rig, false);
    rig.source.ticks(1).scanCodes(typed('x').view());
    EXPECT_EQ(rig.readKey(), kKeyX) << c.id;
    ASSERT_EQ(rig.popups.size(), 1u) << c.id;
    EXPECT_EQ(rig.popups[0].tick, 4u) << c.id;
  }
}

}  // namespace
}  // namespace kernel_rig
