/*
 * Opens and closes the calculator over the application's screen. With redraw on, the window's
 * cells and the key modes are handled here; otherwise both ends go to the pass-through's
 * functions. Either way r.window is set at the start, and mouse reports are later measured against
 * it.
 */
#include "host/resident_popup.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "host/machine_screen.h"
#include "host/resident_passthrough.h"
#include "platform/event_pump.h"
#include "platform/mouse.h"

namespace host {

bool beginPopup(Residence& r) {
  if (!r.options.redraw) {
    r.popup = beginPassThroughPopup(r);
    return r.popup;
  }
  const std::optional<MachineWindow> window = machineWindow(r.app.pane.grid());
  if (!window || r.renderer.rows < kMachineRows || r.renderer.cols < kMachineCols) {
    ringGridBell(r.renderer);
    renderGrid(r.renderer, r.app.pane.grid(), {});
    r.app.pane.clearDamage();
    return false;
  }
  r.window = *window;
  copyWindowToVideoMemory(r.pc, r.app.pane.grid(), r.window);
  // modesShown itself stays unchanged, because endPopup switches the child's key modes back on
  // from it.
  std::string modes = modeChanges(r.modesShown, {});
  modes += r.renderer.caps.smkx;
  if (r.options.mouse) modes += kPopupMouseOn;
  writeGridRaw(r.renderer, modes);
  r.popup = true;
  return true;
}

void endPopup(Residence& r) {
  r.popup = false;
  r.ptyHungUp = false;
  if (r.options.redraw) {
    std::string modes(r.renderer.caps.rmkx);
    if (r.options.mouse) modes += kPopupMouseOff;
    modes += modeChanges({}, r.modesShown);
    writeGridRaw(r.renderer, modes);
    requestGridRedraw(r.renderer);
  } else {
    endPassThroughPopup(r);
  }
  popupEndedDuringRead(r.pc.machine, r.app);
  // The size waits until the screen has been given back, since that reads the grid in its old
  // shape.
  if (r.resizeAfterPopup) applySize(r, r.resizeAfterPopup->rows, r.resizeAfterPopup->columns);
  r.resizeAfterPopup.reset();
  r.lastFrame = {};
}

void deliverMouseInWindow(platform::Pc& pc, const MouseReport& report,
                          const MachineWindow& window) {
  constexpr int kUnits = platform::kMouseUnitsPerCell;
  // With the window's left edge at 10, column 85 becomes 75, and column 5 becomes -5 and is
  // clamped to 0.
  const int col = std::clamp(report.column - window.left, 0, kMachineCols - 1);
  const int row = std::clamp(report.row - window.top, 0, kMachineRows - 1);
  platform::deliverMouse(pc, static_cast<uint16_t>(col * kUnits + report.x % kUnits),
                         static_cast<uint16_t>(row * kUnits + report.y % kUnits), report.buttons);
}

void applySize(Residence& r, int rows, int cols) {
  r.app.pane.resize(rows, cols);
  r.app.process.resize({rows, cols});
}

}  // namespace host
