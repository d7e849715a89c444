#include "shell/step_key_code.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// Every place of the Face: label row 1..12, box column 1..10.
TEST(StepKeyCode, EveryPlaceOfTheFace) {
  for (int labelRow = 1; labelRow <= 12; ++labelRow) {
    for (int column = 1; column <= 10; ++column) {
      const KeyRecord record{0x1234, static_cast<uint8_t>(labelRow), static_cast<uint8_t>(column),
                             "k"};
      const StepKeyCode code = stepKeyCode(record);
      const int keyRow = (labelRow - 1) / 3 + 1;
      const int kind = (labelRow - 1) % 3;  // 0 upper, 1 main, 2 lower
      // The Face's digit pad: 7 8 9 / 4 5 6 / 1 2 3 in columns 7..9, 0 under the 1.
      const int pad[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, -1, -1}};
      const int digit = column >= 7 && column <= 9 ? pad[keyRow - 1][column - 7] : -1;
      int expectedCode = digit >= 0 ? digit : 10 * keyRow + column % 10;
      int expectedPrefix = kind == 0 ? 42 : kind == 2 ? 43 : 0;
      if (column == 10 && keyRow == 4) expectedPrefix = 0;
      if (column == 10) expectedCode = 10 * keyRow;
      EXPECT_EQ(code.code, expectedCode) << labelRow << "," << column;
      EXPECT_EQ(code.prefix, expectedPrefix) << labelRow << "," << column;
    }
  }
}

}  // namespace
}  // namespace shell
