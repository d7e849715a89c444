/*
 * Shows a modal window with the 256 character codes in decimal, in hex and as characters, paged
 * from the keyboard. The fixed parts, such as frame, heading and key hint, are drawn once into an
 * image at installation, which must come before the first showAsciiTable. While the window is
 * open, a loop writes the codes of the current page over it, then waits for a key that changes the
 * page or closes the window. The first code on the page is the loop's only state.
 */
#include "programmer/ascii_table.h"

#include <array>
#include <cassert>

#include "shell/image_draw.h"
#include "shell/key_input.h"
#include "shell/screen.h"
#include "shell/windows.h"

namespace programmer {
namespace {

constexpr uint8_t kFrameAttr = 0x03;
constexpr uint8_t kTextAttr = 0x07;
constexpr int kRows = kAsciiWindowPlace.rows();
constexpr int kColumns = kAsciiWindowPlace.columns();
constexpr int kHeadingRow = 1;
constexpr int kTopDividerRow = 2;
constexpr int kFirstTableRow = 3;  // screen rows, as the window starts at row 0
constexpr int kTableRows = 19;
constexpr int kBottomDividerRow = 22;
constexpr int kPressRow = 23;
// Screen columns, unlike the image columns used for the heading. The blocks lie 13 columns apart,
// the same distance as between the two "Dec" in kHeading, so moving one means moving the other.
constexpr int kLeftBlockColumn = 56;
constexpr int kRightBlockColumn = 69;
constexpr int kHexOffset = 4;
constexpr int kCharOffset = 8;
constexpr int kCodeCount = 256;

constexpr char kHeading[] = "Dec Hex Chr  Dec Hex Chr";
constexpr char kPressText[] = " Press PgUp,PgDn or Esc ";
// Covers a whole entry: three decimal digits, a blank, two hex digits, two blanks and the
// character. Without it, entries of the previous page would remain after the last code.
constexpr char kBlankCode[] = "         ";  // a code above 255: nine blanks

// The scan codes of the keys the window answers; these keys carry no character (or E0h, the
// mark of the grey keys of an enhanced keyboard).
constexpr uint8_t kEscScan = 0x01;
constexpr uint8_t kHomeScan = 0x47;
constexpr uint8_t kPgUpScan = 0x49;
constexpr uint8_t kEndScan = 0x4F;
constexpr uint8_t kPgDnScan = 0x51;

struct HexText {
  char text[3];
};

// Splits each code into its two hex digits at compile time: 171 is ABh and gives "ab".
constexpr std::array<HexText, kCodeCount> makeHexTexts() {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<HexText, kCodeCount> table{};
  for (int i = 0; i < kCodeCount; ++i) table[i] = {{kDigits[i >> 4], kDigits[i & 15], '\0'}};
  return table;
}

constexpr std::array<HexText, kCodeCount> kHexTexts = makeHexTexts();

shell::ScreenImage windowImage(shell::Shell& shell) {
  return shell.windows.calculatorImage;
}

// Must run after the box is drawn, as the tees replace the frame's side characters in this row.
void drawDivider(shell::ScreenImage image, int row) {
  shell::fillImage(image, row, 0, row, kColumns - 1, shell::cp437::kDoubleHorizontal, kFrameAttr);
  shell::imageChar(image, row, 0) = shell::cp437::kDoubleTeeRight;
  shell::imageChar(image, row, kColumns - 1) = shell::cp437::kDoubleTeeLeft;
}

void drawWindowImage(shell::ScreenImage image) {
  shell::fillImage(image, 0, 0, kRows - 1, kColumns - 1, ' ', kTextAttr);
  shell::drawImageBox(image, 0, 0, kRows - 1, kColumns - 1, shell::BoxLine::doubled, kFrameAttr);
  shell::putImageText(image, kHeading, kHeadingRow, 1, 0);
  drawDivider(image, kTopDividerRow);
  drawDivider(image, kBottomDividerRow);
  shell::setImageAttrs(image, kPressRow, 0, kColumns, kFrameAttr);
  shell::putImageText(image, kPressText, kPressRow, 1, 0);
}

// Decimal is padded to three digits, so code 7 shows as 007 and overwrites every digit of a longer
// number left by the previous page.
void drawCode(shell::Shell& shell, int code, int row, int column) {
  if (code >= kCodeCount) return shell::putText(shell, kBlankCode, row, column, 0);
  const char decimal[] = {static_cast<char>('0' + code / 100),
                          static_cast<char>('0' + code / 10 % 10),
                          static_cast<char>('0' + code % 10), '\0'};
  shell::putText(shell, decimal, row, column, 0);
  shell::putText(shell, kHexTexts[code].text, row, column + kHexOffset, 0);
  // putChar takes no position, so the cursor has to be moved first; showAsciiTable parks it again
  // after each page.
  shell::setCursor(shell, row, column + kCharOffset);
  shell::putChar(shell, static_cast<char>(code));
}

// Codes run down the left block and go on in the right one: the first row holds start and start +
// 19. The table fills rows 3 to 21, just above the divider in row 22.
void drawPage(shell::Shell& shell, int start) {
  for (int i = 0; i < kTableRows; ++i) {
    drawCode(shell, start + i, kFirstTableRow + i, kLeftBlockColumn);
    drawCode(shell, start + kTableRows + i, kFirstTableRow + i, kRightBlockColumn);
  }
}

// The hook is optional; without one the cursor stays where drawing left it.
void parkCalculatorCursor(shell::Shell& shell) {
  const shell::CalculatorHooks& hooks = shell.calculator;
  if (hooks.parkCursor != nullptr) hooks.parkCursor(hooks.context, shell);
}

enum class PageKey { none, esc, next, previous, first, last };

PageKey pageKeyOf(shell::KeyWord key) {
  const int scan = key >> 8, character = key & 0xFF;
  // Tested before the character check, because Esc carries a character of its own (1Bh) and would
  // be rejected there.
  if (scan == kEscScan) return PageKey::esc;
  // Keeps keypad digits from turning pages: with Num Lock on, keypad 3 has PgDn's scan code 51h
  // but carries the character '3'.
  if (character != 0 && character != 0xE0) return PageKey::none;
  switch (scan) {
    case kPgDnScan:
      return PageKey::next;
    case kPgUpScan:
      return PageKey::previous;
    case kHomeScan:
      return PageKey::first;
    case kEndScan:
      return PageKey::last;
  }
  return PageKey::none;
}

// The page start after a page key; -1 for Esc. Keys of no meaning keep the page.
int turnPage(PageKey key, int start) {
  switch (key) {
    case PageKey::esc:
      return -1;
    case PageKey::next:
      // Wrapping depends on meeting the last start exactly, so kAsciiLastPageStart must be a
      // multiple of kAsciiCodesPerPage.
      return start == kAsciiLastPageStart ? 0 : start + kAsciiCodesPerPage;
    case PageKey::previous:
      return start == 0 ? kAsciiLastPageStart : start - kAsciiCodesPerPage;
    case PageKey::first:
      return 0;
    case PageKey::last:
      return kAsciiLastPageStart;
    case PageKey::none:
      return start;
  }
  return start;
}

}  // namespace

// The shell keeps an image that refers to the window's buffer, so the window must live as long as
// the shell may show it.
void installAsciiTable(shell::Shell& shell, AsciiTableWindow& window) {
  const shell::ScreenImage image{window.image, kRows, kColumns};
  drawWindowImage(image);
  shell.windows.calculatorImage = image;
}

void showAsciiTable(shell::Shell& shell) {
  const shell::ScreenImage image = windowImage(shell);
  assert(image.data != nullptr && "installAsciiTable ran at start-up");
  shell::showModalBox(shell, image, kAsciiWindowPlace);
  int start = 0;
  for (;;) {
    drawPage(shell, start);
    parkCalculatorCursor(shell);
    // Keys that leave the start unchanged, such as Home on the first page, are read and dropped
    // without redrawing. Esc gives -1, which no page start equals, so it always ends the wait.
    int next = start;
    while (next == start) next = turnPage(pageKeyOf(shell::readBiosKey(shell)), start);
    if (next < 0) break;
    start = next;
  }
  shell::removeModalBox(shell, image, kAsciiWindowPlace);
  parkCalculatorCursor(shell);
}

}  // namespace programmer
