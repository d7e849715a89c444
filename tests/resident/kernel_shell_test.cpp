// The kernel with the real shell on top: the hotkey at the DOS prompt brings up the Face over
// the application's screen, the export exit types the displayed number into the DOS line,
// and the shell's critical-error box reads its answer through the kernel's key waits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resident/resident_kernel.h"
#include "shell/dos_io.h"
#include "shell/key_input.h"
#include "support/screen_reader.h"
#include "support/shell_rig.h"

namespace {

using platform::Machine;
using platform::PcKey;
using platform::Regs;
namespace kbd = platform::usKeyboard;

constexpr uint16_t kLineSegment = 0x3000;
// Alt-Shift-T, the test program's hotkey.
const platform::ScanCodes kHotkey =
    kbd::withHeld({PcKey::alt, PcKey::leftShift}, *kbd::character('t'));

struct ResidentShell {
  ResidentShell() {
    rig.pc.dos.config.output = [this](std::string_view s) { dosOutput += s; };
    resident::connectExport(rig.shell, kernel);
    resident::ResidentParams params;
    params.hotkeyMask = 10;
    params.hotkeyScan = rig.shell.profile.hotkeyScan;
    params.checkWord = rig.shell.profile.checkWord;
    params.replyWord = 0x5345;
    params.video = &rig.shell.video;
    params.popupEntry = [this](Machine&) {
      ++popups;
      session();
    };
    EXPECT_EQ(resident::installResident(rig.pc.machine, kernel, params), resident::kResident);
  }

  // The application's screen: a DOS prompt on a blank screen.
  std::vector<uint8_t> applicationScreen() {
    const char prompt[] = "C:\\>";
    for (int i = 0; i < 80 * 25; ++i) {
      const char ch = i < 4 ? prompt[i] : ' ';
      rig.pc.machine.write8(0xB800, static_cast<uint16_t>(2 * i), static_cast<uint8_t>(ch));
      rig.pc.machine.write8(0xB800, static_cast<uint16_t>(2 * i + 1), 0x07);
    }
    return screen();
  }
  std::vector<uint8_t> screen() { return support::screenBytes(rig.pc.machine, {}); }

  std::string bufferedInput() {
    Machine& m = rig.pc.machine;
    m.write8(kLineSegment, 0, 40);
    Regs r;
    r.ax = 0x0A00;
    r.ds = kLineSegment;
    r.dx = 0;
    m.intr(0x21, r);
    std::string text;
    for (uint8_t i = 0; i < m.read8(kLineSegment, 1); ++i)
      text += static_cast<char>(m.read8(kLineSegment, static_cast<uint16_t>(2 + i)));
    return text;
  }

  // The calculator's part of the pop-up: the frame around a key loop that knows OFF and
  // the export request.
  void keyLoop() {
    if (!shell::enterPopupFrame(rig.shell)) return;
    onScreen = screen();
    for (;;) {
      const shell::KeyWord key = shell::nextKey(rig.shell);
      if (key == shell::kExportRequest) return shell::exportExitPopupFrame(rig.shell);
      if (key == shell::kOffKey) return shell::exitPopupFrame(rig.shell);
    }
  }

  rig::ShellRig rig;
  resident::ResidentKernel kernel;
  std::function<void()> session = [this] { keyLoop(); };
  int popups = 0;
  std::vector<uint8_t> onScreen;
  std::string dosOutput;
};

TEST(KernelWithShell, TheExportExitTypesTheDisplayedNumberIntoTheDosLine) {
  ResidentShell r;
  const std::vector<uint8_t> before = r.applicationScreen();
  std::strcpy(r.rig.shell.display.exportText, "-1234.5");
  r.rig.later(*kbd::character('d'));
  r.rig.later(kHotkey);
  r.rig.later(PcKey::f10);
  r.rig.later(PcKey::enter);
  EXPECT_EQ(r.bufferedInput(), "d-1234.5");
  EXPECT_EQ(r.popups, 1);
  EXPECT_NE(r.onScreen, before) << "the Face was up";
  EXPECT_EQ(r.screen(), before) << "the application's screen is back as it was";
  EXPECT_FALSE(r.kernel.feeding);
  EXPECT_TRUE(r.rig.source.finished());
}

TEST(KernelWithShell, TheCriticalErrorBoxReadsItsAnswerThroughThePopupsKeyWaits) {
  ResidentShell r;
  r.applicationScreen();
  r.rig.pc.dos.config.printerPath.reset();  // the printer is offline
  int printed = -1;
  platform::FarAddress before{}, after{};
  r.session = [&] {
    if (!shell::enterPopupFrame(r.rig.shell)) return;
    before = r.rig.pc.machine.vector(0x24);
    printed = shell::printChar(r.rig.shell, '7');
    after = r.rig.pc.machine.vector(0x24);
    shell::exitPopupFrame(r.rig.shell);
  };
  const int beepsBefore = r.rig.beeps();
  r.rig.later(kHotkey);
  r.rig.later(*kbd::character('x'));  // not an answer: a beep
  r.rig.later(*kbd::character('a'));
  r.rig.later(PcKey::enter);
  EXPECT_EQ(r.bufferedInput(), "");
  EXPECT_EQ(r.popups, 1);
  EXPECT_EQ(printed, 1) << "Abort gave the character up";
  EXPECT_EQ(r.rig.beeps() - beepsBefore, 1);
  EXPECT_EQ(after, before) << "the kernel's answer-fail handler is back after the print";
  EXPECT_TRUE(r.rig.source.finished());
}

}  // namespace
