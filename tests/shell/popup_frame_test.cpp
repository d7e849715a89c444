#include "shell/popup_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bios_data_area.h"
#include "shell/key_input.h"
#include "support/screen_reader.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using rig::ShellRig;

std::vector<uint8_t> screenBytes(ShellRig& r) {
  return support::screenBytes(r.pc.machine, support::ScreenPage{});
}

void writeApplicationScreen(ShellRig& r) {
  for (int i = 0; i < 2000; ++i) {
    r.pc.machine.write8(0xB800, static_cast<uint16_t>(2 * i), static_cast<uint8_t>('a' + i % 26));
    r.pc.machine.write8(0xB800, static_cast<uint16_t>(2 * i + 1), 0x1E);
  }
}

uint8_t shiftFlags(ShellRig& r) {
  return r.pc.machine.read8(platform::bda::kSegment, platform::bda::kShiftFlags);
}

TEST(PopupFrame, LeavingAndPoppingUpAgainShowsTheFaceAsItWasLeft) {
  ShellRig r;
  writeApplicationScreen(r);
  const std::vector<uint8_t> application = screenBytes(r);
  ASSERT_TRUE(r.popUp());
  putText(r.shell, "1234", 6, 12, 0);
  r.type("x7");
  EXPECT_EQ(nextKey(r.shell), 0x4837);  // the upper prefix stays shown until the next read
  const std::vector<uint8_t> left = screenBytes(r);
  exitPopupFrame(r.shell);
  EXPECT_EQ(screenBytes(r), application);
  ASSERT_TRUE(r.popUp());
  EXPECT_EQ(screenBytes(r), left);
  EXPECT_EQ(r.shell.face.prefix, PrefixState::upper);
  EXPECT_EQ(r.shell.face.currentKey, 0x4837);
}

TEST(PopupFrame, NumLockIsForcedForThePopupAndRestored) {
  ShellRig r;
  EXPECT_EQ(shiftFlags(r) & 0x20, 0);
  ASSERT_TRUE(r.popUp());
  EXPECT_EQ(shiftFlags(r) & 0x20, 0x20);
  exitPopupFrame(r.shell);
  EXPECT_EQ(shiftFlags(r) & 0x20, 0);
}

TEST(PopupFrame, CursorsAtEntry) {
  ShellRig r;
  platform::Regs regs;
  regs.setAh(0x02);
  regs.setDh(17);
  regs.setDl(33);
  r.pc.machine.intr(0x10, regs);
  ASSERT_TRUE(r.popUp());
  EXPECT_EQ(r.shell.keys.importRow, 17);
  EXPECT_EQ(r.shell.keys.importCol, 33);
  EXPECT_EQ(r.shell.video.cursorRow, 6);
  EXPECT_EQ(r.shell.video.cursorCol, 12);
  exitPopupFrame(r.shell);
  regs = {};
  regs.setAh(0x03);
  r.pc.machine.intr(0x10, regs);
  EXPECT_EQ(regs.dh(), 17) << "the application's cursor is put back";
  EXPECT_EQ(regs.dl(), 33);
}

std::vector<std::string> calls;
void openTape(Shell&) {
  calls.push_back("open");
}
void closeTape(Shell&) {
  calls.push_back("close");
}
void feed(Shell&, const char* text) {
  calls.push_back(std::string("feed ") + text);
}

TEST(PopupFrame, TapeFileAndExportGoThroughTheirHooks) {
  ShellRig r;
  r.shell.frame = {openTape, closeTape, feed};
  calls.clear();
  ASSERT_TRUE(r.popUp());
  std::strcpy(r.shell.display.exportText, "-12.5");
  exportExitPopupFrame(r.shell);
  EXPECT_EQ(calls, (std::vector<std::string>{"open", "close", "feed -12.5"}));
  EXPECT_FALSE(r.shell.video.inPopup);
}

TEST(PopupFrame, AGraphicsScreenItCannotUseIsLeftAlone) {
  ShellRig r;
  r.shell.frame = {openTape, closeTape, feed};
  calls.clear();
  r.pc.machine.write8(platform::bda::kSegment, 0x49, 0x0D);  // an EGA graphics mode
  const std::vector<uint8_t> before = screenBytes(r);
  EXPECT_FALSE(r.popUp());
  EXPECT_EQ(screenBytes(r), before);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(shiftFlags(r) & 0x20, 0);
}

}  // namespace
}  // namespace shell
