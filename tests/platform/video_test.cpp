/*
 * Exercises the INT 10h video services and the adapter ports of the emulated PC for CGA, MDA and
 * Hercules. A call or a port write goes in through the Machine, and the tests then compare up to
 * four places that have to agree: the BIOS data area, the adapter's registers, video memory and
 * the values that the BIOS returns. The adapter is chosen when the Pc is built, so each kind under
 * test needs a machine of its own.
 */
#include <gtest/gtest.h>

#include "platform/bios_data_area.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

// Takes the function in AH and its argument in AL, and hands back the registers as the BIOS left
// them, so video(m, 0x0300, 0x0200).dx is the cursor position of page 2.
Regs video(Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.intr(0x10, r);
  return r;
}

struct ModeCase {
  const char* id;
  uint8_t mode;
  uint16_t columns;
  uint16_t pageSize;
  uint8_t modeSelect;
  uint8_t palette;
  bool graphics;
  // A character and attribute pair in text modes, 0x0720 being a space with attribute 7; zero bits
  // in graphics modes.
  uint16_t clearedWord;
  uint8_t crtcDisplayed;  // CRTC register 1 (graphics modes count 8-pixel groups of 2 bytes)
};

constexpr ModeCase kCgaModes[] = {
    {"cga-0", 0, 40, 0x0800, 0x2C, 0x30, false, 0x0720, 40},
    {"cga-1", 1, 40, 0x0800, 0x28, 0x30, false, 0x0720, 40},
    {"cga-2", 2, 80, 0x1000, 0x2D, 0x30, false, 0x0720, 80},
    {"cga-3", 3, 80, 0x1000, 0x29, 0x30, false, 0x0720, 80},
    {"cga-4", 4, 40, 0x4000, 0x2A, 0x30, true, 0x0000, 40},
    {"cga-5", 5, 40, 0x4000, 0x2E, 0x30, true, 0x0000, 40},
    {"cga-6", 6, 80, 0x4000, 0x1E, 0x3F, true, 0x0000, 40},
};

TEST(VideoBios, SetModeOnCgaSetsDataAreaAdapterAndClearsMemory) {
  for (const ModeCase& c : kCgaModes) {
    SCOPED_TRACE(c.id);
    Pc pc;
    Machine& m = pc.machine;
    // Marks the last word of the 16 KiB buffer. A clear that stopped after the 4000 visible bytes
    // of an 80 by 25 screen would leave it standing.
    m.write16(0xB800, 0x3FFE, 0x4141);
    video(m, 0x0200, 0, 0, 0x0510);  // cursor somewhere, to see it reset
    // Mode numbers are below 0x100, so AH is zero, which selects the set mode function.
    video(m, c.mode);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kVideoMode), c.mode);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kColumns), c.columns);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kPageSize), c.pageSize);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kCursorPositions), 0);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kModeSelect), c.modeSelect);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kPalette), c.palette);
    EXPECT_EQ(m.read16(0xB800, 0x0000), c.clearedWord);
    EXPECT_EQ(m.read16(0xB800, 0x3FFE), c.clearedWord) << "all 16 KiB cleared";
    const VideoAdapter& a = pc.devices().video;
    EXPECT_EQ(a.modeSelect, c.modeSelect);
    EXPECT_EQ(a.colourSelect, c.palette);
    EXPECT_EQ(a.crtc[1], c.crtcDisplayed);
    EXPECT_EQ(displayedScreen(a).graphics, c.graphics);
    Regs got = video(m, 0x0F00);
    EXPECT_EQ(got.al(), c.mode);
    EXPECT_EQ(got.ah(), c.columns);
    EXPECT_EQ(got.bh(), 0);
  }
}

// A fresh CGA machine is in mode 3 and a fresh MDA machine in mode 7, so finding those values
// afterwards shows that the request changed nothing.
TEST(VideoBios, ModesTheAdapterCannotShowAreIgnored) {
  Pc cga;
  video(cga.machine, 0x0007);
  EXPECT_EQ(cga.machine.read8(bda::kSegment, bda::kVideoMode), 3);
  Pc mda({.video = VideoAdapterKind::mda});
  mda.machine.write16(0xB000, 0, 0x1F41);
  video(mda.machine, 0x0003);
  EXPECT_EQ(mda.machine.read8(bda::kSegment, bda::kVideoMode), 7);
  EXPECT_EQ(mda.machine.read16(0xB000, 0), 0x1F41) << "nothing cleared";
}

TEST(VideoBios, MonochromeModeSetClearsOnlyTheTextPage) {
  Pc pc({.video = VideoAdapterKind::hercules});
  Machine& m = pc.machine;
  // This is the last word of the 4 KiB page, beyond the 4000 visible bytes, so the clear has to
  // cover the whole page and not just the screen.
  m.write16(0xB000, 0x0FFE, 0x1F41);
  m.write16(0xB000, 0x4000, 0x1234);  // a marker above the text page
  video(m, 0x0007);
  EXPECT_EQ(m.read16(0xB000, 0x0FFE), 0x0720);
  EXPECT_EQ(m.read16(0xB000, 0x4000), 0x1234);
}

TEST(VideoBios, CursorPositionAndShapeGoToDataAreaAndCrtc) {
  for (VideoAdapterKind kind : {VideoAdapterKind::cga, VideoAdapterKind::mda}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Pc pc({.video = kind});
    Machine& m = pc.machine;
    const VideoAdapter& a = pc.devices().video;
    // DH is the row and DL the column. The CRTC must point at byte (24 * 80 + 5) * 2 = 3850.
    video(m, 0x0200, 0x0000, 0, 0x1805);  // row 24, column 5
    EXPECT_EQ(m.read16(bda::kSegment, bda::kCursorPositions), 0x1805);
    EXPECT_EQ(cursorOffset(a), (24 * 80 + 5) * 2);
    // CH goes to CRTC register 10 and CL to register 11; the 0x20 bit in the start line switches
    // the cursor off.
    video(m, 0x0100, 0, 0x2000);  // hidden cursor
    EXPECT_EQ(m.read16(bda::kSegment, bda::kCursorShape), 0x2000);
    EXPECT_EQ(a.crtc[10], 0x20);
    EXPECT_EQ(a.crtc[11], 0x00);
    Regs got = video(m, 0x0300, 0x0000);
    EXPECT_EQ(got.dx, 0x1805);
    EXPECT_EQ(got.cx, 0x2000);
  }
}

TEST(VideoBios, CursorOfAnInactivePageIsOnlyRemembered) {
  Pc pc;
  Machine& m = pc.machine;
  video(m, 0x0200, 0x0000, 0, 0x0102);
  video(m, 0x0200, 0x0200, 0, 0x0A0B);  // page 2
  // The data area keeps one word per page, so page 2 lies four bytes in. The CRTC still shows the
  // cursor of page 0, at (1 * 80 + 2) * 2 = 164.
  EXPECT_EQ(m.read16(bda::kSegment, bda::kCursorPositions + 4), 0x0A0B);
  EXPECT_EQ(cursorOffset(pc.devices().video), (1 * 80 + 2) * 2);
  EXPECT_EQ(video(m, 0x0300, 0x0200).dx, 0x0A0B);
}

TEST(VideoAdapter, StatusRetraceBitAlternatesSoSnowFreeWaitsEnd) {
  for (VideoAdapterKind kind :
       {VideoAdapterKind::cga, VideoAdapterKind::mda, VideoAdapterKind::hercules}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Pc pc({.video = kind});
    Machine& m = pc.machine;
    // The status port lies six above the CRTC base that the BIOS stored: 0x3DA for base 0x3D4 and
    // 0x3BA for 0x3B4. One loop can therefore serve all three adapters.
    const auto status = static_cast<uint16_t>(m.read16(bda::kSegment, bda::kCrtcBase) + 6);
    // The wait the screen code makes: while bit 0 is 1, then until it is 1.
    int reads = 0;
    while ((m.in(status)&1) != 0 && reads < 100) ++reads;
    while ((m.in(status)&1) == 0 && reads < 100) ++reads;
    // The count spans both waits and each gives up at 100, so a stuck bit fails here rather than
    // hanging the test.
    EXPECT_LT(reads, 4);
  }
}

TEST(VideoAdapter, HerculesStatusBit7ChangesAndMdaDoesNot) {
  const auto changes = [](VideoAdapterKind kind) {
    Pc pc({.video = kind});
    const uint8_t first = pc.machine.in(0x3BA) & 0x80;
    // The search ends at the first change from the starting value. For the MDA it has to run
    // through all 32768 reads before it may answer false.
    for (int i = 0; i < 32768; ++i)
      if ((pc.machine.in(0x3BA) & 0x80) != first) return true;
    return false;
  };
  EXPECT_TRUE(changes(VideoAdapterKind::hercules));
  EXPECT_FALSE(changes(VideoAdapterKind::mda));
}

TEST(VideoAdapter, PortsDecodeOnlyForTheInstalledAdapter) {
  Pc mda({.video = VideoAdapterKind::mda});
  EXPECT_EQ(mda.machine.in(0x3DA), 0xFF) << "no colour card";
  Pc cga;
  EXPECT_EQ(cga.machine.in(0x3BA), 0xFF) << "no monochrome card";
}

TEST(VideoAdapter, CrtcIndexMirrorsAndDataReadBack) {
  Pc pc;
  Machine& m = pc.machine;
  const VideoAdapter& a = pc.devices().video;
  // The low byte of each index port doubles as the data, 0xD0, 0xD2, 0xD4 and 0xD6, so an alias
  // that ignored the write would still show the value of the one before.
  for (const uint16_t index : std::initializer_list<uint16_t>{0x3D0, 0x3D2, 0x3D4, 0x3D6}) {
    m.out(index, 12);
    m.out(static_cast<uint16_t>(index + 1), static_cast<uint8_t>(index));
    EXPECT_EQ(a.crtc[12], static_cast<uint8_t>(index));
    EXPECT_EQ(m.in(0x3D5), static_cast<uint8_t>(index));
  }
  // Registers 12 and 13 are the high and low bytes of the start address: 0x0050 cells of two bytes
  // each begin at offset 0xA0.
  m.out(0x3D4, 12);
  m.out(0x3D5, 0x00);
  m.out(0x3D4, 13);
  m.out(0x3D5, 0x50);
  EXPECT_EQ(displayedScreen(a).startOffset, 0xA0) << "start address in cells, offset in bytes";
}

TEST(VideoAdapter, SignalAndDisplayedScreenFollowTheModePort) {
  Pc cga;
  Machine& m = cga.machine;
  const VideoAdapter& a = cga.devices().video;
  // The mask leaves 0x21, which is 0x29 without bit 3, the video enable bit.
  m.out(0x3D8, 0x29 & 0x37);
  EXPECT_FALSE(a.signalEnabled());
  m.out(0x3D8, 0x29);
  EXPECT_TRUE(a.signalEnabled());
  m.out(0x3D9, 0x30);
  EXPECT_EQ(a.colourSelect, 0x30);

  Pc herc({.video = VideoAdapterKind::hercules});
  const VideoAdapter& h = herc.devices().video;
  // Bit 1 of the mode port selects graphics and bit 7 the second page: 0x8B differs from 0x0B in
  // bit 7 alone, and that moves the displayed segment from 0xB000 to 0xB800.
  struct {
    uint8_t modePort;
    bool graphics;
    int page;
    uint16_t segment;
  } const kHercules[] = {
      {0x09, false, 0, 0xB000}, {0x0B, true, 0, 0xB000}, {0x8B, true, 1, 0xB800}};
  for (const auto& c : kHercules) {
    herc.machine.out(0x3B8, c.modePort);
    const DisplayedScreen shown = displayedScreen(h);
    EXPECT_EQ(shown.graphics, c.graphics) << int(c.modePort);
    EXPECT_EQ(shown.herculesPage, c.page) << int(c.modePort);
    EXPECT_EQ(shown.segment, c.segment) << int(c.modePort);
  }
}

}  // namespace
}  // namespace platform
