/*
 * Runs the shell's pop-up screen handling on an emulated PC and compares adapter registers, BIOS
 * data and video memory around it. A typical test prepares the PC through int 10h or direct
 * writes, takes a snapshot, calls enterPopupScreen, checks the screen the pop-up works on, calls
 * leavePopupScreen and compares again. The order matters: the preparation has to precede entering,
 * because entering reads the application's state, and that is what leaving puts back. The expected
 * values come from the snapshots, from the parameter table behind int 1Dh or from the case tables.
 */
#include "shell/video_modes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/pc_devices.h"
#include "platform/video.h"
#include "shell/hercules.h"
#include "shell_rig.h"

namespace shell {
namespace {

using platform::VideoAdapterKind;
using testing::ShellRig;

constexpr uint16_t kColour = 0xB800;
constexpr uint16_t kMono = 0xB000;

// Int 10h takes its function number in AH. Widening the 8-bit mode into AX leaves AH at 0, which
// is the set-mode function, so mode 4 becomes AX = 0004h.
void setBiosMode(ShellRig& rig, uint8_t mode) {
  platform::Regs regs;
  regs.ax = mode;
  rig.pc.machine.intr(0x10, regs);
}

void setBiosCursorPosition(ShellRig& rig, uint8_t row, uint8_t col) {
  platform::Regs regs;
  regs.setAh(0x02);
  regs.setDh(row);
  regs.setDl(col);
  rig.pc.machine.intr(0x10, regs);
}

// The cast makes the offset wrap within the 64 KB segment, as real-mode addressing does.
std::vector<uint8_t> memoryBytes(const ShellRig& rig, uint16_t segment, uint16_t offset,
                                 size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = rig.pc.machine.read8(segment, static_cast<uint16_t>(offset + i));
  return bytes;
}

// A snapshot of the BIOS video variables from the mode byte onwards. Comparing two of them shows a
// change in any variable of the block, including ones a test does not name.
std::vector<uint8_t> biosVideoData(ShellRig& rig) {
  return memoryBytes(rig, kBiosDataSegment, kBiosVideoMode, kBiosVideoDataSize);
}

// The multiplier 31 is odd, so any 256 consecutive bytes are all different, and a shifted or
// partly restored picture shows up. With seed 4 the memory starts 4, 35, 66; the sum is cut to its
// low 8 bits.
void fillPattern(ShellRig& rig, uint16_t segment, uint16_t count, uint8_t seed) {
  for (uint32_t i = 0; i < count; ++i)
    rig.pc.machine.write8(segment, static_cast<uint16_t>(i), static_cast<uint8_t>(i * 31 + seed));
}

// The Face exchanged in and out again, as one pop-up session does.
void runSession(ShellRig& rig) {
  std::array<uint8_t, kFullScreenImageSize> face;
  face.fill(0x20);
  const ScreenImage image{face.data(), kScreenRows, kScreenColumns};
  // The exchange leaves the covered screen bytes in the face buffer, so the second call with the
  // same image and rectangle brings them back. The text written in between goes out with the Face.
  // The buffer must stay alive until then.
  swapScreenRect(rig.shell, image, 0, 0, 24, 79);
  putText(rig.shell, "1,234.", 6, 12, 0);
  swapScreenRect(rig.shell, image, 0, 0, 24, 79);
}

// CRT controller registers 0-9 as the video parameter table's block gives them.
std::vector<uint8_t> tableBlock(const ShellRig& rig, int block) {
  // The int 1Dh vector points at data, not at a handler. Blocks are 16 bytes apart, so block 1
  // starts at table + 16 and block 2 at table + 32.
  const platform::FarAddress table = rig.pc.machine.vector(0x1D);
  return memoryBytes(rig, table.segment, static_cast<uint16_t>(table.offset + block * 16), 10);
}
// Registers 10 and 11 hold the cursor shape, which follows rules of its own, so the comparison
// with a table block stops at register 9.
std::vector<uint8_t> crtcFirstTen(ShellRig& rig) {
  const auto& crtc = rig.pc.devices().video.crtc;
  return std::vector<uint8_t>(crtc.begin(), crtc.begin() + 10);
}

TEST(VideoModes, CgaGraphicsGetsATextModeDuringThePopupAndItsPixelsBackAfterwards) {
  struct Case {
    const char* id;
    uint8_t mode;
    uint8_t textMode;
    // Expected value of the CGA mode register. 29h is 80 columns, display on and blinking; 2Dh
    // adds the black-and-white bit, in keeping with text mode 2 instead of 3.
    uint8_t textModeSelect;
  } const cases[] = {
      {"mode-4", 4, 3, 0x29},
      {"mode-5", 5, 2, 0x2D},
      {"mode-6", 6, 2, 0x2D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellRig rig;
    setBiosMode(rig, c.mode);
    // Cursor and pixels are set after the mode, because a BIOS mode set homes the cursor and
    // clears video memory.
    setBiosCursorPosition(rig, 10, 20);
    fillPattern(rig, kColour, 0x4000, c.mode);
    const std::vector<uint8_t> pixels = memoryBytes(rig, kColour, 0, 0x4000);
    const std::vector<uint8_t> biosData = biosVideoData(rig);
    // A copy, so it keeps the graphics-mode registers. The adapter below is a reference and
    // follows the changes, which lets the checks after leaving use it again.
    const platform::VideoAdapter adapterBefore = rig.pc.devices().video;
    const std::vector<uint8_t> graphicsCrtc = crtcFirstTen(rig);

    ASSERT_EQ(enterPopupScreen(rig.shell), 1);
    const platform::VideoAdapter& adapter = rig.pc.devices().video;
    const platform::DisplayedScreen shown = platform::displayedScreen(adapter);
    EXPECT_FALSE(shown.graphics);
    EXPECT_EQ(shown.columns, 80);
    EXPECT_EQ(adapter.modeSelect, c.textModeSelect);
    EXPECT_EQ(adapter.colourSelect, 0x30);
    EXPECT_EQ(crtcFirstTen(rig), tableBlock(rig, 1));
    EXPECT_EQ(rig.pc.machine.read8(kBiosDataSegment, kBiosVideoMode), c.textMode);
    EXPECT_EQ(rig.pc.machine.read16(kBiosDataSegment, kBiosColumns), 80);
    EXPECT_EQ(rig.pc.machine.read16(kBiosDataSegment, kBiosCursorShape), kColourCursorShape);
    EXPECT_EQ(rig.shell.video.mode, c.textMode);
    EXPECT_EQ(rig.shell.video.columns, 80);
    EXPECT_TRUE(rig.shell.video.modeSwitched);
    // savedCursor has the column in the high byte and the row in the low one: row 10, column 20
    // gives 140Ah. The BIOS cursor word checked at the end is the other way round, 0A14h.
    EXPECT_EQ(rig.shell.video.savedCursor, (20 << 8) | 10);

    runSession(rig);
    // Moves the cursor away from row 10, column 20, so the final cursor check proves a restore and
    // not just an untouched position.
    setCursor(rig.shell, 6, 12);
    leavePopupScreen(rig.shell);

    EXPECT_EQ(memoryBytes(rig, kColour, 0, 0x4000), pixels);
    EXPECT_EQ(biosVideoData(rig), biosData);
    EXPECT_EQ(adapter.modeSelect, adapterBefore.modeSelect);
    EXPECT_EQ(adapter.colourSelect, adapterBefore.colourSelect);
    EXPECT_EQ(crtcFirstTen(rig), graphicsCrtc);
    EXPECT_TRUE(platform::displayedScreen(adapter).graphics);
    EXPECT_FALSE(rig.shell.video.modeSwitched);
    EXPECT_FALSE(rig.shell.video.inPopup);
    EXPECT_EQ(rig.biosCursor(), (10 << 8) | 20);
  }
}

TEST(VideoModes, ModesAreProgrammedFromTheTableBehindInt1Dh) {
  ShellRig rig;
  const platform::FarAddress ownTable{0x5000, 0x0010};
  // Four blocks of 16 bytes, each byte telling its place in the table: register 0 of block 1 is
  // 80h + 16 = 90h, and of block 2 80h + 32 = A0h.
  for (uint16_t i = 0; i < 64; ++i)
    rig.pc.machine.write8(ownTable.segment, static_cast<uint16_t>(ownTable.offset + i),
                          static_cast<uint8_t>(0x80 + i));
  setBiosMode(rig, 4);
  // The vector changes after the mode set, so the block 2 values found on leaving must have been
  // programmed then and cannot be left over from setBiosMode.
  rig.pc.machine.setVector(0x1D, ownTable);
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(crtcFirstTen(rig), tableBlock(rig, 1));
  EXPECT_EQ(rig.pc.devices().video.crtc[0], 0x90);
  leavePopupScreen(rig.shell);
  EXPECT_EQ(crtcFirstTen(rig), tableBlock(rig, 2));
  EXPECT_EQ(rig.pc.devices().video.crtc[0], 0xA0);
}

// A saved shape of 0067h is replaced by the default for the mode, and 0607h is replaced in mode 7,
// where the monochrome shape applies. The remaining cases keep the saved shape.
TEST(VideoModes, CursorShapeRulesWhenTheApplicationsModeIsPutBack) {
  struct Case {
    const char* id;
    uint16_t saved;
    uint8_t mode;
    uint16_t shape;
  } const cases[] = {
      {"0067-colour", 0x0067, 4, kColourCursorShape},
      {"0067-mono", 0x0067, 7, kMonochromeCursorShape},
      {"colour-shape-in-mode-7", 0x0607, 7, kMonochromeCursorShape},
      {"colour-shape-in-mode-4", 0x0607, 4, 0x0607},
      {"own-shape", 0x0405, 5, 0x0405},
      {"mono-shape", 0x0B0C, 7, 0x0B0C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellRig rig(c.mode == 7 ? VideoAdapterKind::mda : VideoAdapterKind::cga);
    // With inPopup false, programVideoMode takes the cursor shape from savedCursorShape, so the
    // rules can be tested without a whole pop-up session.
    rig.shell.video.inPopup = false;
    rig.shell.video.savedCursorShape = c.saved;
    programVideoMode(rig.shell, c.mode);
    EXPECT_EQ(rig.pc.machine.read16(kBiosDataSegment, kBiosCursorShape), c.shape);
    platform::Regs regs;
    // Function 03h returns the shape in CX, which checks what an application asking the BIOS would
    // get as well as the data word itself.
    regs.setAh(0x03);
    rig.pc.machine.intr(0x10, regs);
    EXPECT_EQ(regs.cx, c.shape);
  }
}

TEST(VideoModes, ASavedCursorShapeOf0067IsNotPutBack) {
  ShellRig rig;
  setBiosMode(rig, 4);
  rig.pc.machine.write16(kBiosDataSegment, kBiosCursorShape, 0x0067);
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.savedCursorShape, 0x0067);
  leavePopupScreen(rig.shell);
  EXPECT_EQ(rig.pc.machine.read16(kBiosDataSegment, kBiosCursorShape), kColourCursorShape);
  const auto& crtc = rig.pc.devices().video.crtc;
  // Register 10 is the cursor's start line and 11 its end line; joined like this they have the
  // layout of the BIOS shape word.
  EXPECT_EQ((crtc[10] << 8) | crtc[11], kColourCursorShape);
}

// The rig starts in text mode 3, so entering needs no switch. The whole CRTC array is compared
// here, cursor registers included, to show that entering reprograms none of it.
TEST(VideoModes, TextModesAreUsedAsTheyAre) {
  ShellRig rig;
  setBiosCursorPosition(rig, 3, 7);
  const platform::VideoAdapter before = rig.pc.devices().video;
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.videoSegment, kColour);
  EXPECT_EQ(rig.shell.video.mode, 3);
  EXPECT_FALSE(rig.shell.video.modeSwitched);
  EXPECT_EQ(rig.shell.video.cursorRow, 3);
  EXPECT_EQ(rig.shell.video.cursorCol, 7);
  EXPECT_EQ(rig.pc.devices().video.crtc, before.crtc);
  leavePopupScreen(rig.shell);
  EXPECT_EQ(rig.pc.devices().video.modeSelect, before.modeSelect);
  EXPECT_FALSE(rig.shell.video.redrawPending);
}

TEST(VideoModes, ADisplayPageOtherThanZeroIsFoundAtItsBiosStart) {
  ShellRig rig;
  rig.pc.machine.write8(kBiosDataSegment, 0x62, 1);  // active page
  // An 80 x 25 text page takes 4000 bytes and is spaced at 4096, so page 1 starts at 1000h. Row 0,
  // column 0 of the pop-up must land there and not at B800:0000.
  rig.pc.machine.write16(kBiosDataSegment, kBiosPageStart, 0x1000);
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.page, 1);
  EXPECT_EQ(rig.shell.video.pageOffset, 0x1000);
  putText(rig.shell, "P1", 0, 0, 0);
  EXPECT_EQ(rig.pc.machine.read8(kColour, 0x1000), 'P');
  leavePopupScreen(rig.shell);
}

TEST(VideoModes, EgaAndVgaGraphicsModesRefuseThePopupTouchingNothing) {
  struct Case {
    const char* id;
    uint8_t mode;
    bool cooperation;
  } const cases[] = {
      {"mode-0D", 0x0D, false},
      {"mode-12", 0x12, false},
      {"mode-13-cooperating", 0x13, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellRig rig;
    // Just the BIOS mode byte is changed and no mode is set, so the refusal rests on that byte.
    // The mode 13h case shows that graphicsCooperation does not lift it.
    rig.pc.machine.write8(kBiosDataSegment, kBiosVideoMode, c.mode);
    rig.shell.video.graphicsCooperation = c.cooperation;
    fillPattern(rig, kColour, 0x4000, 1);
    const std::vector<uint8_t> memory = memoryBytes(rig, kColour, 0, 0x4000);
    const std::vector<uint8_t> biosData = biosVideoData(rig);
    std::vector<uint16_t> portWrites;
    // The recorder goes in after the preparation, so the list holds port writes made by
    // enterPopupScreen alone.
    rig.pc.machine.mapPorts(0x0000, 0xFFFF, nullptr,
                            [&](uint16_t port, uint8_t) { portWrites.push_back(port); });

    EXPECT_EQ(enterPopupScreen(rig.shell), 0);
    EXPECT_FALSE(rig.shell.video.inPopup);
    EXPECT_TRUE(portWrites.empty());
    EXPECT_EQ(memoryBytes(rig, kColour, 0, 0x4000), memory);
    EXPECT_EQ(biosVideoData(rig), biosData);
  }
}

TEST(VideoModes, Mode6OnAMonochromeDisplayIsTreatedAsMode7) {
  ShellRig rig;
  setBiosMode(rig, 6);
  const uint16_t equipment = rig.pc.machine.read16(kBiosDataSegment, 0x10);
  // Bits 4 and 5 of the equipment word, both set, mean a monochrome display. The BIOS mode byte
  // stays 6 while the shell works with mode 7 at B000h.
  rig.pc.machine.write16(kBiosDataSegment, 0x10, static_cast<uint16_t>(equipment | 0x30));
  const std::vector<uint8_t> biosData = biosVideoData(rig);
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.mode, 7);
  EXPECT_EQ(rig.shell.video.videoSegment, kMono);
  EXPECT_FALSE(rig.shell.video.modeSwitched);
  EXPECT_EQ(biosVideoData(rig), biosData) << "no CGA switch";
  leavePopupScreen(rig.shell);
}

// The screen is in text mode throughout, so the redraw request on leaving comes from the
// cooperation flag and not from a mode switch.
TEST(VideoModes, ACooperatingGraphicsApplicationIsAskedToRedraw) {
  ShellRig rig;
  rig.shell.video.graphicsCooperation = true;
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.videoSegment, kColour);
  leavePopupScreen(rig.shell);
  EXPECT_TRUE(rig.shell.video.redrawPending);
}

TEST(VideoModes, ACooperatingHerculesApplicationGetsTheCardInText) {
  ShellRig rig(VideoAdapterKind::hercules);
  rig.shell.video.videoSegment = kColour;  // left from an earlier pop-up
  rig.shell.video.graphicsCooperation = true;
  rig.pc.machine.out(0x3B8, 0x0A);  // the application shows graphics page 0
  ASSERT_EQ(enterPopupScreen(rig.shell), 1);
  EXPECT_EQ(rig.shell.video.videoSegment, kMono);
  // 0Ah has the graphics bit (02h) and the display-on bit (08h) set. The expected 09h keeps the
  // display on with the graphics bit cleared.
  EXPECT_EQ(rig.pc.devices().video.modeSelect, 0x09);
  EXPECT_FALSE(platform::displayedScreen(rig.pc.devices().video).graphics);
  leavePopupScreen(rig.shell);
  EXPECT_TRUE(rig.shell.video.redrawPending);
}

}  // namespace
}  // namespace shell
