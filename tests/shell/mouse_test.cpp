#include "shell/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mouse.h"
#include "shell/key_input.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using rig::PcKey;
using rig::ShellRig;

constexpr uint16_t kLeft = platform::kLeftButton;
constexpr uint16_t kRight = platform::kRightButton;

struct MouseRig : ShellRig {
  MouseRig() : ShellRig(rig::kTestProfile, {.mouse = true}) {
    enableMouse(shell);
    EXPECT_TRUE(popUp());
  }
};

struct Click {
  int col, row;
  uint16_t buttons;
};

struct ClickCase {
  const char* id;
  std::vector<Click> clicks;
  const char* typedAfter;  // arrives after the clicks
  KeyWord expected;
  PrefixState prefixAfter;
};

const ClickCase kClickCases[] = {
    {"ms-1 the main row of a box", {{52, 9, kLeft}}, "", 0x0837, PrefixState::none},
    {"ms-2 its top border is the upper function", {{49, 8, kLeft}}, "", 0x4837, PrefixState::none},
    {"ms-3 its bottom border the lower function", {{55, 10, kLeft}}, "", 0x8837, PrefixState::none},
    {"ms-4 the ENTER box", {{44, 19, kLeft}}, "", 0x2368, PrefixState::none},
    {"ms-5 the ENTER box's side", {{41, 21, kLeft}}, "", 0x2368, PrefixState::none},
    {"ms-6 above the ENTER box is WNDO", {{44, 16, kLeft}}, "", 0x6368, PrefixState::none},
    {"ms-7 the PC key letter is no box", {{48, 9, kLeft}}, "7", 0x0837, PrefixState::none},
    {"ms-8 the display is no box", {{20, 6, kLeft}}, "7", 0x0837, PrefixState::none},
    {"ms-9 the F box sets the upper prefix", {{12, 21, kLeft}}, "7", 0x4837, PrefixState::upper},
    {"ms-10 the G box sets the lower prefix", {{20, 21, kLeft}}, "7", 0x8837, PrefixState::lower},
    {"ms-11 the right button is the upper prefix",
     {{0, 0, kRight}},
     "7",
     0x4837,
     PrefixState::upper},
    {"ms-12 both buttons are the lower prefix",
     {{0, 0, kLeft | kRight}},
     "7",
     0x8837,
     PrefixState::lower},
    {"ms-13 a box after the right button",
     {{0, 0, kRight}, {52, 9, kLeft}},
     "",
     0x0837,
     PrefixState::upper},
};

TEST(Mouse, ClicksOnTheFace) {
  for (const ClickCase& c : kClickCases) {
    SCOPED_TRACE(c.id);
    MouseRig r;
    for (const Click& click : c.clicks) r.source.click(click.col, click.row, click.buttons);
    for (const char* t = c.typedAfter; *t; ++t) r.later(*rig::kbd::character(*t));
    EXPECT_EQ(nextKey(r.shell), c.expected);
    EXPECT_EQ(r.shell.face.prefix, c.prefixAfter);
    EXPECT_TRUE(r.source.finished());
  }
}

TEST(Mouse, AClickHighlightsItsKeyAndBecomesTheLastKey) {
  MouseRig r;
  r.source.click(52, 10, kLeft);
  EXPECT_EQ(nextKey(r.shell), 0x8837);
  EXPECT_EQ(r.shell.keys.lastKey, 0x8837);
  EXPECT_EQ(r.shell.face.currentKey, 0x8837);
  EXPECT_EQ(r.attrAt(10, 50), 0x30) << "the BITS label (03h) inverted";
}

TEST(Mouse, ClicksAreIgnoredWhileHelpIsShown) {
  MouseRig r;
  r.key(PcKey::f1);
  r.source.click(52, 9, kLeft);
  r.later(PcKey::esc);
  r.source.click(4, 17, kLeft);
  EXPECT_EQ(nextKey(r.shell), 0x1E61);
}

TEST(Mouse, NotUsedWithoutTheOption) {
  ShellRig r(rig::kTestProfile, {.mouse = true});
  ASSERT_TRUE(r.popUp());
  r.source.click(52, 9, kLeft);
  r.later(*rig::kbd::character('a'));
  EXPECT_EQ(nextKey(r.shell), 0x1E61);
  EXPECT_FALSE(r.pc.devices().mouse.pointerShown());
}

TEST(Mouse, DriverCalls) {
  ShellRig none;
  EXPECT_FALSE(mousePresent(none.shell));
  enableMouse(none.shell);
  EXPECT_FALSE(none.shell.keys.mouseEnabled);

  MouseRig r;
  EXPECT_TRUE(r.pc.devices().mouse.pointerShown()) << "up during the pop-up";
  setMousePointer(r.shell, 10, 3);
  EXPECT_EQ(r.pc.devices().mouse.x, 80);
  EXPECT_EQ(r.pc.devices().mouse.y, 24);
  EXPECT_EQ(keyAtCell(r.shell, 2, 8), 0x4231) << "Shl";
  EXPECT_EQ(keyAtCell(r.shell, 79, 22), 0xB52F) << "x=0";
  EXPECT_EQ(keyAtCell(r.shell, 0, 22), 0) << "OFF has no lower function";
  exitPopupFrame(r.shell);
  EXPECT_FALSE(r.pc.devices().mouse.pointerShown());
  EXPECT_TRUE(mousePresent(r.shell));
}

}  // namespace
}  // namespace shell
