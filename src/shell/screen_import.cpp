/*
 * Lets the user point at a number on the screen beneath the pop-up and queues it as calculator
 * keys. The face image is exchanged with the screen to uncover what lies below, and exchanged
 * again when the choice is made or cancelled. The number is read from that image, so it can be
 * read only after the second exchange has put the uncovered screen back into it.
 */
#include "shell/screen_import.h"

#include <algorithm>

#include "shell/beep.h"
#include "shell/face.h"
#include "shell/image_draw.h"
#include "shell/key_input.h"
#include "shell/mouse.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr int kLastRow = 24;
constexpr int kLastColumn = 79;

// Keys of the keyboard service (no normalisation: the import reads the BIOS directly).
constexpr KeyWord kUp = 0x4800, kUpPad = 0x4838;
// The high byte is the scan code and the low byte the character: 5032h is the same key giving the
// digit 2.
constexpr KeyWord kDown = 0x5000, kDownPad = 0x5032;
constexpr KeyWord kLeft = 0x4B00, kLeftPad = 0x4B34;
constexpr KeyWord kRight = 0x4D00, kRightPad = 0x4D36;
constexpr KeyWord kEnter = 0x1C0D, kImport = 0x4300;

bool isDigit(uint8_t ch) {
  return ch >= '0' && ch <= '9';
}
bool inNumber(uint8_t ch) {
  return isDigit(ch) || ch == '.';
}

void exchangeWholeScreen(Shell& shell) {
  // A pointer still drawn in video memory would be carried into the stored image.
  hideMousePointer(shell);
  swapScreenRect(shell, faceImage(shell.face), 0, 0, kLastRow, kLastColumn);
  showMousePointerAgain(shell);
}

void parkCursor(Shell& shell) {
  if (shell.calculator.parkCursor) shell.calculator.parkCursor(shell.calculator.context, shell);
}

// Moves the import cursor for an arrow key; false for any other key.
bool moveImportCursor(KeyInputState& keys, KeyWord key) {
  if (key == kUp || key == kUpPad)
    keys.importRow = std::max(0, keys.importRow - 1);
  else if (key == kDown || key == kDownPad)
    keys.importRow = std::min(kLastRow, keys.importRow + 1);
  else if (key == kLeft || key == kLeftPad)
    keys.importCol = std::max(0, keys.importCol - 1);
  else if (key == kRight || key == kRightPad)
    keys.importCol = std::min(kLastColumn, keys.importCol + 1);
  else
    return false;
  return true;
}

}  // namespace

bool queueScreenNumber(Shell& shell, int row, int col) {
  const ScreenImage screen = faceImage(shell.face);
  auto at = [&](int c) { return imageChar(screen, row, c); };
  int start = col;
  // The cursor may also stand just behind the number: on the blank after "-12.5" the search starts
  // at the 5, goes back to the 1 and finds the minus before it.
  if (!isDigit(at(start))) {
    if (start == 0 || !isDigit(at(start - 1))) return false;
    --start;
  }
  while (start > 0 && inNumber(at(start - 1))) --start;
  const bool negative = start > 0 && at(start - 1) == '-';

  KeyWord keys[kLastColumn + 2];
  int count = 0;
  for (int c = start; c <= kLastColumn && inNumber(at(c)); ++c)
    keys[count++] = at(c) == '.' ? shell.profile.importPointKey : at(c);
  // The sign key comes after the digits, so "-12.5" is queued as 1, 2, point, 5, sign.
  if (negative) keys[count++] = shell.profile.importChsKey;
  // All or nothing: with too little room no key is queued, so a number never arrives cut short.
  if (count > kKeyQueueSize - queuedKeyCount(shell)) return false;
  for (int i = 0; i < count; ++i) queueKey(shell, keys[i]);
  return true;
}

// The import position lives in shell.keys and outlasts the call. It moves down one row after a
// success, so repeated imports walk down a column of figures; after a failure it stays for another
// try.
bool importScreenNumber(Shell& shell) {
  KeyInputState& keys = shell.keys;
  exchangeWholeScreen(shell);
  for (;;) {
    setCursor(shell, keys.importRow, keys.importCol);
    const KeyWord key = readBiosKey(shell);
    if (moveImportCursor(keys, key)) continue;
    if (key == kEscKey) {
      exchangeWholeScreen(shell);
      parkCursor(shell);
      return false;
    }
    if (key != kEnter && key != kImport) continue;
    exchangeWholeScreen(shell);
    const bool taken = queueScreenNumber(shell, keys.importRow, keys.importCol);
    if (taken)
      keys.importRow = std::min(kLastRow, keys.importRow + 1);
    else
      beep(shell);
    parkCursor(shell);
    return taken;
  }
}

}  // namespace shell
