/*
 * Turns mouse button presses into the key reports that key input works with, through calls to the
 * mouse driver. pollMouse reads the press counts of both buttons, and a lone left press goes
 * through clickReport to keyAtCell, which finds the key under the cell. mouseClickToKey then
 * records, highlights and normalises it. The mouseEnabled flag gates polling and showing, so
 * enableMouse has to run first, while mousePointerShown tells the hide and show pair whether there
 * is a pointer to handle.
 */
#include "shell/mouse.h"

#include "shell/face.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint8_t kMouseService = 0x33;
constexpr KeyWord kEnterKey = 0x2368;
constexpr int kEnterTop = 17, kEnterBottom = 21, kEnterLeft = 41, kEnterRight = 47;

enum class Button : uint16_t { left = 0, right = 1 };

struct Press {
  int count;
  int col, row;
};

// Driver function 5: the presses of one button since the last call, and where the last was.
Press buttonPresses(Shell& shell, Button button) {
  platform::Regs regs;
  regs.ax = 0x0005;
  regs.bx = static_cast<uint16_t>(button);
  shell.machine.intr(kMouseService, regs);
  // Division drops the position within a cell: x = 328 to 335 gives column 41, the left edge of
  // the Enter box.
  return {regs.bx, regs.cx / kMouseUnitsPerCell, regs.dx / kMouseUnitsPerCell};
}

void callDriver(Shell& shell, uint16_t function) {
  platform::Regs regs;
  regs.ax = function;
  shell.machine.intr(kMouseService, regs);
}

MouseReport clickReport(Shell& shell, int col, int row) {
  // Prefix boxes are sorted out before mouseClickToKey, so they are not highlighted, normalised or
  // stored as lastKey.
  const KeyWord hit = keyAtCell(shell, col, row);
  if (hit == kUpperPrefixKey) return {MouseReport::Kind::upperPrefix, 0};
  if (hit == kLowerPrefixKey) return {MouseReport::Kind::lowerPrefix, 0};
  const KeyWord key = mouseClickToKey(shell, col, row);
  if (key == 0) return {};
  return {MouseReport::Kind::key, key};
}

}  // namespace

bool mousePresent(Shell& shell) {
  platform::Regs regs;
  regs.ax = 0x0000;
  shell.machine.intr(kMouseService, regs);
  return regs.ax != 0;
}

void enableMouse(Shell& shell) {
  shell.keys.mouseEnabled = mousePresent(shell);
}

void setMousePointer(Shell& shell, int col, int row) {
  platform::Regs regs;
  regs.ax = 0x0004;
  regs.cx = static_cast<uint16_t>(kMouseUnitsPerCell * col);
  regs.dx = static_cast<uint16_t>(kMouseUnitsPerCell * row);
  shell.machine.intr(kMouseService, regs);
}

KeyWord keyAtCell(const Shell& shell, int col, int row) {
  // Enter spans five rows, while the table search below matches a record on a single row.
  if (row >= kEnterTop && row <= kEnterBottom && col >= kEnterLeft && col <= kEnterRight)
    return kEnterKey;
  for (const KeyRecord* record = shell.calculator.keyTable; record->key != 0; ++record) {
    const int c = labelScreenColumn(record->boxColumn);
    // The hit area is seven cells wide: with c = 10, columns 9 to 15 match.
    if (labelScreenRow(record->labelRow) == row && col >= c - 1 && col <= c + 5) return record->key;
  }
  return 0;
}

KeyWord mouseClickToKey(Shell& shell, int col, int row) {
  const KeyWord key = keyAtCell(shell, col, row);
  if (key == 0) return 0;
  KeyInputState& keys = shell.keys;
  // lastKey keeps the key as found in the table, before normalizeKey may change it.
  keys.lastKey = key;
  highlightKey(shell, shell.face.currentKey, key);
  const CalculatorHooks& calculator = shell.calculator;
  return calculator.normalizeKey ? calculator.normalizeKey(calculator.context, shell, key) : key;
}

MouseReport pollMouse(Shell& shell) {
  if (!shell.keys.mouseEnabled) return {};
  const Press left = buttonPresses(shell, Button::left);
  const Press right = buttonPresses(shell, Button::right);
  // Reading both buttons' counts has also discarded the presses that came with a click.
  if (left.count + right.count == 0) return {};
  // Tested after the counts are read, so a click made over a window is used up and cannot act once
  // the window closes.
  if (shell.windows.helpShown || shell.windows.tapeShown) return {};
  if (left.count > 0 && right.count > 0) return {MouseReport::Kind::lowerPrefix, 0};
  if (right.count > 0) return {MouseReport::Kind::upperPrefix, 0};
  return clickReport(shell, left.col, left.row);
}

void showMousePointer(Shell& shell) {
  KeyInputState& keys = shell.keys;
  if (!keys.mouseEnabled || keys.mousePointerShown) return;
  callDriver(shell, 0x0001);
  keys.mousePointerShown = true;
}

void removeMousePointer(Shell& shell) {
  KeyInputState& keys = shell.keys;
  if (!keys.mousePointerShown) return;
  callDriver(shell, 0x0002);
  keys.mousePointerShown = false;
}

void hideMousePointer(Shell& shell) {
  // The flag stays set here, which is how showMousePointerAgain knows to undo this. The driver
  // counts hides, so each one needs its matching show.
  if (shell.keys.mousePointerShown) callDriver(shell, 0x0002);
}

void showMousePointerAgain(Shell& shell) {
  if (shell.keys.mousePointerShown) callDriver(shell, 0x0001);
}

}  // namespace shell
