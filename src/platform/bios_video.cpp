/*
 * Programs the display adapter through its I/O ports and mirrors its state in the BIOS data area.
 * setMode does the bulk: it takes a row of kModes, fills the data area, loads the CRTC from the
 * parameter table in guest memory and clears the screen. The cursor calls then rely on what it
 * left there, such as the port base, column count and page start. installVideoBios must put the
 * table and its vector in place before it sets the first mode, because programming the CRTC reads
 * them.
 */
#include "platform/bios_video.h"

#include <array>

#include "platform/bios_data_area.h"

namespace platform {
namespace {

using ParameterBlock = std::array<uint8_t, bda::kVideoParameterBlockSize>;

// CRTC registers 0-15 for 40x25 text, 80x25 text, 320x200 graphics and monochrome text.
constexpr std::array<ParameterBlock, 4> kVideoParameters = {{
    {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0, 0, 0, 0},
    {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06, 0x07, 0, 0, 0, 0},
    {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01, 0x06, 0x07, 0, 0, 0, 0},
    {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0, 0, 0, 0},
}};

// What each BIOS mode 0-7 needs.
struct ModeInfo {
  uint8_t parameterBlock;
  uint8_t columns;
  uint16_t pageSize;
  // Value for the mode port, held with the video enable bit set.
  uint8_t modeSelect;
  uint8_t palette;
  bool graphics;
};

constexpr std::array<ModeInfo, 8> kModes = {{
    {0, 40, 0x0800, 0x2C, 0x30, false},
    {0, 40, 0x0800, 0x28, 0x30, false},
    {1, 80, 0x1000, 0x2D, 0x30, false},
    {1, 80, 0x1000, 0x29, 0x30, false},
    {2, 40, 0x4000, 0x2A, 0x30, true},
    {2, 40, 0x4000, 0x2E, 0x30, true},
    {2, 80, 0x4000, 0x1E, 0x3F, true},
    {3, 80, 0x1000, 0x29, 0x30, false},
}};

constexpr uint16_t kColourMemoryBytes = 0x4000;
constexpr uint16_t kMonochromeTextBytes = 0x1000;
// A space, 20h, with attribute 07h in the high byte.
constexpr uint16_t kBlankCell = 0x0720;
constexpr uint8_t kModeSelectEnable = 0x08;

uint8_t biosMode(const Machine& m) {
  return m.read8(bda::kSegment, bda::kVideoMode);
}
uint16_t crtcBase(const Machine& m) {
  return m.read16(bda::kSegment, bda::kCrtcBase);
}

// Doubles as the bounds check for kModes: the modes let through lie in 0 to 7, so setMode ignores
// a larger number before it indexes the table.
bool adapterShowsMode(const VideoAdapter& adapter, uint8_t mode) {
  if (adapter.kind == VideoAdapterKind::cga) return mode <= 6;
  return mode == 7;
}

// The base port selects a register and the port above it takes the value. The base comes from the
// data area, so setMode must store it before the first call.
void writeCrtc(Machine& m, uint8_t reg, uint8_t value) {
  const uint16_t base = crtcBase(m);
  m.out(base, reg);
  m.out(static_cast<uint16_t>(base + 1), value);
}

// The CRTC keeps these word values high byte first, in two consecutive registers.
void writeCrtcWord(Machine& m, uint8_t reg, uint16_t value) {
  writeCrtc(m, reg, static_cast<uint8_t>(value >> 8));
  writeCrtc(m, static_cast<uint8_t>(reg + 1), static_cast<uint8_t>(value));
}

void programCrtcFromTable(Machine& m, uint8_t block) {
  // Following the vector rather than the constant lets a program supply its own table. Block 1 of
  // the built-in one starts at offset 0110h.
  const FarAddress table = m.vector(0x1D);
  const auto first = static_cast<uint16_t>(table.offset + block * bda::kVideoParameterBlockSize);
  for (uint8_t reg = 0; reg < bda::kVideoParameterBlockSize; ++reg)
    writeCrtc(m, reg, m.read8(table.segment, static_cast<uint16_t>(first + reg)));
}

void clearVideoMemory(Machine& m, uint8_t mode, const ModeInfo& info) {
  const uint16_t segment = mode == 7 ? kMonochromeSegment : kColourSegment;
  const uint16_t bytes = mode == 7 ? kMonochromeTextBytes : kColourMemoryBytes;
  const uint16_t cell = info.graphics ? 0 : kBlankCell;
  for (uint16_t offset = 0; offset < bytes; offset = static_cast<uint16_t>(offset + 2))
    m.write16(segment, offset, cell);
}

void setCursorShape(Machine& m, uint16_t shape) {
  m.write16(bda::kSegment, bda::kCursorShape, shape);
  writeCrtcWord(m, 10, shape);
}

void setMode(Machine& m, const VideoAdapter& adapter, uint8_t mode) {
  if (!adapterShowsMode(adapter, mode)) return;
  const ModeInfo& info = kModes[mode];
  m.write8(bda::kSegment, bda::kVideoMode, mode);
  m.write16(bda::kSegment, bda::kColumns, info.columns);
  m.write16(bda::kSegment, bda::kPageSize, info.pageSize);
  m.write16(bda::kSegment, bda::kPageStart, 0);
  for (uint16_t page = 0; page < 8; ++page)
    m.write16(bda::kSegment, static_cast<uint16_t>(bda::kCursorPositions + page * 2), 0);
  m.write8(bda::kSegment, bda::kActivePage, 0);
  m.write16(bda::kSegment, bda::kCrtcBase, adapter.crtcBase());
  m.write8(bda::kSegment, bda::kModeSelect, info.modeSelect);
  m.write8(bda::kSegment, bda::kPalette, info.palette);

  const uint16_t base = crtcBase(m);
  const auto modePort = static_cast<uint16_t>(base + 4);
  // Video stays off while the CRTC is reloaded and memory is cleared: mode 3 writes 21h here and
  // 29h at the end.
  m.out(modePort, static_cast<uint8_t>(info.modeSelect & ~kModeSelectEnable));
  programCrtcFromTable(m, info.parameterBlock);
  clearVideoMemory(m, mode, info);
  if (adapter.kind == VideoAdapterKind::cga) m.out(static_cast<uint16_t>(base + 5), info.palette);
  // Comes after the table load, whose registers 10 and 11 it overwrites.
  setCursorShape(m, mode == 7 ? kMonochromeCursorShape : kColourCursorShape);
  m.out(modePort, info.modeSelect);
}

uint16_t cursorSlot(uint8_t page) {
  return static_cast<uint16_t>(bda::kCursorPositions + (page & 7) * 2);
}

void setCursorPosition(Machine& m, uint8_t page, uint8_t row, uint8_t column) {
  m.write16(bda::kSegment, cursorSlot(page), static_cast<uint16_t>((row << 8) | column));
  const uint8_t mode = biosMode(m);
  // The position is remembered for a page in any case, but the hardware cursor moves only for the
  // active page in a text mode. The size test guards the table index should a program have patched
  // the mode byte.
  if (page != m.read8(bda::kSegment, bda::kActivePage) ||
      (mode < kModes.size() && kModes[mode].graphics))
    return;
  const uint16_t columns = m.read16(bda::kSegment, bda::kColumns);
  // The page start is in bytes and a cell takes two. On page 0, row 12, column 40 at 80 columns
  // gives 1000, or 03E8h: 03h for register 14 and E8h for 15.
  const uint16_t pageStartCells = m.read16(bda::kSegment, bda::kPageStart) / 2;
  writeCrtcWord(m, 14, static_cast<uint16_t>(pageStartCells + row * columns + column));
}

}  // namespace

void installVideoBios(Machine& machine, VideoAdapter& adapter) {
  for (size_t block = 0; block < kVideoParameters.size(); ++block)
    for (size_t reg = 0; reg < bda::kVideoParameterBlockSize; ++reg)
      machine.write8(bda::kVideoParameterTable.segment,
                     static_cast<uint16_t>(bda::kVideoParameterTable.offset +
                                           block * bda::kVideoParameterBlockSize + reg),
                     kVideoParameters[block][reg]);
  machine.setVector(0x1D, bda::kVideoParameterTable);
  // The handler holds the adapter by reference, so the adapter must outlive it.
  machine.setVector(0x10, machine.registerHandler([&adapter](Machine& m, Regs& r) {
    switch (r.ah()) {
      case 0x00:
        return setMode(m, adapter, r.al());
      case 0x01:
        return setCursorShape(m, r.cx);
      case 0x02:
        return setCursorPosition(m, r.bh(), r.dh(), r.dl());
      case 0x03:
        r.dx = m.read16(bda::kSegment, cursorSlot(r.bh()));
        r.cx = m.read16(bda::kSegment, bda::kCursorShape);
        return;
      case 0x0F:
        r.setAl(biosMode(m));
        r.setAh(m.read8(bda::kSegment, bda::kColumns));
        r.setBh(m.read8(bda::kSegment, bda::kActivePage));
        return;
      default:
        return;
    }
  }));
  setMode(machine, adapter, adapter.kind == VideoAdapterKind::cga ? 3 : 7);
}

}  // namespace platform
