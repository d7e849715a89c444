#include "shell/step_key_code.h"

namespace shell {
namespace {

// Label rows 1, 4, 7, 10 hold upper functions, 3, 6, 9, 12 lower ones.
int prefixOfLabelRow(int labelRow) {
  switch (labelRow % 3) {
    case 1:
      return kUpperPrefixCode;
    case 0:
      return kLowerPrefixCode;
    default:
      return 0;
  }
}

// The digit keys sit in columns 7 to 9 of rows 1 to 3 (7 8 9 / 4 5 6 / 1 2 3) and 0 in
// column 7 of row 4; -1 for any other place.
int digitAtPlace(int keyRow, int column) {
  if (keyRow >= 1 && keyRow <= 3 && column >= 7 && column <= 9)
    return 3 * (3 - keyRow) + column - 6;
  if (keyRow == 4 && column == 7) return 0;
  return -1;
}

}  // namespace

StepKeyCode stepKeyCode(const KeyRecord& record) {
  const int keyRow = (record.labelRow + 2) / 3;
  const int column = record.boxColumn;
  StepKeyCode result{prefixOfLabelRow(record.labelRow), 10 * keyRow + column};
  if (const int digit = digitAtPlace(keyRow, column); digit >= 0) {
    result.code = digit;
  } else if (column == 10) {
    result.code = 10 * keyRow;
    if (keyRow == 4) result.prefix = 0;
  }
  return result;
}

}  // namespace shell
