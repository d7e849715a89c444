// Golden screens of the programmer's Face: as drawn, with the help window, with the tape
// window over the help window, with the upper prefix highlighted, and on a monochrome adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/key_input.h"
#include "shell/tape.h"
#include "support/golden.h"
#include "support/programs.h"
#include "support/shell_rig.h"

namespace programmer {
namespace {

using rig::ShellRig;
namespace scan = rig::scan;

// The header lines become part of the compared text, so a changed wording there needs a changed
// golden file.
std::string screenText(ShellRig& r, const std::vector<std::string>& header) {
  std::vector<std::string> lines{"program: tavp"};
  lines.insert(lines.end(), header.begin(), header.end());
  return golden::dump(golden::screenOf(r.pc), lines, true);
}

TEST(FaceGolden, AsDrawn) {
  ShellRig r{rig::kTavp};
  ASSERT_TRUE(r.popUp());
  EXPECT_TRUE(golden::matchesGolden("tavp", "face", screenText(r, {"keys: none"})));
}

TEST(FaceGolden, HelpWindowOpen) {
  ShellRig r{rig::kTavp};
  ASSERT_TRUE(r.popUp());
  r.key(rig::PcKey::f1);
  std::string text;
  // The dump is taken by an event queued behind F1, while nextKey is still running, rather than
  // after it has returned with OFF.
  r.source.then([&](platform::Pc&) { text = screenText(r, {"keys: F1"}); });
  EXPECT_EQ(shell::nextKey(r.shell), shell::kOffKey);
  EXPECT_TRUE(golden::matchesGolden("tavp", "help", text));
}

TEST(FaceGolden, TapeWindowOverHelpWindow) {
  ShellRig r{rig::kTavp};
  shell::installTape(r.shell);
  // Puts two lines on the tape before the Face pops up, so that the window opened by F2 has
  // contents to compare.
  shell::tapeLine(r.shell, 0x2368, false, false);  // ENTER
  shell::tapeLine(r.shell, 0x0B30, false, false);  // +
  ASSERT_TRUE(r.popUp());
  r.key(rig::PcKey::f1);
  r.key(rig::PcKey::f2);
  std::string text;
  r.source.then([&](platform::Pc&) { text = screenText(r, {"keys: F1 F2"}); });
  EXPECT_EQ(shell::nextKey(r.shell), shell::kOffKey);
  EXPECT_TRUE(golden::matchesGolden("tavp", "tape-over-help", text));
}

TEST(FaceGolden, UpperPrefixHighlighted) {
  ShellRig r{rig::kTavp};
  ASSERT_TRUE(r.popUp());
  // Only the press is sent before the dump; the release follows it, so the picture shows the key
  // held down.
  r.later({scan::kLeftShift});
  std::string text;
  r.source.then([&](platform::Pc&) { text = screenText(r, {"keys: Left Shift held"}); });
  r.later({scan::kLeftShift | scan::kBreak});
  r.later(*rig::kbd::character('7'));
  // The prefix outlives the release of Shift and applies to the next key: 7, whose plain face key
  // is 0x0837, arrives as 0x4837.
  EXPECT_EQ(shell::nextKey(r.shell), 0x4837);
  EXPECT_TRUE(golden::matchesGolden("tavp", "upper-prefix", text));
}

TEST(FaceGolden, Monochrome) {
  // The adapter is chosen when the rig is built, before popUp draws the Face, and the header names
  // it.
  ShellRig r(rig::kTavp, {.video = platform::VideoAdapterKind::mda});
  ASSERT_TRUE(r.popUp());
  EXPECT_TRUE(golden::matchesGolden("tavp", "mono", screenText(r, {"adapter: MDA", "keys: none"})));
}

}  // namespace
}  // namespace programmer
