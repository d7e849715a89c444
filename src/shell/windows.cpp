/*
 * Shows and removes the windows over the Face by swapping each window's image with the screen
 * cells it covers. The same exchange works in both directions, so the shown flags and topWindow in
 * WindowState are what tell a window from the background saved in its buffer. Removal has to run
 * from the top window down, which closeTopWindow and tapeOnTop decide. drawHelpWindow builds the
 * help image, and setSwitchIndicator patches it later by lifting the windows off and putting them
 * back.
 */
#include "shell/windows.h"

#include <cassert>
#include <cstring>

#include "shell/face.h"
#include "shell/image_draw.h"
#include "shell/mouse.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint8_t kBorderAttr = 0x06;
constexpr uint8_t kTextAttr = 0x07;
constexpr uint8_t kActiveAttr = 0x70;
constexpr uint8_t kMonoAttr = 0x07;

// With the help window at rows 4 to 24 and columns 53 to 79 this gives 21 rows, 27 columns, 25
// inner columns and 19 as the last inner row.
constexpr int kHelpRows = kHelpWindowPlace.rows();
constexpr int kHelpColumns = kHelpWindowPlace.columns();
constexpr int kHelpInnerWidth = kHelpColumns - 2;
constexpr int kHelpLastInnerRow = kHelpRows - 2;
constexpr int kHelpTextColumn = 2;

constexpr int kOnColumn = 18;
constexpr int kOnCells = 2;
constexpr int kOffColumn = 21;
constexpr int kOffCells = 3;

constexpr const char* kNumbersText[] = {"NUMBERS  may be entered", "from the numeric keypad"};
constexpr const char* kHelpText[] = {"FUNCTION  keys are map-", "ped to the PC keyboard.",
                                     "Keyboard  mapping  keys", "are  shown  to the left",
                                     "of  each  function box.", "PREFIX  keys allow  use",
                                     "of the upper and  lower", "functions in a function",
                                     "box. Use the Left Shift", "and Right Shift keys."};

void exchange(Shell& shell, ScreenImage image, WindowPlace place) {
  assert(image.data && image.rows == place.rows() && image.columns == place.columns() &&
         "window image fits its place");
  // The pointer is hidden during the swap so that its mark is not carried into the window's buffer
  // and put back later as part of the picture.
  hideMousePointer(shell);
  swapScreenRect(shell, image, place.top, place.left, place.bottom, place.right);
  showMousePointerAgain(shell);
}

// Centres within the 25 inner columns, an odd blank going to the right: the 17 characters of the
// exit line start at column 5. A text longer than 25 would run into the border.
void putCentredText(ScreenImage image, const char* text, int row) {
  const int length = static_cast<int>(std::strlen(text));
  putImageText(image, text, row, 1 + (kHelpInnerWidth - length) / 2, 0);
}

void drawSeparator(ScreenImage image, int row) {
  fillImage(image, row, 0, row, kHelpColumns - 1, cp437::kDoubleHorizontal, kBorderAttr);
  // The tees go in after the line, which was filled across both border columns.
  imageChar(image, row, 0) = cp437::kDoubleTeeRight;
  imageChar(image, row, kHelpColumns - 1) = cp437::kDoubleTeeLeft;
}

int indicatorRow(const Shell& shell, SwitchIndicator which) {
  switch (which) {
    case SwitchIndicator::printer:
      return shell.profile.printerIndicatorRow;
    case SwitchIndicator::tapeFile:
      return shell.profile.tapeFileIndicatorRow;
  }
  return shell.profile.printerIndicatorRow;
}

// Changes attributes alone, so exactly one of ON and OFF is highlighted and the words stay as
// drawIndicatorRow wrote them.
void paintIndicator(ScreenImage image, int row, bool on) {
  setImageAttrs(image, row, kOnColumn, kOnCells, on ? kActiveAttr : kTextAttr);
  setImageAttrs(image, row, kOffColumn, kOffCells, on ? kTextAttr : kActiveAttr);
}

void drawIndicatorRow(ScreenImage image, int row, const char* name) {
  putImageText(image, name, row, kHelpTextColumn, 0);
  putImageText(image, "ON", row, kOnColumn, 0);
  putImageText(image, "OFF", row, kOffColumn, 0);
  paintIndicator(image, row, false);
}

// topWindow counts just when both windows are shown. After help is taken off a tape window it
// still says 'H', but helpShown is false and the tape is rightly on top.
bool tapeOnTop(const WindowState& windows) {
  return windows.tapeShown && (!windows.helpShown || windows.topWindow == 'T');
}

void removeHelp(Shell& shell) {
  exchange(shell, helpImage(shell.windows), kHelpWindowPlace);
  shell.windows.helpShown = false;
}

void removeTape(Shell& shell) {
  exchange(shell, shell.windows.tapeImage, tapeWindowPlace(shell));
  shell.windows.tapeShown = false;
}

void replaceAttr(ScreenImage image, uint8_t from, uint8_t to) {
  // An image that was never registered has no data and is skipped.
  if (!image.data) return;
  // The attribute plane follows the character plane, so for the 21 by 27 help image it starts at
  // byte 567.
  uint8_t* attrs = image.data + image.rows * image.columns;
  for (int i = 0; i < image.rows * image.columns; ++i)
    if (attrs[i] == from) attrs[i] = to;
}

}  // namespace

WindowPlace tapeWindowPlace(const Shell& shell) {
  return {0, shell.profile.tapeLeftColumn, 24, 79};
}

// The help text runs around the two indicator rows: the numbers lines above them, the
// function and prefix lines below, then a separator when a row is left for it and the exit
// line on the last inner row.
void drawHelpWindow(Shell& shell) {
  const ScreenImage image = helpImage(shell.windows);
  const int printerRow = shell.profile.printerIndicatorRow;
  const int tapeFileRow = shell.profile.tapeFileIndicatorRow;
  // The numbers lines take rows 4 and 5, so row 6 is the first one free for an indicator.
  assert(printerRow >= 6 && tapeFileRow == printerRow + 1 && "indicators follow the numbers");
  fillImage(image, 0, 0, kHelpRows - 1, kHelpColumns - 1, ' ', kTextAttr);
  drawImageBox(image, 0, 0, kHelpRows - 1, kHelpColumns - 1, BoxLine::doubled, kBorderAttr);
  putCentredText(image, shell.profile.helpTitle, 1);
  putCentredText(image, "Version 3.00", 2);
  drawSeparator(image, 3);
  putImageText(image, kNumbersText[0], 4, kHelpTextColumn, 0);
  putImageText(image, kNumbersText[1], 5, kHelpTextColumn, 0);
  drawIndicatorRow(image, printerRow, "Printer");
  drawIndicatorRow(image, tapeFileRow, "Tape file");
  int row = tapeFileRow + 1;
  for (const char* line : kHelpText) putImageText(image, line, row++, kHelpTextColumn, 0);
  assert(row <= kHelpLastInnerRow && "help text fits the window");
  // With the printer row at 6 the ten text lines fill rows 8 to 17 and the separator goes on row
  // 18. At 7 they reach row 18 and there is no separator; at 8 the assert above fails.
  if (row < kHelpLastInnerRow) drawSeparator(image, kHelpLastInnerRow - 1);
  putCentredText(image, "Press Esc to Exit", kHelpLastInnerRow);
}

void toggleHelp(Shell& shell) {
  WindowState& windows = shell.windows;
  if (!windows.helpShown) {
    clearPrefix(shell);
    exchange(shell, helpImage(windows), kHelpWindowPlace);
    windows.helpShown = true;
    // While help lies under the tape window, neither branch applies and the key just resets the
    // prefix; taking help off there would put back the wrong cells.
    windows.topWindow = 'H';
  } else if (!tapeOnTop(windows)) {
    closeTopWindow(shell);
  }
  shell.face.prefix = PrefixState::none;
}

// Takes off one window per call. The help branch is reached when the tape is not shown or lies
// below help, so help is never pulled from under the tape.
bool closeTopWindow(Shell& shell) {
  WindowState& windows = shell.windows;
  if (windows.commentsShown) {
    removeCommentsBox(shell);
    return true;
  }
  if (tapeOnTop(windows)) {
    removeTape(shell);
    return true;
  }
  if (windows.helpShown) {
    removeHelp(shell);
    return true;
  }
  return false;
}

void showTapeWindow(Shell& shell) {
  WindowState& windows = shell.windows;
  // A second exchange would take the window off again while tapeShown still said it was on screen.
  if (windows.tapeShown) return;
  clearPrefix(shell);
  exchange(shell, windows.tapeImage, tapeWindowPlace(shell));
  windows.tapeShown = true;
  windows.topWindow = 'T';
  shell.face.prefix = PrefixState::none;
}

bool removeTapeWindow(Shell& shell) {
  if (!tapeOnTop(shell.windows)) return false;
  removeTape(shell);
  return true;
}

void setSwitchIndicator(Shell& shell, SwitchIndicator which, bool on) {
  WindowState& windows = shell.windows;
  // If the tape lies under help it can stay where it is, since lifting help alone is enough to
  // reach the help image.
  const bool tapeTakenOff = windows.helpShown && tapeOnTop(windows);
  const bool helpTakenOff = windows.helpShown;
  if (tapeTakenOff) exchange(shell, windows.tapeImage, tapeWindowPlace(shell));
  if (helpTakenOff) exchange(shell, helpImage(windows), kHelpWindowPlace);
  // The help buffer must hold the window itself here; while help is shown it holds the covered
  // cells, and the patch would land in those.
  paintIndicator(helpImage(windows), indicatorRow(shell, which), on);
  // Back in reverse order, help before tape. The flags and topWindow stay unchanged throughout
  // because the stacking ends as it began.
  if (helpTakenOff) exchange(shell, helpImage(windows), kHelpWindowPlace);
  if (tapeTakenOff) exchange(shell, windows.tapeImage, tapeWindowPlace(shell));
}

void showCommentsBox(Shell& shell, ScreenImage image) {
  assert(!shell.windows.commentsShown && "one comments box at a time");
  // Kept for removeCommentsBox, which swaps through the same buffer, so the caller's buffer must
  // stay alive and unchanged until then.
  shell.windows.commentsImage = image;
  exchange(shell, image, kCommentsBoxPlace);
  shell.windows.commentsShown = true;
}

void removeCommentsBox(Shell& shell) {
  if (!shell.windows.commentsShown) return;
  exchange(shell, shell.windows.commentsImage, kCommentsBoxPlace);
  shell.windows.commentsShown = false;
}

// No flag records a modal box, so the owner must pair this with removeModalBox, passing the same
// image and place.
void showModalBox(Shell& shell, ScreenImage image, WindowPlace place) {
  exchange(shell, image, place);
}

void removeModalBox(Shell& shell, ScreenImage image, WindowPlace place) {
  exchange(shell, image, place);
}

void adaptImagesToMono(Shell& shell) {
  WindowState& windows = shell.windows;
  // video.mode must already be set by enterPopupScreen, which also reports 7 for mode 6 on a
  // monochrome display.
  if (shell.video.mode != 7 && !windows.monoOption) return;
  const ScreenImage face = faceImage(shell.face);
  replaceAttr(face, 0x03, kMonoAttr);
  replaceAttr(face, 0x06, kMonoAttr);
  const Profile& profile = shell.profile;
  // The buffers are changed, not the screen, so this belongs at a time when the windows are not
  // shown; otherwise the saved background would be recoloured.
  replaceAttr(helpImage(windows), profile.monoWindowFrom, profile.monoWindowTo);
  if (profile.monoAdaptsTape)
    replaceAttr(windows.tapeImage, profile.monoWindowFrom, profile.monoWindowTo);
  replaceAttr(windows.calculatorImage, profile.monoWindowFrom, profile.monoWindowTo);
}

}  // namespace shell
