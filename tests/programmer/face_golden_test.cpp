// Golden screens of the programmer's Face: as drawn, with the help window, with the tape
// window over the help window, with the upper prefix highlighted, and on a monochrome adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/image_draw.h"
#include "shell/key_input.h"
#include "support/golden.h"
#include "support/shell_rig.h"

namespace programmer {
namespace {

using rig::ShellRig;
namespace scan = rig::scan;

std::string screenText(ShellRig& r, const std::vector<std::string>& header) {
  std::vector<std::string> lines{"program: tavp"};
  lines.insert(lines.end(), header.begin(), header.end());
  return golden::dump(golden::screenOf(r.pc), lines, true);
}

// Until the tape module lands its window, a stand-in image of the same shape: 25 rows of
// 27 columns, double border in 03h, a few recorded lines and its bottom line.
struct StandInTape {
  uint8_t data[2 * 25 * 27] = {};
  shell::ScreenImage image{data, 25, 27};

  StandInTape() {
    shell::fillImage(image, 0, 0, 24, 26, ' ', 0x07);
    shell::drawImageBox(image, 0, 0, 24, 26, shell::BoxLine::doubled, 0x03);
    shell::fillImage(image, 22, 1, 22, 25, shell::cp437::kDoubleHorizontal, 0x03);
    shell::putImageText(image, "Press F2 to Remove Tape", 23, 2, 0x03);
    // "12", dot leaders (character 250) and the key name ending at column 24.
    shell::putImageText(image, "12", 20, 2, 0);
    shell::fillImage(image, 20, 5, 20, 18, 0xFA, 0x07);
    shell::putImageText(image, "ENTER", 20, 20, 0);
  }
};

void toggleTape(shell::Shell& shell) {
  if (!shell.windows.tapeShown) return shell::showTapeWindow(shell);
  shell::removeTapeWindow(shell);
}

TEST(FaceGolden, AsDrawn) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  EXPECT_TRUE(golden::matchesGolden("tavp", "face", screenText(r, {"keys: none"})));
}

TEST(FaceGolden, HelpWindowOpen) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  r.tap(scan::kF1);
  std::string text;
  r.source.then([&](platform::Pc&) { text = screenText(r, {"keys: F1"}); });
  EXPECT_EQ(shell::nextKey(r.shell), shell::kOffKey);
  EXPECT_TRUE(golden::matchesGolden("tavp", "help", text));
}

TEST(FaceGolden, TapeWindowOverHelpWindow) {
  ShellRig r;
  StandInTape tape;
  r.shell.windows.tapeImage = tape.image;
  shell::bindFunctionKey(r.shell, 2, {toggleTape, true});
  ASSERT_TRUE(r.popUp());
  r.tap(scan::kF1);
  r.tap(scan::kF2);
  std::string text;
  r.source.then([&](platform::Pc&) { text = screenText(r, {"keys: F1 F2"}); });
  EXPECT_EQ(shell::nextKey(r.shell), shell::kOffKey);
  EXPECT_TRUE(golden::matchesGolden("tavp", "tape-over-help", text));
}

TEST(FaceGolden, UpperPrefixHighlighted) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  r.later({scan::kLeftShift});
  std::string text;
  r.source.then([&](platform::Pc&) { text = screenText(r, {"keys: Left Shift held"}); });
  r.later({scan::kLeftShift | scan::kBreak});
  r.later({scan::k7, scan::k7 | scan::kBreak});
  EXPECT_EQ(shell::nextKey(r.shell), 0x4837);
  EXPECT_TRUE(golden::matchesGolden("tavp", "upper-prefix", text));
}

TEST(FaceGolden, Monochrome) {
  ShellRig r(kTavpProfile, {.video = platform::VideoAdapterKind::mda});
  ASSERT_TRUE(r.popUp());
  EXPECT_TRUE(golden::matchesGolden("tavp", "mono", screenText(r, {"adapter: MDA", "keys: none"})));
}

}  // namespace
}  // namespace programmer
