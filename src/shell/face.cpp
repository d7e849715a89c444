/*
 * Paints the calculator picture into an off-screen image, and later moves the highlights on the
 * visible Face by inverting cells. drawFace builds the image from fixed geometry, the product name
 * and a label table, and leaves the highlight state alone. Highlighting works from the
 * calculator's key table instead, finding cells through labelRow and boxColumn. A second inversion
 * is what takes a highlight off, so currentKey and prefix in FaceState must match what is inverted
 * at that moment.
 */
#include "shell/face.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "shell/image_draw.h"
#include "shell/mouse.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kUpperLabelAttr = 0x06;
constexpr uint8_t kLowerLabelAttr = 0x03;

constexpr int kLastColumn = kScreenColumns - 1;
constexpr int kBandTop = 3;
constexpr int kBandBottom = 7;
constexpr int kWindowTop = 5;
constexpr int kWindowBottom = 6;
constexpr int kWindowLeft = 9;
constexpr int kWindowRight = 43;
constexpr int kLogoTop = 4;
constexpr int kLogoBottom = 6;
constexpr int kLogoLeft = 65;
constexpr int kLogoRight = 72;
constexpr int kLogoInnerWidth = kLogoRight - kLogoLeft - 1;

constexpr int kKeyRows = 4;
constexpr int kBoxesPerRow = 10;
constexpr int kFirstBoxRow = 8;
constexpr int kEnterSlot = 5;
constexpr int kEnterTop = 16;
constexpr int kEnterBottom = 22;
constexpr int kEnterLetterColumn = 44;

constexpr const char* kPcKeyLetters[kKeyRows] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL;",
                                                 "ZXCVB M,./"};

constexpr int kHelpHintRow = 24;
constexpr int kHelpHintColumn = 67;

// Key rows 0..3 start at screen rows 8, 12, 16 and 20; kKeyRows itself gives 24, from which
// drawKeyRows finds the shaded row 23 below the last boxes.
int boxTop(int keyRow) {
  return kFirstBoxRow + 4 * keyRow;
}

// Slot 5 of the last two key rows is the tall ENTER box, drawn on its own.
bool isEnterSlot(int keyRow, int slot) {
  return keyRow >= 2 && slot == kEnterSlot;
}

// Writes text centred into width cells from (row, col), the rest filled with pad.
void putCentred(ScreenImage image, std::string_view text, int row, int col, int width,
                uint8_t pad) {
  const int length = static_cast<int>(text.size());
  assert(length <= width && "text fits its cells");
  // An odd remainder goes to the right: four characters in five cells start at offset 0 and leave
  // one pad cell behind them.
  const int left = (width - length) / 2;
  for (int i = 0; i < width; ++i) {
    const bool inText = i >= left && i < left + length;
    imageChar(image, row, col + i) = inText ? static_cast<uint8_t>(text[i - left]) : pad;
  }
}

void drawDisplayBand(ScreenImage image) {
  fillImage(image, kBandTop, 0, kBandBottom, kLastColumn, cp437::kLightShade, kNormal);
  fillImage(image, kWindowTop - 1, kWindowLeft - 1, kWindowBottom + 1, kWindowRight + 1,
            cp437::kMediumShade, kNormal);
  fillImage(image, kWindowTop, kWindowLeft, kWindowBottom, kWindowRight, ' ', kNormal);
}

// "TAVRO-P": the product word "TAVRO" goes into the top border, the designation "P" into
// the bottom border.
void drawLogoBox(ScreenImage image, std::string_view productName) {
  const size_t dash = productName.find('-');
  // Without a dash, find gives npos and the minimum keeps up to six characters as the word.
  // "TAVRO-P" gives five, which fill columns 66-70 of the top border and leave one line character
  // at 71.
  const std::string_view word = productName.substr(0, std::min<size_t>(dash, kLogoInnerWidth));
  const std::string_view designation =
      dash == std::string_view::npos ? "" : productName.substr(dash + 1, kLogoInnerWidth);
  drawImageBox(image, kLogoTop, kLogoLeft, kLogoBottom, kLogoRight, BoxLine::single, kNormal);
  fillImage(image, kLogoTop + 1, kLogoLeft + 1, kLogoBottom - 1, kLogoRight - 1, ' ', kNormal);
  putCentred(image, word, kLogoTop, kLogoLeft + 1, kLogoInnerWidth, cp437::kHorizontal);
  putCentred(image, designation, kLogoBottom, kLogoLeft + 1, kLogoInnerWidth, cp437::kHorizontal);
}

void drawKeyRows(ScreenImage image) {
  for (int keyRow = 0; keyRow < kKeyRows; ++keyRow) {
    const int top = boxTop(keyRow);
    if (keyRow > 0) fillImage(image, top - 1, 0, top - 1, kLastColumn, cp437::kLightShade, kNormal);
    for (int slot = 0; slot < kBoxesPerRow; ++slot) {
      imageChar(image, top + 1, 8 * slot) = static_cast<uint8_t>(kPcKeyLetters[keyRow][slot]);
      if (isEnterSlot(keyRow, slot)) continue;
      drawImageBox(image, top, 8 * slot + 1, top + 2, 8 * slot + 7, BoxLine::single, kNormal);
    }
  }
  fillImage(image, boxTop(kKeyRows) - 1, 0, boxTop(kKeyRows) - 1, kLastColumn, cp437::kLightShade,
            kNormal);
  // Drawn after the separators, because the shaded row 19 runs straight across this box, which
  // spans rows 16-22.
  const int left = 8 * kEnterSlot + 1;
  drawImageBox(image, kEnterTop, left, kEnterBottom, left + 6, BoxLine::single, kNormal);
  fillImage(image, kEnterTop + 1, left + 1, kEnterBottom - 1, left + 5, ' ', kNormal);
}

uint8_t labelAttr(const FaceLabel& label) {
  switch (labelKind(label.labelRow)) {
    case LabelKind::upper:
      return kUpperLabelAttr;
    case LabelKind::lower:
      return kLowerLabelAttr;
    case LabelKind::main:
      break;
  }
  // The prefix boxes, slots 1 and 2 of the last key row, wear the colours of their labels.
  if (label.labelRow == 11 && label.boxColumn == 2) return kUpperLabelAttr;
  if (label.labelRow == 11 && label.boxColumn == 3) return kLowerLabelAttr;
  return kNormal;
}

void drawLabel(ScreenImage image, const FaceLabel& label) {
  const int row = labelScreenRow(label.labelRow);
  const int col = labelScreenColumn(label.boxColumn);
  if (row == kEnterLabelRow && col == kEnterLabelColumn) {
    // One letter goes in each row from 17 on, cut after row 21, so at most five are drawn; the
    // attributes stay as drawKeyRows left them.
    for (int i = 0; label.text[i] != '\0' && kEnterLabelRow + i <= kEnterLastRow; ++i)
      imageChar(image, kEnterLabelRow + i, kEnterLetterColumn) =
          static_cast<uint8_t>(label.text[i]);
    return;
  }
  // Upper and lower labels sit in the box border, so they are padded with the line character and
  // the border stays unbroken around a short label.
  const bool onBorder = labelKind(label.labelRow) != LabelKind::main;
  putCentred(image, label.text, row, col, kLabelCells, onBorder ? cp437::kHorizontal : ' ');
  setImageAttrs(image, row, col, kLabelCells, labelAttr(label));
}

// The label cells of key: five cells, or the five-by-five block of the ENTER box.
void invertKeyCells(Shell& shell, const KeyRecord& record) {
  const int row = labelScreenRow(record.labelRow);
  const int col = labelScreenColumn(record.boxColumn);
  const int lastRow = row == kEnterLabelRow && col == kEnterLabelColumn ? kEnterLastRow : row;
  for (int r = row; r <= lastRow; ++r) invertCells(shell, r, col, kLabelCells);
}

// Runs over the key table, so a label without a key record is left alone. Two records for the same
// cells would cancel each other.
void invertLabelRows(Shell& shell, LabelKind kind) {
  for (const KeyRecord* record = shell.calculator.keyTable; record->key != 0; ++record)
    if (labelKind(record->labelRow) == kind) invertKeyCells(shell, *record);
}

bool windowOverFace(const Shell& shell) {
  return shell.windows.helpShown || shell.windows.tapeShown;
}

void parkCursor(Shell& shell) {
  if (shell.calculator.parkCursor) shell.calculator.parkCursor(shell.calculator.context, shell);
}

// Treats none as lower, so callers must rule none out first, as showPrefix and clearPrefix do.
LabelKind prefixRows(PrefixState prefix) {
  return prefix == PrefixState::upper ? LabelKind::upper : LabelKind::lower;
}

void showPrefix(Shell& shell, PrefixState wanted, KeyWord prefixKey) {
  FaceState& face = shell.face;
  // Asking for the prefix already shown must do nothing, since a second inversion would switch its
  // labels off; readKeystroke asks again on each pass that finds a Shift key held and no key
  // waiting.
  if (windowOverFace(shell) || face.prefix == wanted) return;
  hideMousePointer(shell);
  if (face.prefix != PrefixState::none) invertLabelRows(shell, prefixRows(face.prefix));
  invertLabelRows(shell, prefixRows(wanted));
  showMousePointerAgain(shell);
  face.prefix = wanted;
  // Comes after the pointer is shown again, because highlightKey hides and shows it itself.
  highlightKey(shell, face.currentKey, prefixKey);
}

}  // namespace

// The order matters: the logo box goes over the shaded band, and the labels follow the boxes
// because upper and lower ones are written into their borders. Only the image changes here, not
// the screen.
void drawFace(Shell& shell, const FaceLabel* labels) {
  const ScreenImage image = faceImage(shell.face);
  fillImage(image, 0, 0, image.rows - 1, image.columns - 1, ' ', kNormal);
  drawDisplayBand(image);
  drawLogoBox(image, shell.profile.productName);
  drawKeyRows(image);
  for (const FaceLabel* label = labels; label->text != nullptr; ++label) drawLabel(image, *label);
  putImageText(image, "F1 for Help", kHelpHintRow, kHelpHintColumn, kNormal);
}

// A search for 0 ends at the terminating record too, which is how highlightKey copes with a Face
// that has no key highlighted yet.
const KeyRecord* findKeyRecord(const KeyRecord* table, KeyWord key) {
  const KeyRecord* record = table;
  while (record->key != 0 && record->key != key) ++record;
  return record;
}

void highlightKey(Shell& shell, KeyWord& current, KeyWord next) {
  const KeyRecord* table = shell.calculator.keyTable;
  const KeyRecord* from = findKeyRecord(table, current);
  const KeyRecord* to = findKeyRecord(table, next);
  if (to->key == 0) return;
  hideMousePointer(shell);
  // When next equals current, the two inversions cancel and the key stays highlighted. A label in
  // rows already inverted for a prefix looks normal for now; once clearPrefix inverts those rows
  // again, it is the one left inverted.
  invertKeyCells(shell, *to);
  if (from->key != 0) invertKeyCells(shell, *from);
  showMousePointerAgain(shell);
  current = next;
  parkCursor(shell);
}

void showUpperPrefix(Shell& shell) {
  showPrefix(shell, PrefixState::upper, kUpperPrefixKey);
}

void showLowerPrefix(Shell& shell) {
  showPrefix(shell, PrefixState::lower, kLowerPrefixKey);
}

void clearPrefix(Shell& shell) {
  FaceState& face = shell.face;
  // Under a help or tape window the prefix is kept as it is, so state and cells stay in step until
  // a later call can reach the Face.
  if (windowOverFace(shell) || face.prefix == PrefixState::none) return;
  hideMousePointer(shell);
  invertLabelRows(shell, prefixRows(face.prefix));
  showMousePointerAgain(shell);
  face.prefix = PrefixState::none;
}

}  // namespace shell
