#include "host/tmux_screen.h"

#include <algorithm>
#include <string>

#include "host/machine_screen.h"
#include "host/vterm_pane.h"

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

}  // namespace

void showPaneOnMachine(platform::Pc& pc, const TmuxPane& pane, std::string_view capture) {
  VtermPane screen(std::max(pane.rows, kMachineRows), std::max(pane.cols, kMachineCols));
  drawCapture(screen, pane, capture);
  const std::optional<MachineWindow> window = machineWindow(screen.grid());
  if (!window) return;  // the screen is at least 80 x 25
  copyWindowToVideoMemory(pc, screen.grid(), *window);
}

}  // namespace host
