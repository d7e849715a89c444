#pragma once
// The machine's text screen filled from a window of a terminal's screen, for a pop-up over it:
// the window's cells as CP437 characters and PC attributes in the video memory of the current
// mode and page, the BIOS cursor of that page where the window has the cursor.
#include "host/cell_grid.h"
#include "host/vterm_pane.h"
#include "platform/pc.h"

namespace host {

void copyWindowToVideoMemory(platform::Pc& pc, const CellGrid& grid, const MachineWindow& window);

}  // namespace host
