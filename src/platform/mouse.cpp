/*
 * Keeps the pointer position, held buttons and per-button history that the outside world updates
 * through moveMouse, and answers INT 33h calls from that same state. Nothing here raises an
 * interrupt: a program learns of a movement or click only by asking.
 */
#include "platform/mouse.h"

#include <algorithm>

namespace platform {
namespace {

void record(MouseButtonHistory& history, uint16_t x, uint16_t y) {
  ++history.count;
  history.x = x;
  history.y = y;
}

// The held buttons are not cleared, so a button kept down across a reset later records a release
// but no second press.
void reset(Mouse& mouse) {
  mouse.x = (kMouseMaxX + 1) / 2;
  mouse.y = (kMouseMaxY + 1) / 2;
  mouse.showCounter = -1;
  mouse.presses = {};
  mouse.releases = {};
}

void report(Mouse& mouse, std::array<MouseButtonHistory, 2>& histories, Regs& r) {
  const uint16_t button = r.bx;
  r.ax = mouse.buttons;
  if (button >= histories.size()) {
    r.bx = 0;
    return;
  }
  MouseButtonHistory& history = histories[button];
  // Only the count is cleared below; the position stays, so a repeated query returns 0 with the
  // same coordinates.
  r.bx = history.count;
  r.cx = history.x;
  r.dx = history.y;
  history.count = 0;
}

void mouseService(Mouse& mouse, Regs& r) {
  if (!mouse.installed) {
    if (r.ax == 0x0000) r.ax = 0;
    return;
  }
  switch (r.ax) {
    case 0x0000:
      reset(mouse);
      r.ax = 0xFFFF;
      r.bx = 2;
      return;
    case 0x0001:
      // Hides nest: from 0, two hides give -2 and it takes two shows to bring the pointer back,
      // while extra shows at 0 are not saved up.
      mouse.showCounter = std::min(mouse.showCounter + 1, 0);
      return;
    case 0x0002:
      --mouse.showCounter;
      return;
    case 0x0003:
      r.bx = mouse.buttons;
      r.cx = mouse.x;
      r.dx = mouse.y;
      return;
    case 0x0004:
      mouse.x = std::min(r.cx, kMouseMaxX);
      mouse.y = std::min(r.dx, kMouseMaxY);
      return;
    case 0x0005:
      return report(mouse, mouse.presses, r);
    case 0x0006:
      return report(mouse, mouse.releases, r);
    default:
      return;
  }
}

}  // namespace

void moveMouse(Mouse& mouse, uint16_t x, uint16_t y, uint16_t buttons) {
  mouse.x = std::min(x, kMouseMaxX);
  mouse.y = std::min(y, kMouseMaxY);
  // Edges are found against the previous button state, so mouse.buttons must be replaced only
  // after this loop. The position is clamped first, so the history never holds a point off the
  // screen.
  for (size_t button = 0; button < mouse.presses.size(); ++button) {
    const auto bit = static_cast<uint16_t>(1u << button);
    const bool was = (mouse.buttons & bit) != 0;
    const bool now = (buttons & bit) != 0;
    if (!was && now) record(mouse.presses[button], mouse.x, mouse.y);
    if (was && !now) record(mouse.releases[button], mouse.x, mouse.y);
  }
  mouse.buttons = buttons & (kLeftButton | kRightButton);
}

void installMouseDriver(Machine& machine, Mouse& mouse) {
  machine.setVector(
      0x33, machine.registerHandler([&mouse](Machine&, Regs& r) { mouseService(mouse, r); }));
}

}  // namespace platform
