/*
 * Lays a window of the grid out as a text page, copies it into the machine's video memory and then
 * sets the BIOS cursor.
 */
#include "host/machine_screen.h"

#include "platform/bios_data_area.h"

namespace host {

void copyWindowToVideoMemory(platform::Pc& pc, const CellGrid& grid, const MachineWindow& window) {
  using namespace platform::bda;
  platform::Machine& m = pc.machine;
  PcTextPage page;
  copyMachineWindow(grid, window, pc.config().video, page);
  const uint16_t segment = m.read8(kSegment, kVideoMode) == 7 ? 0xB000 : 0xB800;
  const uint16_t start = m.read16(kSegment, kPageStart);
  for (size_t i = 0; i < page.size(); ++i)
    m.write8(segment, static_cast<uint16_t>(start + i), page[i]);
  const uint8_t activePage = m.read8(kSegment, kActivePage) & 7;
  // Row in the high byte, column in the low: row 2, column 5 is stored as 0205h.
  m.write16(kSegment, static_cast<uint16_t>(kCursorPositions + 2 * activePage),
            static_cast<uint16_t>(window.cursorRow << 8 | window.cursorCol));
}

}  // namespace host
