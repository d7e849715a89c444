/*
 * Keeps the calculation record in the tape window's image and sends its lines to the printer, the
 * tape file and a listener. A record line starts by scrolling the image up one row; its characters
 * are then put into the bottom row and passed to tapeChar, which serves the outputs that are on.
 * Window and outputs advance separately: scrollTape moves the one, sendLineEnd the others.
 * tapeFileOn is the user's switch and tapeFileOpen tells whether the file is open, so the file can
 * be on but closed. installTape ties all this to the function keys and the shell's hooks.
 */
#include "shell/tape.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/beep.h"
#include "shell/dos_io.h"
#include "shell/image_draw.h"
#include "shell/key_input.h"
#include "shell/mouse.h"
#include "shell/shell.h"
#include "shell/windows.h"

namespace shell {
namespace {

constexpr uint8_t kBorderAttribute = 0x03;
constexpr uint8_t kTextAttribute = 0x07;
constexpr int kSeparatorRow = 22;
constexpr int kRemoveLineRow = 23;
constexpr char kRemoveText[] = "Press F2 to Remove Tape";

constexpr int kStampInputRow = 3;
constexpr int kStampInputColumn = 13;
constexpr int kStampEndColumn = 22;  // a stamp of up to 21 characters ends in column 21
constexpr int kDateColumn = 5;
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kBackspace = 0x08;

ScreenImage stampBoxImage(Shell& shell) {
  return {shell.tape.stampBox, kStampBoxPlace.rows(), kStampBoxPlace.columns()};
}

uint8_t& recordCell(Shell& shell, int column) {
  return imageChar(tapeImage(shell), kTapeRecordRow, column);
}

void drawTapeWindow(Shell& shell) {
  const ScreenImage image = tapeImage(shell);
  const int last = image.columns - 1;
  fillImage(image, 0, 0, kTapeRows - 1, last, ' ', kTextAttribute);
  drawImageBox(image, 0, 0, kTapeRows - 1, last, BoxLine::doubled, kBorderAttribute);
  fillImage(image, kSeparatorRow, 0, kSeparatorRow, last, cp437::kDoubleHorizontal,
            kBorderAttribute);
  // The separator's fill ran over both sides of the border, so the tees that join them are put in
  // afterwards.
  imageChar(image, kSeparatorRow, 0) = cp437::kDoubleTeeRight;
  imageChar(image, kSeparatorRow, last) = cp437::kDoubleTeeLeft;
  setImageAttrs(image, kRemoveLineRow, 0, image.columns, kBorderAttribute);
  const int inner = image.columns - 2;
  // Centres the 23 characters between the borders: a window of 40 columns has 38 inside, (38 - 23)
  // / 2 is 7, and the text starts in column 8.
  const int first = 1 + (inner - static_cast<int>(std::strlen(kRemoveText))) / 2;
  putImageText(image, kRemoveText, kRemoveLineRow, first, 0);
}

void putCentredTitle(ScreenImage image, const char* title, int row) {
  if (title == nullptr) return;
  const int length = static_cast<int>(std::strlen(title));
  putImageText(image, title, row, (image.columns - length) / 2, 0);
}

// One cell of the newest line, inside the columns the record may use.
void putRecordChar(Shell& shell, int column, uint8_t ch) {
  // Text that runs past the record's columns is cut here, which keeps the border intact;
  // recordChar still sends such a character to the outputs.
  if (column < 1 || column > shell.profile.tape.lastColumn) return;
  recordCell(shell, column) = ch;
}

// Writes ch into the newest line and sends it to the outputs.
void recordChar(Shell& shell, int column, uint8_t ch) {
  putRecordChar(shell, column, ch);
  tapeChar(shell, ch);
}

void recordText(Shell& shell, int column, const char* text) {
  for (; *text != '\0'; ++text, ++column) recordChar(shell, column, static_cast<uint8_t>(*text));
}

void recordDots(Shell& shell, int first, int last) {
  for (int column = first; column <= last; ++column) recordChar(shell, column, kDotLeader);
}

// The window's row is already blank after scrollTape, so only the outputs need these. A count of
// zero or less sends nothing, which resultLine relies on when k is below 3.
void sendBlanks(Shell& shell, int count) {
  for (int i = 0; i < count; ++i) tapeChar(shell, ' ');
}

void sendLineEnd(Shell& shell) {
  tapeChar(shell, '\r');
  tapeChar(shell, '\n');
}

// The name of a key's record; "" when the key has none.
const char* keyName(const Shell& shell, KeyWord key) {
  const KeyRecord* record = shell.calculator.keyTable;
  if (record == nullptr) return "";
  // The table ends with a record whose key is 0, so key 0 itself can never be found.
  for (; record->key != 0; ++record) {
    if (record->key == key) return record->name != nullptr ? record->name : "";
  }
  return "";
}

TapeEntry tapeEntry(const Shell& shell) {
  const CalculatorHooks& hooks = shell.calculator;
  return hooks.tapeEntry != nullptr ? hooks.tapeEntry(hooks.context) : TapeEntry{};
}

// Writes entry, dot leader and key name. With lastColumn 30, entry "12.5" and a name of five
// letters, the entry takes columns 2 to 5, dots run from 6 to 24, column 25 stays blank and the
// name ends in column 30.
void keyLine(Shell& shell, const TapeEntry& entry, KeyWord key, bool withEntry) {
  const TapeLayout& layout = shell.profile.tape;
  int entryLength = 0;
  if (withEntry) {
    if (layout.separateSign && entry.entryNegative && !entry.floatMode) recordChar(shell, 1, '-');
    recordText(shell, 2, entry.entryText);
    entryLength = static_cast<int>(std::strlen(entry.entryText));
  }
  // Without a key there is no name to align, so the dots run to a fixed column.
  if (key == 0) {
    recordDots(shell, entryLength + 2, layout.dotLeaderEnd);
    return;
  }
  const char* name = keyName(shell, key);
  const int nameLength = static_cast<int>(std::strlen(name));
  // The window leaves column 1 free, but nothing is sent for it when there is no sign. This blank
  // makes up for that: "12.5" takes output places 1 to 4, the blank 5, and the dots start at 6 in
  // both.
  tapeChar(shell, ' ');
  recordDots(shell, entryLength + 2, layout.lastColumn - nameLength - 1);
  tapeChar(shell, ' ');
  recordText(shell, layout.lastColumn - nameLength + 1, name);
}

void resultLine(Shell& shell, const TapeEntry& entry) {
  const TapeLayout& layout = shell.profile.tape;
  const char* text = shell.display.displayText;
  const char* point = std::strchr(text, '.');
  // Without a point the index is the text's length, so the last character lands just left of the
  // point column.
  const int pointIndex = static_cast<int>(point != nullptr ? point - text : std::strlen(text));
  const int pointColumn = entry.floatMode ? layout.floatPointColumn : layout.pointColumn;
  // k is the column before the text, where a separate sign goes. For "12.50" and point column 20,
  // pointIndex is 2 and k is 17: the text starts in column 18 and its point falls in column 20.
  const int k = pointColumn - 1 - pointIndex;
  sendBlanks(shell, k - 2);
  if (layout.separateSign) {
    if (entry.displayNegative && !entry.floatMode) {
      recordChar(shell, k, '-');
    } else {
      tapeChar(shell, ' ');
    }
  }
  recordText(shell, k + 1, text);
}

// The windows the stamp takes off the screen to write the record.
struct WindowsTakenOff {
  bool tape = false;
  bool help = false;
};

// Swaps the image with the screen, so the same call takes a window off and puts it back. The mouse
// pointer is hidden meanwhile so that it does not get into the saved cells.
void exchange(Shell& shell, ScreenImage image, WindowPlace place) {
  hideMousePointer(shell);
  swapScreenRect(shell, image, place.top, place.left, place.bottom, place.right);
  showMousePointerAgain(shell);
}

// While the window is on the screen, its image holds what the window covers. It has to be swapped
// back before the record can be written into the image.
WindowsTakenOff takeTapeWindowOff(Shell& shell) {
  WindowState& windows = shell.windows;
  WindowsTakenOff taken;
  if (!windows.tapeShown) return taken;
  // Help is lifted first only when it lies on top; otherwise the tape window can be exchanged
  // directly.
  taken.help = windows.helpShown && windows.topWindow == 'H';
  if (taken.help) exchange(shell, helpImage(windows), kHelpWindowPlace);
  exchange(shell, tapeImage(shell), tapeWindowPlace(shell));
  taken.tape = true;
  return taken;
}

void putTapeWindowBack(Shell& shell, WindowsTakenOff taken) {
  // The reverse of the order of removal: the tape window goes back first and help on top of it.
  if (taken.tape) exchange(shell, tapeImage(shell), tapeWindowPlace(shell));
  if (taken.help) exchange(shell, helpImage(shell.windows), kHelpWindowPlace);
}

void parkCursor(Shell& shell) {
  const CalculatorHooks& hooks = shell.calculator;
  if (hooks.parkCursor != nullptr) hooks.parkCursor(hooks.context, shell);
}

bool stampCharacter(uint8_t ch) {
  return ch >= 0x20 && ch <= 0x7E;
}

// Reads the stamp message in the box; false when Esc cancelled it.
bool readStampMessage(Shell& shell, char (&message)[kStampLength + 1]) {
  int length = 0;
  for (;;) {
    setCursor(shell, kStampInputRow, kStampInputColumn + length);
    const uint8_t ch = readBiosChar(shell);
    if (ch == kEsc) return false;
    if (ch == kEnter) break;
    // Backspace in an empty message falls through to stampCharacter, which refuses it, so length
    // cannot go below zero.
    if (ch == kBackspace && length > 0) {
      --length;
      putText(shell, " ", kStampInputRow, kStampInputColumn + length, 0);
      continue;
    }
    if (!stampCharacter(ch)) continue;
    // When the message is full, a further character replaces the last one instead of being
    // refused.
    if (length == kStampLength) --length;
    message[length] = static_cast<char>(ch);
    const char shown[2] = {static_cast<char>(ch), '\0'};
    putText(shell, shown, kStampInputRow, kStampInputColumn + length, 0);
    ++length;
  }
  // Enter with nothing typed gives an empty message and still counts as a stamp.
  message[length] = '\0';
  return true;
}

void putTwoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

// "MM/DD/YY HH:MM:SS" from the DOS date and time.
void dosDateTimeText(Shell& shell, char (&text)[18]) {
  // DOS function 2Ah returns the year in CX, the month in DH and the day in DL; 2Ch returns hours
  // in CH, minutes in CL and seconds in DH.
  platform::Regs date;
  date.setAh(0x2A);
  shell.machine.intr(0x21, date);
  platform::Regs time;
  time.setAh(0x2C);
  shell.machine.intr(0x21, time);
  // The template supplies the separators and the closing NUL; only the digit pairs are
  // overwritten. A year of 1994 becomes 94.
  std::memcpy(text, "00/00/00 00:00:00", sizeof text);
  putTwoDigits(text, date.dh());
  putTwoDigits(text + 3, date.dl());
  putTwoDigits(text + 6, date.cx % 100);
  putTwoDigits(text + 9, time.ch());
  putTwoDigits(text + 12, time.cl());
  putTwoDigits(text + 15, time.dh());
}

void recordStamp(Shell& shell, const char* message) {
  scrollTape(shell);
  const int length = static_cast<int>(std::strlen(message));
  // Aligns the message to the right: five characters start in column 17 and end in 21, after 16
  // blanks on the outputs.
  const int first = std::max(1, kStampEndColumn - length);
  sendBlanks(shell, first - 1);
  recordText(shell, first, message);
  sendLineEnd(shell);
  char dateTime[18];
  dosDateTimeText(shell, dateTime);
  scrollTape(shell);
  for (int i = 0; dateTime[i] != '\0'; ++i) {
    // putRecordChar sends nothing, so the date line appears in the window only.
    putRecordChar(shell, kDateColumn + i, static_cast<uint8_t>(dateTime[i]));
  }
}

void openTapeFileIfOn(Shell& shell) {
  // The switch can be on with the file closed, for example after applyShellSection has restored
  // it.
  if (shell.tape.tapeFileOn && !shell.tape.tapeFileOpen) openTapeFile(shell);
}

void closeTapeFileIfOpen(Shell& shell) {
  if (shell.tape.tapeFileOpen) closeTapeFile(shell);
}

// Shared by a failed open and a failed write. Both flags are cleared, so later characters skip the
// file and openTapeFileIfOn does not try it again.
void switchTapeFileOff(Shell& shell) {
  TapeState& tape = shell.tape;
  tape.tapeFileOpen = false;
  tape.tapeFileOn = false;
  setSwitchIndicator(shell, SwitchIndicator::tapeFile, false);
  beep(shell);
}

// The user gave a character up in the printer's box: printing goes off, so the rest of the
// record does not raise a box per character.
void printerGivenUp(Shell& shell) {
  shell.tape.printerOn = false;
  setSwitchIndicator(shell, SwitchIndicator::printer, false);
}

// A write the tape file did not take (a full disk, a failing medium): the file goes off as a
// file that cannot be opened does.
void tapeFileFailed(Shell& shell) {
  closeFile(shell);
  switchTapeFileOff(shell);
}

}  // namespace

int tapeColumns(const Shell& shell) {
  // The window reaches to the right edge of the screen: a left column of 50 out of 80 gives 30
  // columns.
  return kScreenColumns - shell.profile.tapeLeftColumn;
}

void drawTitledBox(ScreenImage image, const char* topTitle, const char* bottomTitle) {
  const int lastRow = image.rows - 1;
  const int lastColumn = image.columns - 1;
  fillImage(image, 0, 0, lastRow, lastColumn, ' ', kBoxAttribute);
  drawImageBox(image, 0, 0, lastRow, lastColumn, BoxLine::doubled, kBoxAttribute);
  putCentredTitle(image, topTitle, 0);
  putCentredTitle(image, bottomTitle, lastRow);
}

ScreenImage tapeImage(Shell& shell) {
  return {shell.tape.image, kTapeRows, tapeColumns(shell)};
}

void installTape(Shell& shell) {
  drawTapeWindow(shell);
  // The image refers to cells inside shell.tape, so the shell must stay at its address from here
  // on.
  shell.windows.tapeImage = tapeImage(shell);
  shell.frame.openTapeFileIfOn = openTapeFileIfOn;
  shell.frame.closeTapeFileIfOpen = closeTapeFileIfOpen;
  shell.recordErrorOnTape = tapeErrorLine;
  bindFunctionKey(shell, 2, {toggleTapeWindow, true});
  bindFunctionKey(shell, 3, {togglePrinter, true});
  bindFunctionKey(shell, 4, {toggleTapeFile, true});
  bindFunctionKey(shell, 5, {tapeStamp, true});
}

bool setTapeFileName(Shell& shell, const char* name) {
  std::string dosName;
  if (!platform::utf8ToDosName(name, dosName)) return false;
  // The limit leaves out the closing NUL, which the copy below adds. A refused name leaves the
  // earlier one in place, and an empty name selects the profile's default in tapeFileName.
  if (dosName.size() > static_cast<size_t>(kTapeFileNameLength)) return false;
  std::memcpy(shell.tape.tapeFileName, dosName.c_str(), dosName.size() + 1);
  return true;
}

const char* tapeFileName(const Shell& shell) {
  const char* name = shell.tape.tapeFileName;
  return name[0] != '\0' ? name : shell.profile.defaultTapeFile;
}

void tapeChar(Shell& shell, uint8_t ch) {
  TapeState& tape = shell.tape;
  // The printer gets a blank for the dot-leader character, while the file and the listener get it
  // unchanged. A failure switches off only the output concerned, and the others still receive the
  // character.
  if (tape.printerOn && printChar(shell, ch == kDotLeader ? ' ' : ch) != 0) printerGivenUp(shell);
  if (tape.tapeFileOpen && writeTapeBytes(shell, &ch, 1) != 0) tapeFileFailed(shell);
  if (tape.listener) tape.listener(tape.listenerContext, ch);
}

void scrollTape(Shell& shell) {
  const ScreenImage image = tapeImage(shell);
  const int last = shell.profile.tape.lastColumn;
  // Rows are copied from the top down, so each source row is still unchanged when it is read; the
  // oldest line is lost. Columns 1 to last are moved, which leaves the left border alone.
  for (int row = 1; row < kTapeRecordRow; ++row) {
    std::memcpy(&imageChar(image, row, 1), &imageChar(image, row + 1, 1), last);
  }
  std::memset(&imageChar(image, kTapeRecordRow, 1), ' ', last);
}

void tapeLine(Shell& shell, KeyWord key, bool withEntry, bool withResult) {
  // Fetched once, so the key line and the result line describe the same moment.
  const TapeEntry entry = tapeEntry(shell);
  scrollTape(shell);
  keyLine(shell, entry, key, withEntry);
  if (withResult) {
    scrollTape(shell);
    // Ends the key line on the outputs; the scroll before it did the same for the window.
    sendLineEnd(shell);
    resultLine(shell, entry);
  }
  sendLineEnd(shell);
}

void tapeErrorLine(Shell& shell) {
  const CalculatorHooks& hooks = shell.calculator;
  // Without the hook the key is 0, and keyLine then draws dots without a name.
  const KeyWord key = hooks.lastKey != nullptr ? hooks.lastKey(hooks.context) : 0;
  const bool digits = hooks.digitsEntered != nullptr && hooks.digitsEntered(hooks.context);
  tapeLine(shell, key, digits, true);
}

void togglePrinter(Shell& shell) {
  shell.tape.printerOn = !shell.tape.printerOn;
  setSwitchIndicator(shell, SwitchIndicator::printer, shell.tape.printerOn);
}

void toggleTapeFile(Shell& shell) {
  TapeState& tape = shell.tape;
  tape.tapeFileOn = !tape.tapeFileOn;
  setSwitchIndicator(shell, SwitchIndicator::tapeFile, tape.tapeFileOn);
  if (tape.tapeFileOn && !tape.tapeFileOpen) openTapeFile(shell);
  // Both tests look at the file's real state, so a file that is already open or closed is not
  // opened or closed twice.
  if (!tape.tapeFileOn && tape.tapeFileOpen) closeTapeFile(shell);
}

void openTapeFile(Shell& shell) {
  TapeState& tape = shell.tape;
  if (openAppend(shell, tapeFileName(shell)) == 0) {
    tape.tapeFileOpen = true;
    return;
  }
  switchTapeFileOff(shell);
}

void closeTapeFile(Shell& shell) {
  closeFile(shell);
  shell.tape.tapeFileOpen = false;
}

void toggleTapeWindow(Shell& shell) {
  if (shell.windows.tapeShown) {
    removeTapeWindow(shell);
    return;
  }
  showTapeWindow(shell);
}

void tapeStamp(Shell& shell) {
  const ScreenImage box = stampBoxImage(shell);
  drawTitledBox(box, "Enter Tape Stamp Message", nullptr);
  showModalBox(shell, box, kStampBoxPlace);
  char message[kStampLength + 1];
  if (readStampMessage(shell, message)) {
    // The record is written into the image, so the tape window must be off the screen until
    // recordStamp is done. After Esc none of this happens and message is not read.
    const WindowsTakenOff taken = takeTapeWindowOff(shell);
    recordStamp(shell, message);
    putTapeWindowBack(shell, taken);
  }
  // Reading the message moved the cursor into the box, so it is parked after Enter and Esc alike.
  parkCursor(shell);
  removeModalBox(shell, box, kStampBoxPlace);
}

}  // namespace shell
