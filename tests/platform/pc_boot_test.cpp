/*
 * Checks the state a new Pc starts in, before any program runs: BIOS data area, video adapter,
 * parameter table and interrupt vectors. A table of adapters covers the settings that depend on
 * the video hardware, and the same facts are compared in the data area, in screen memory and in
 * the adapter's registers. The last two tests change memory or hook a vector, to show that BIOS
 * services use the current data and can be chained.
 */
#include <gtest/gtest.h>

#include "platform/bios_data_area.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"

namespace platform {
namespace {

// What one adapter must look like after power-on. The same mode select and cursor values are
// expected in the data area and in the adapter itself.
struct BootCase {
  const char* id;
  VideoAdapterKind kind;
  uint8_t mode;
  uint16_t displayBits;  // equipment bits 4-5
  uint16_t crtcBase;
  uint8_t modeSelect;
  // Start line in the high byte, end line in the low byte.
  uint16_t cursorShape;
  uint16_t segment;
};

constexpr BootCase kBootCases[] = {
    {"boot-cga", VideoAdapterKind::cga, 3, 0x20, 0x3D4, 0x29, 0x0607, 0xB800},
    {"boot-mda", VideoAdapterKind::mda, 7, 0x30, 0x3B4, 0x29, 0x0B0C, 0xB000},
    {"boot-herc", VideoAdapterKind::hercules, 7, 0x30, 0x3B4, 0x29, 0x0B0C, 0xB000},
};

TEST(PcBoot, BiosDataAreaAndAdapterAsAfterPowerOn) {
  for (const BootCase& c : kBootCases) {
    SCOPED_TRACE(c.id);
    Pc pc({.video = c.kind});
    Machine& m = pc.machine;
    EXPECT_EQ(m.read8(bda::kSegment, bda::kVideoMode), c.mode);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kColumns), 80);
    // Masks out the other equipment bits, which do not describe the display.
    EXPECT_EQ(m.read16(bda::kSegment, bda::kEquipment) & 0x30, c.displayBits);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kCrtcBase), c.crtcBase);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kModeSelect), c.modeSelect);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kPalette), 0x30);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kCursorShape), c.cursorShape);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kCursorPositions), 0);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kActivePage), 0);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kKeyboardStart), 0x1E);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kKeyboardEnd), 0x3E);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kKeyboardHead), 0x1E);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kKeyboardTail), 0x1E);
    EXPECT_EQ(m.read8(bda::kSegment, bda::kShiftFlags), 0);
    EXPECT_EQ(m.read16(bda::kSegment, bda::kTickCount), 0);
    // The screen is blank on attribute 07h and the adapter shows text with the signal on.
    EXPECT_EQ(m.read16(c.segment, 0), 0x0720);
    // The last cell of the page: 80 * 25 cells of two bytes are 4000 bytes, so it starts at 3998.
    EXPECT_EQ(m.read16(c.segment, 3998), 0x0720);
    const VideoAdapter& video = pc.devices().video;
    EXPECT_EQ(video.modeSelect, c.modeSelect);
    EXPECT_TRUE(video.signalEnabled());
    EXPECT_FALSE(displayedScreen(video).graphics);
    EXPECT_EQ(displayedScreen(video).segment, c.segment);
    EXPECT_EQ(video.crtc[1], 80) << "horizontal displayed";
    // CRTC registers 10 and 11 take the two halves of the shape; 0B0Ch becomes 11 and 12.
    EXPECT_EQ(video.crtc[10], c.cursorShape >> 8);
    EXPECT_EQ(video.crtc[11], c.cursorShape & 0xFF);
  }
}

TEST(PcBoot, VideoParameterTableBehindInt1DHoldsFourCrtcBlocks) {
  Pc pc;
  Machine& m = pc.machine;
  const FarAddress table = m.vector(0x1D);
  // Each block holds 16 register values in a row, so register r of a block lies at block * 16 + r.
  const auto reg = [&](int block, int r) {
    return m.read8(table.segment, static_cast<uint16_t>(table.offset + block * 16 + r));
  };
  EXPECT_EQ(reg(0, 1), 40) << "block 0: 40 columns";
  EXPECT_EQ(reg(1, 1), 80) << "block 1: 80 columns";
  EXPECT_EQ(reg(2, 6), 100) << "block 2: 100 character rows of two scan lines";
  EXPECT_EQ(reg(3, 0), 0x61) << "block 3: monochrome horizontal total";
  EXPECT_EQ(reg(3, 9), 13) << "monochrome character cell of 14 lines";
  // A Pc built without options starts in mode 3, so its CRTC must hold the 80-column block.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(pc.devices().video.crtc[r], reg(1, r)) << r;
}

TEST(PcBoot, EquipmentServiceReturnsTheWordInTheDataArea) {
  Pc pc({.video = VideoAdapterKind::mda});
  Regs r;
  pc.machine.intr(0x11, r);
  EXPECT_EQ(r.ax & 0x30, 0x30);
  // Changing the word in memory must change the next answer, which shows that the service reads
  // the data area at each call.
  pc.machine.write16(bda::kSegment, bda::kEquipment, 0x1234);
  pc.machine.intr(0x11, r);
  EXPECT_EQ(r.ax, 0x1234);
}

TEST(PcBoot, BiosVectorsPointIntoTheRomAndCanBeChained) {
  Pc pc;
  Machine& m = pc.machine;
  for (const uint8_t n :
       std::initializer_list<uint8_t>{0x08, 0x09, 0x10, 0x11, 0x16, 0x1A, 0x1C, 0x33})
    EXPECT_EQ(m.vector(n).segment, Machine::kHandlerSegment) << int(n);

  // A program hooks INT 10h, answers one call itself and passes the others on.
  const FarAddress bios = m.vector(0x10);
  int seen = 0;
  m.setVector(0x10, m.registerHandler([bios, &seen](Machine& mm, Regs& r) {
    ++seen;
    // Returning here without the far call keeps the BIOS from seeing this request.
    if (r.ax == 0x1234) return;
    mm.callFar(bios, r);
  }));
  Regs mode;
  // Function 0Fh returns the current mode in AL and the number of columns in AH.
  mode.ax = 0x0F00;
  m.intr(0x10, mode);
  EXPECT_EQ(mode.al(), 3);
  EXPECT_EQ(mode.ah(), 80);
  Regs own;
  own.ax = 0x1234;
  m.intr(0x10, own);
  EXPECT_EQ(own.ax, 0x1234);
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace platform
