// The kernel's keyboard service: the export feed, the graphics cooperation calls, and the
// pop-up's key waits that keep Ctrl-C and Ctrl-Break away from DOS and the application.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel_rig.h"
#include "shell/calculator_hooks.h"
#include "shell/popup_frame.h"
#include "shell/shell.h"
#include "support/test_program.h"

namespace kernel_rig {
namespace {

// The BIOS key word of "x": scan code 2Dh in the high byte, ASCII 78h in the low one. Fed
// characters come with a zero high byte, so comparing the whole word tells the feed from the
// keyboard.
constexpr uint16_t kKeyX = 0x2D78;

TEST(KernelExport, TheApplicationReadsTheTextCharacterByCharacterThenItsOwnKeys) {
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  static const char text[] = "-12.5";
  resident::startExport(rig.kernel, text);
  rig.source.scanCodes(typed('x').view());

  const Regs first = rig.keyboard(0x0100);
  EXPECT_FALSE(first.zero);
  EXPECT_EQ(first.ax, '-');
  EXPECT_EQ(rig.keyboard(0x0100).ax, '-') << "a peek does not advance";
  for (const char c : std::string_view(text)) EXPECT_EQ(rig.readKey(), static_cast<uint8_t>(c));
  EXPECT_TRUE(rig.kernel.feeding) << "the end is seen only by the next call";

  // Noticing the end takes a call of its own: this peek clears the feed and reports no key, and
  // only the call after it turns to the keyboard.
  const Regs end = rig.keyboard(0x0100);
  EXPECT_TRUE(end.zero);
  EXPECT_EQ(end.ax, 0);
  EXPECT_FALSE(rig.kernel.feeding);
  EXPECT_EQ(rig.readKey(), kKeyX) << "then the keyboard again";
}

TEST(KernelExport, AReadAtTheEndOfTheTextWaitsForTheKeyboard) {
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  static const char text[] = "7";
  resident::startExport(rig.kernel, text);
  rig.source.scanCodes(typed('x').view());
  EXPECT_EQ(rig.readKey(), '7');
  // A read cannot report "no key" as a peek does, so the call that meets the end of the text drops
  // the feed and waits for the real key within the same call.
  EXPECT_EQ(rig.readKey(), kKeyX);
  EXPECT_FALSE(rig.kernel.feeding);
}

TEST(KernelExport, DosAtThePromptTypesTheExportedNumberIntoItsLine) {
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  static const char text[] = "1234.5";
  resident::startExport(rig.kernel, text);
  // The exported text holds no carriage return, so the line stays open until this Enter arrives.
  // It shows as the \r in the echo, while the returned text leaves it out.
  rig.source.scanCodes(kbd::keystroke(PcKey::enter).view());
  EXPECT_EQ(rig.bufferedInput(), "1234.5");
  EXPECT_EQ(rig.dosOutput, "1234.5\r");
}

TEST(KernelExport, TheShellsExportExitReachesTheKernel) {
  KernelRig rig;
  shell::CalculatorHooks hooks;
  shell::Shell sh(rig.pc.machine, rig::kTestProfile, hooks);
  // Joins the shell's export exit to the kernel's feed; the reads below find "42" only through
  // this link, since nothing is scripted on the keyboard.
  resident::connectExport(sh, rig.kernel);
  ASSERT_EQ(rig.install(), resident::kResident);
  std::strcpy(sh.display.exportText, "42");
  shell::startExport(sh, sh.display.exportText);
  EXPECT_EQ(rig.readKey(), '4');
  EXPECT_EQ(rig.readKey(), '2');
}

TEST(KernelCooperation, AGraphicsApplicationAnnouncesItselfAndPollsForRedrawsAndKeys) {
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  Regs announce;
  announce.cx = 0;
  EXPECT_EQ(rig.keyboard(0x55FF, announce).ax, 0x4D53);
  EXPECT_TRUE(rig.video.graphicsCooperation);

  rig.video.redrawPending = true;
  static const char text[] = "9";
  resident::startExport(rig.kernel, text);
  // Delivered straight to the PC instead of scripted, so the key already lies in the BIOS buffer
  // while the redraw and the feed are answered ahead of it.
  platform::deliverScanCodes(rig.pc, typed('x').view());
  struct Poll {
    const char* id;
    uint16_t ax;
    bool zero;
  } polls[] = {
      {"poll-1", 0x2B1C, false},  // the redraw first
      {"poll-2", '9', false},     // then the feed
      {"poll-3", 0x0000, true},   // its end
      {"poll-4", kKeyX, false},   // then the keyboard, read away
      {"poll-5", 0x5500, true},   // nothing: AL 0, zero flag
  };
  // A poll hands out one thing at a time, so the order of the rows is the order of precedence. The
  // end of the feed gives AX 0, while a poll that finds nothing keeps 55h in AH and clears only
  // AL.
  for (const Poll& p : polls) {
    const Regs r = rig.keyboard(0x5500);
    EXPECT_EQ(r.ax, p.ax) << p.id;
    EXPECT_EQ(r.zero, p.zero) << p.id;
  }
  EXPECT_FALSE(rig.video.redrawPending);
  EXPECT_FALSE(rig.kernel.feeding);
  EXPECT_TRUE(rig.biosBufferEmpty());

  Regs leave;
  leave.cx = 1;
  // CX picks the direction: 0 announces and is answered with 4D53h, 1 withdraws and gets AX back
  // as it was sent.
  EXPECT_EQ(rig.keyboard(0x55FF, leave).ax, 0x55FF);
  EXPECT_FALSE(rig.video.graphicsCooperation);
}

// Pops up from the timer at once and runs `session` inside, with `inside` on the timeline
// while it runs; the application then reads an "x".
void popUp(KernelRig& rig, const std::function<void(platform::ScriptedSource&)>& inside,
           std::function<void(Machine&)> session) {
  // Must be in place before the read below, because the kernel's pop-up entry calls it from inside
  // that read's wait.
  rig.session = std::move(session);
  rig.source.scanCodes(hotkey().view()).ticks(1);
  inside(rig.source);
  rig.source.scanCodes(typed('x').view());
  // This single read plays the whole timeline: as it waits, the hotkey and the tick start the
  // pop-up, the scripted middle part reaches the session, and the last "x" is left for the
  // application.
  EXPECT_EQ(rig.readKey(), kKeyX);
  // A failed ASSERT returns from this helper only; the calling test still goes on to its own
  // checks.
  ASSERT_EQ(rig.popups.size(), 1u);
}

TEST(KernelPopupKeys, CtrlCTypedDuringAPopupIsReadAwayAndNeverReachesDos) {
  const ScanCodes ctrlC = kbd::withHeld({PcKey::ctrl}, typed('c'));
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  int ctrlCCalls = 0;
  const FarAddress ctrlCHandler = rig.counter(ctrlCCalls);
  uint16_t afterCtrlC = 0;
  bool peekSawNothing = false, statusSawNothing = false;
  // One tick for DOS's status check, which waits once when it finds no key.
  popUp(
      rig, [](platform::ScriptedSource& s) { s.ticks(1); },
      [&](Machine& m) {
        // The session's own Ctrl-C handler, as the shell installs one around printing.
        m.setVector(0x23, ctrlCHandler);
        platform::deliverScanCodes(rig.pc, ctrlC.view());
        // The zero flag alone could hide a key that is still queued. The empty buffer shows that
        // the peek took Ctrl-C out, so DOS cannot come across it later.
        peekSawNothing = rig.keyboard(0x0100).zero && rig.biosBufferEmpty();
        platform::deliverScanCodes(rig.pc, ctrlC.view());
        // DOS function 0Bh checks for Ctrl-C itself and raises interrupt 23h when it finds one, so
        // here the key has to be gone before DOS looks.
        statusSawNothing = rig.dos(0x0B00).al() == 0x00;
        platform::deliverScanCodes(rig.pc, ctrlC.view());
        platform::deliverScanCodes(rig.pc, typed('x').view());
        // With Ctrl-C queued ahead of "x", the read has to discard the first key and still return
        // the second.
        afterCtrlC = rig.readKey();
      });
  EXPECT_TRUE(peekSawNothing);
  EXPECT_TRUE(statusSawNothing);
  EXPECT_EQ(afterCtrlC, kKeyX);
  EXPECT_EQ(ctrlCCalls, 0);
}

TEST(KernelPopupKeys, CtrlCOutsideAPopupIsTheApplicationsBusiness) {
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  platform::deliverScanCodes(rig.pc, kbd::withHeld({PcKey::ctrl}, typed('c')).view());
  // Scan code 2Eh with ASCII 03h: without a pop-up the key passes through unfiltered.
  EXPECT_EQ(rig.readKey(), 0x2E03);
}

TEST(KernelPopupKeys, CtrlBreakAndTheUserTickAreSilencedDuringAPopup) {
  KernelRig rig;
  ASSERT_EQ(rig.install(), resident::kResident);
  int breakCalls = 0, tickCalls = 0;
  rig.pc.machine.setVector(0x1B, rig.counter(breakCalls));
  rig.pc.machine.setVector(0x1C, rig.counter(tickCalls));
  const ScanCodes ctrlBreak = [] {
    ScanCodes codes = kbd::press(PcKey::ctrl);
    codes.push(0x46);  // Scroll Lock make and break: Break with Ctrl held
    codes.push(0xC6);
    codes.append(kbd::release(PcKey::ctrl));
    return codes;
  }();
  uint16_t breakKey = 0xFFFF;
  popUp(
      rig, [&](platform::ScriptedSource& s) { s.scanCodes(ctrlBreak.view()).ticks(2); },
      [&](Machine& m) {
        breakKey = rig.readKey();
        // Break satisfied the read above, so these two waits let the two scripted ticks pass while
        // the session is still running. With the tick that started the pop-up that makes three, of
        // which the application's counter may see one.
        m.waitForEvent(platform::WaitFor::time);
        m.waitForEvent(platform::WaitFor::time);
      });
  EXPECT_EQ(breakKey, 0x0000) << "the BIOS stores 0000h for Break";
  EXPECT_EQ(breakCalls, 0);
  EXPECT_EQ(tickCalls, 1) << "only the tick that started the pop-up reached the application";
}

TEST(KernelPopupKeys, APopupKeyWaitIdlesDosWhileNoKeyIsThere) {
  KernelRig rig;
  int idleCalls = 0;
  rig.pc.machine.setVector(0x28, rig.counter(idleCalls));
  ASSERT_EQ(rig.install(), resident::kResident);
  uint16_t key = 0;
  int idleBefore = 0;
  popUp(
      rig, [](platform::ScriptedSource& s) { s.ticks(2).scanCodes(typed('q').view()); },
      [&](Machine&) {
        // Taken inside the session, so idle calls from the application's own wait before the
        // pop-up do not count.
        idleBefore = idleCalls;
        // Two ticks come before the "q", so this wait finds no key at first and has to idle. The
        // result 1071h is scan code 10h with ASCII 71h.
        key = rig.readKey();
      });
  EXPECT_EQ(key, 0x1071);
  EXPECT_GE(idleCalls - idleBefore, 1);
}

}  // namespace
}  // namespace kernel_rig
