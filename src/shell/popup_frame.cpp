/*
 * Brackets a pop-up session: entry claims the screen, swaps the Face in and puts the pointer up,
 * and exit undoes this, starting with the pointer. Both share one whole-screen swap, so entry and
 * exit must alternate.
 */
#include "shell/popup_frame.h"

#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/mouse.h"
#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/video_modes.h"
#include "shell/windows.h"

namespace shell {
namespace {

constexpr int kDisplayRow = 6;

void exchangeWholeScreen(Shell& shell) {
  swapScreenRect(shell, faceImage(shell.face), 0, 0, kScreenRows - 1, kScreenColumns - 1);
}

// The import starts where the application's cursor stands (row low byte, column high byte).
void setImportCursor(Shell& shell) {
  // Uses the saved cursor because entry has already moved the real one; 2805h gives row 5, column
  // 40, and values off the screen are clamped to its edge.
  const uint16_t cursor = shell.video.savedCursor;
  const int row = cursor & 0xFF;
  const int col = cursor >> 8;
  shell.keys.importRow = row < kScreenRows ? row : kScreenRows - 1;
  shell.keys.importCol = col < kScreenColumns ? col : kScreenColumns - 1;
}

}  // namespace

bool enterPopupFrame(Shell& shell) {
  if (enterPopupScreen(shell) == 0) return false;
  if (shell.frame.openTapeFileIfOn) shell.frame.openTapeFileIfOn(shell);
  adaptImagesToMono(shell);
  setCursor(shell, kDisplayRow, shell.profile.cursorColumn);
  forceNumLock(shell);
  setCursor(shell, kDisplayRow, shell.profile.cursorColumn);
  exchangeWholeScreen(shell);
  setImportCursor(shell);
  // Comes after the swap, so the pointer is not up while the screen cells change.
  showMousePointer(shell);
  return true;
}

void exitPopupFrame(Shell& shell) {
  removeMousePointer(shell);
  exchangeWholeScreen(shell);
  restoreNumLock(shell);
  if (shell.frame.closeTapeFileIfOpen) shell.frame.closeTapeFileIfOpen(shell);
  leavePopupScreen(shell);
}

void exportExitPopupFrame(Shell& shell) {
  // The application's screen has to be back before the text is fed to it.
  exitPopupFrame(shell);
  startExport(shell, shell.display.exportText);
}

void startExport(Shell& shell, const char* text) {
  if (shell.frame.feedKeys) shell.frame.feedKeys(shell, text);
}

}  // namespace shell
