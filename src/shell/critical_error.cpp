/*
 * Stands in for INT 24h while the shell does DOS work. Installing saves the old vector and points
 * it at a handler that swaps a prepared box onto the screen, waits for a key, swaps the screen
 * back and answers DOS in AL. The routine that made the DOS call learns of an abort through
 * errorFlag in shell.files, which installing clears. There is one slot for the saved vector, so
 * each install needs its restore before the next install.
 */
#include "shell/critical_error.h"

#include <cstring>
#include <string>

#include "shell/beep.h"
#include "shell/dos_io.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace shell {
namespace {

using platform::Regs;

constexpr uint8_t kBoxAttribute = 0x70;
constexpr int kHeadingRow = 9, kHeadingColumn = 27;
constexpr int kMessageRow = 10, kMessageColumn = 28;
constexpr int kQuestionRow = 12, kQuestionColumn = 27;
// Columns of the "R" and the "A" in kQuestion, which starts at column 27: 27 + 4 = 31 and 27 + 13
// = 40. They move with the text.
constexpr int kRetryColumn = 31, kAbortColumn = 40;
constexpr int kDriveLetterIndex = 14;  // the "a" of the disk heading

// CP437 double-line border.
constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;

// A message from column 28 ends at column 50, clear of the right border at column 54.
constexpr int kMessageLength = 23;
constexpr int kDiskError = 3;
constexpr int kPrinterOffline = 13;
constexpr int kOutOfPaper = 9;
constexpr uint8_t kNotADisk = 0x80;

constexpr const char* kMessages[] = {
    "Disk is write protected",  // 0
    "No such drive on system",  // 1
    "No disk or unformatted ",  // 2
    "Disk error or bad disk ",  // 3
    "Disk error or bad disk ",  // 4
    "Disk error or bad disk ",  // 5
    "Disk error or bad disk ",  // 6
    "Disk error or bad disk ",  // 7
    "Disk error or bad disk ",  // 8
    "Printer out of paper   ",  // 9
    "Disk error or bad disk ",  // 10
    "Disk error or bad disk ",  // 11
    "Disk error or bad disk ",  // 12
    "Printer offline        ",  // 13: any other failure that is not on a disk
};
constexpr int kMessageCount = sizeof kMessages / sizeof kMessages[0];

constexpr const char* kDiskHeading = "Disk error on a:";
constexpr const char* kPrinterHeading = "Printer error:";
constexpr const char* kQuestion = "    Retry or Abort ?   ";

constexpr bool allMessagesHaveTheirLength() {
  for (const char* m : kMessages)
    if (std::char_traits<char>::length(m) != kMessageLength) return false;
  return std::char_traits<char>::length(kQuestion) == kMessageLength;
}
static_assert(allMessagesHaveTheirLength(), "the box texts are 23 characters each");

enum class Choice { retry, abort };

// The border, with the four inner rows blank; attribute 70h throughout.
void prepareBox(uint8_t* box) {
  constexpr int cells = kBoxRows * kBoxColumns;
  for (int row = 0; row < kBoxRows; ++row) {
    for (int col = 0; col < kBoxColumns; ++col) {
      const bool top = row == 0, bottom = row == kBoxRows - 1;
      const bool left = col == 0, right = col == kBoxColumns - 1;
      uint8_t ch = ' ';
      // Later assignments win, so the corners must come after the edges.
      if (top || bottom) ch = kHorizontal;
      if (left || right) ch = kVertical;
      if (top && left) ch = kTopLeft;
      if (top && right) ch = kTopRight;
      if (bottom && left) ch = kBottomLeft;
      if (bottom && right) ch = kBottomRight;
      // All characters come first, then all attributes: with 6 rows of 30, the cell at row 1,
      // column 2 has its character at 32 and its attribute at 212.
      box[row * kBoxColumns + col] = ch;
      box[cells + row * kBoxColumns + col] = kBoxAttribute;
    }
  }
}

// The first call leaves the covered screen cells in files.box and the second puts them back, so
// the buffer must not be rebuilt between the two.
void swapBox(Shell& shell) {
  swapScreenRect(shell, {shell.files.box, kBoxRows, kBoxColumns}, kBoxTop, kBoxLeft,
                 kBoxTop + kBoxRows - 1, kBoxLeft + kBoxColumns - 1);
}

// Heading and message for the failure DOS described in AH, AL and DI.
void showFailure(Shell& shell, const Regs& r) {
  int code = r.di & 0xFF;
  // Out of paper counts as a printer failure whatever AH says. Any other failure with AH bit 7 set
  // becomes 13, and a disk code beyond the table becomes 3: code 2 with AH 80h shows "Printer
  // offline", code 20 with AH 0 shows "Disk error or bad disk".
  const bool printer = code == kOutOfPaper || (r.ah() & kNotADisk) != 0;
  if (printer && code != kOutOfPaper) code = kPrinterOffline;
  if (code >= kMessageCount) code = kDiskError;
  if (printer) {
    putText(shell, kPrinterHeading, kHeadingRow, kHeadingColumn, kBoxAttribute);
  } else {
    char heading[32];
    std::strcpy(heading, kDiskHeading);
    // The remainder keeps the letter within A to Z: drive 2 gives "C".
    heading[kDriveLetterIndex] = static_cast<char>('A' + r.al() % 26);
    putText(shell, heading, kHeadingRow, kHeadingColumn, kBoxAttribute);
  }
  putText(shell, kMessages[code], kMessageRow, kMessageColumn, kBoxAttribute);
  putText(shell, kQuestion, kQuestionRow, kQuestionColumn, kBoxAttribute);
}

void invertChoices(Shell& shell) {
  invertCells(shell, kQuestionRow, kRetryColumn, 1);
  invertCells(shell, kQuestionRow, kAbortColumn, 1);
}

Choice askRetryOrAbort(Shell& shell) {
  for (;;) {
    Regs key;
    // Function 0 waits for a key. One without a character returns 0 in AL and so beeps.
    key.ax = 0x0000;
    shell.machine.intr(0x16, key);
    switch (key.al()) {
      case 'R':
      case 'r':
        return Choice::retry;
      case 'A':
      case 'a':
        return Choice::abort;
    }
    beep(shell);
  }
}

Regs dosCall(Shell& shell, uint16_t ax, Regs r = {}) {
  r.ax = ax;
  shell.machine.intr(0x21, r);
  return r;
}

void registerHandlers(Shell& shell) {
  DosFiles& files = shell.files;
  // A nonzero segment means both handlers exist, so they are registered once per shell. The first
  // keeps the shell's address, so the shell must not move afterwards.
  if (files.criticalErrorHandler.segment != 0) return;
  Shell* s = &shell;
  files.criticalErrorHandler = shell.machine.registerHandler(
      [s](platform::Machine&, Regs& r) { criticalErrorHandler(*s, r); });
  files.quietCtrlC = shell.machine.registerHandler([](platform::Machine&, Regs&) {});
}

}  // namespace

void installCriticalErrorHandler(Shell& shell) {
  registerHandlers(shell);
  DosFiles& files = shell.files;
  // The vector is read before it is replaced, or the shell's own handler would be saved. DOS
  // returns a vector in ES:BX but takes one in DS:DX.
  const Regs saved = dosCall(shell, 0x3524);
  files.savedCriticalError = {saved.es, saved.bx};
  Regs set;
  set.ds = files.criticalErrorHandler.segment;
  set.dx = files.criticalErrorHandler.offset;
  dosCall(shell, 0x2524, set);
  files.errorFlag = false;
}

// Leaves errorFlag alone, so an abort can still be seen after the vector is back.
void restoreCriticalErrorHandler(Shell& shell) {
  Regs set;
  set.ds = shell.files.savedCriticalError.segment;
  set.dx = shell.files.savedCriticalError.offset;
  dosCall(shell, 0x2524, set);
}

void criticalErrorHandler(Shell& shell, Regs& regs) {
  DosFiles& files = shell.files;
  if (files.errorFlag) {
    regs.setAl(0);
    return;
  }
  prepareBox(files.box);
  swapBox(shell);
  showFailure(shell, regs);
  invertChoices(shell);
  const Choice choice = askRetryOrAbort(shell);
  invertChoices(shell);
  swapBox(shell);
  if (choice == Choice::retry) {
    regs.setAl(1);
    return;
  }
  // After an ignore DOS carries on as if the transfer had worked, so this flag is the trace of the
  // failure that callers check.
  files.errorFlag = true;
  regs.setAl(0);
}

}  // namespace shell
