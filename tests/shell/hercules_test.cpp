/*
 * Checks that a pop-up over a Hercules graphics page switches the card to text and afterwards
 * shows the same page with its memory unchanged. Detection comes first, because it plants markers
 * in video memory that the later graphics test relies on; enterPopupScreen then records the state
 * found, and leavePopupScreen uses it to restore the card. The tests put the card into graphics
 * through its ports, as an application would, and read the results from the emulated registers and
 * memory. A monochrome adapter serves as the counterexample.
 */
#include "shell/hercules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/pc_devices.h"
#include "platform/video.h"
#include "shell/video_modes.h"
#include "shell_rig.h"

namespace shell {
namespace {

using platform::VideoAdapterKind;
using testing::ShellRig;

// Each page is 32 KB, so the second follows directly on the first: B000:8000 and B800:0000 are the
// same byte.
constexpr uint16_t kPage0 = 0xB000;
constexpr uint16_t kPage1 = 0xB800;

// Indexed by CRT controller register number, 0 to 13, the same order in which crtcFirst14 collects
// them.
constexpr std::array<uint8_t, 14> kGraphicsCrtc = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57,
                                                   0x57, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 14> kTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19,
                                               0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00};

std::array<uint8_t, 14> crtcFirst14(ShellRig& rig) {
  std::array<uint8_t, 14> regs{};
  for (size_t i = 0; i < regs.size(); ++i) regs[i] = rig.pc.devices().video.crtc[i];
  return regs;
}

// What a graphics program does to show a page of 720x348 pixels: fill it, program the
// CRT controller and the mode port.
void showGraphicsPage(ShellRig& rig, int page) {
  const uint16_t segment = page == 0 ? kPage0 : kPage1;
  // Alternating 55h and AAh overwrites the marker in the page being filled, so that page no longer
  // looks untouched.
  for (uint32_t i = 0; i < 0x8000; ++i)
    rig.pc.machine.write8(segment, static_cast<uint16_t>(i), (i & 1) ? 0xAA : 0x55);
  // The configuration port must first permit graphics and the second page; otherwise the card
  // ignores those bits in the mode port.
  rig.pc.machine.out(0x3BF, 0x03);
  // Graphics is selected with the video signal still off, so nothing is displayed while the CRT
  // controller is half programmed.
  rig.pc.machine.out(0x3B8, 0x02);
  for (uint8_t reg = 0; reg < 14; ++reg) {
    rig.pc.machine.out(0x3B4, reg);
    rig.pc.machine.out(0x3B5, kGraphicsCrtc[reg]);
  }
  // Now bit 08h turns the picture on, and bit 80h selects the second page: 02h becomes 0Ah or 8Ah.
  rig.pc.machine.out(0x3B8, page == 0 ? 0x0A : 0x8A);
}

std::vector<uint8_t> pageBytes(const ShellRig& rig, uint16_t segment) {
  std::vector<uint8_t> bytes(0x8000);
  for (uint32_t i = 0; i < bytes.size(); ++i)
    bytes[i] = rig.pc.machine.read8(segment, static_cast<uint16_t>(i));
  return bytes;
}

TEST(Hercules, PresenceTestPlantsTheMarkersOnlyOnAHerculesCard) {
  ShellRig hercules(VideoAdapterKind::hercules);
  EXPECT_TRUE(detectHerculesCard(hercules.shell));
  EXPECT_TRUE(hercules.shell.video.herculesPresent);
  EXPECT_EQ(hercules.pc.machine.read16(kPage0, 0x4000), kHerculesMarker);
  // Offset C000h from B000 is offset 4000h in the second page, so each page carries one marker at
  // the same place.
  EXPECT_EQ(hercules.pc.machine.read16(kPage0, 0xC000), kHerculesMarker);

  ShellRig mda(VideoAdapterKind::mda);
  EXPECT_FALSE(detectHerculesCard(mda.shell));
  EXPECT_FALSE(mda.shell.video.herculesPresent);
  EXPECT_NE(mda.pc.machine.read16(kPage0, 0x4000), kHerculesMarker);
  EXPECT_NE(mda.pc.machine.read16(kPage0, 0xC000), kHerculesMarker);
}

// The state is the page number plus one, with 0 for text. The mode byte written on leaving also
// has bit 01h set, so page 1 returns as 8Bh where the application wrote 8Ah.
TEST(Hercules, AGraphicsPageIsSwitchedToTextAndShownAgainAfterThePopup) {
  struct Case {
    const char* id;
    int page;  // -1: the application shows text
    int state;
    uint8_t modeAfter;
  } const cases[] = {
      {"text", -1, 0, 0x29},
      {"page-0", 0, 1, 0x0B},
      {"page-1", 1, 2, 0x8B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellRig rig(VideoAdapterKind::hercules);
    // Must come before the page is drawn; afterwards, planting the markers would damage the
    // picture.
    ASSERT_TRUE(detectHerculesCard(rig.shell));
    if (c.page >= 0) showGraphicsPage(rig, c.page);
    const std::vector<uint8_t> page0 = pageBytes(rig, kPage0);
    const std::vector<uint8_t> page1 = pageBytes(rig, kPage1);
    EXPECT_EQ(herculesGraphicsTest(rig.shell), c.state);

    ASSERT_EQ(enterPopupScreen(rig.shell), 1);
    EXPECT_EQ(rig.shell.video.herculesState, c.state);
    EXPECT_EQ(rig.shell.video.mode, 7);
    EXPECT_EQ(rig.shell.video.videoSegment, kPage0);
    const platform::DisplayedScreen during = platform::displayedScreen(rig.pc.devices().video);
    EXPECT_FALSE(during.graphics);
    EXPECT_EQ(during.segment, kPage0);

    std::array<uint8_t, kFullScreenImageSize> face;
    face.fill(0x07);
    // The first swap puts the face on the screen and the old contents in the buffer; the second
    // exchanges them back. The corners are inclusive, so 0 to 24 and 0 to 79 cover the whole
    // screen.
    swapScreenRect(rig.shell, {face.data(), 25, 80}, 0, 0, 24, 79);
    swapScreenRect(rig.shell, {face.data(), 25, 80}, 0, 0, 24, 79);
    leavePopupScreen(rig.shell);

    EXPECT_EQ(rig.shell.video.herculesState, 0);
    EXPECT_EQ(rig.pc.devices().video.modeSelect, c.modeAfter);
    const platform::DisplayedScreen after = platform::displayedScreen(rig.pc.devices().video);
    EXPECT_EQ(after.graphics, c.page >= 0);
    // The text case never programmed the graphics registers, so there is no page number or
    // register set to compare.
    if (c.page >= 0) {
      EXPECT_EQ(after.herculesPage, c.page);
      EXPECT_EQ(crtcFirst14(rig), kGraphicsCrtc);
    }
    EXPECT_EQ(pageBytes(rig, kPage0), page0);
    EXPECT_EQ(pageBytes(rig, kPage1), page1);
  }
}

TEST(Hercules, ProgrammingTheCardForText) {
  ShellRig rig(VideoAdapterKind::hercules);
  // Starting from the second page shows that both the graphics bit 02h and the page bit 80h are
  // cleared.
  showGraphicsPage(rig, 1);
  programHerculesCard(rig.shell, HerculesMode::text);
  EXPECT_EQ(crtcFirst14(rig), kTextCrtc);
  EXPECT_EQ(rig.pc.devices().video.modeSelect, 0x09);
}

TEST(Hercules, WithoutTheMarkersNothingPassesForGraphics) {
  // A monochrome adapter has no second page: without the presence test's markers its empty
  // memory there would look like a graphics page.
  ShellRig rig(VideoAdapterKind::mda);
  ASSERT_FALSE(detectHerculesCard(rig.shell));
  const std::array<uint8_t, 14> crtcBefore = crtcFirst14(rig);
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.herculesState, 0);
  EXPECT_EQ(rig.shell.video.videoSegment, kPage0);
  leavePopupScreen(rig.shell);
  // With state 0, neither entering nor leaving may reprogram the controller.
  EXPECT_EQ(crtcFirst14(rig), crtcBefore);
  EXPECT_EQ(rig.pc.devices().video.modeSelect, 0x29);
}

}  // namespace
}  // namespace shell
