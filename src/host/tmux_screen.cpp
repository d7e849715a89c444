#include "host/tmux_screen.h"

#include <algorithm>
#include <string>

#include "host/vterm_pane.h"
#include "platform/bios_data_area.h"

namespace host {
namespace {

std::string moveTo(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The captured lines drawn on a screen of at least 80 x 25, the cursor put back.
void drawCapture(VtermPane& screen, const TmuxPane& pane, std::string_view capture) {
  for (int row = 0; row < pane.rows && !capture.empty(); ++row) {
    const size_t end = capture.find('\n');
    screen.feed("\x1b[0m" + moveTo(row, 0));
    screen.feed(capture.substr(0, end));
    capture.remove_prefix(end == std::string_view::npos ? capture.size() : end + 1);
  }
  screen.feed("\x1b[0m" + moveTo(pane.cursorRow, pane.cursorCol));
}

void writeVideoMemory(platform::Machine& m, const PcTextPage& page, const MachineWindow& window) {
  using namespace platform::bda;
  const uint16_t segment = m.read8(kSegment, kVideoMode) == 7 ? 0xB000 : 0xB800;
  const uint16_t start = m.read16(kSegment, kPageStart);
  for (size_t i = 0; i < page.size(); ++i)
    m.write8(segment, static_cast<uint16_t>(start + i), page[i]);
  const uint8_t activePage = m.read8(kSegment, kActivePage) & 7;
  m.write16(kSegment, static_cast<uint16_t>(kCursorPositions + 2 * activePage),
            static_cast<uint16_t>(window.cursorRow << 8 | window.cursorCol));
}

}  // namespace

void showPaneOnMachine(platform::Pc& pc, const TmuxPane& pane, std::string_view capture) {
  VtermPane screen(std::max(pane.rows, kMachineRows), std::max(pane.cols, kMachineCols));
  drawCapture(screen, pane, capture);
  const std::optional<MachineWindow> window = machineWindow(screen.grid());
  if (!window) return;  // the screen is at least 80 x 25
  PcTextPage page;
  copyMachineWindow(screen.grid(), *window, pc.config().video, page);
  writeVideoMemory(pc.machine, page, *window);
}

}  // namespace host
