#include "scientific/key_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "scientific/calculator.h"
#include "shell/face.h"

namespace scientific {
namespace {

// The PC keys of the four key rows, column by column, with their scan codes.
constexpr const char* kRowKeys[4] = {"1234567890", "qwertyuiop", "asdfghjkl;", "zxcvbnm,./"};
constexpr int kFirstScan[4] = {0x02, 0x10, 0x1E, 0x2C};

// The canonical KeyWord of a function from its place on the Face: the PC key's scan code and
// character, with 40h (upper) or 80h (lower) added to the scan code.
shell::KeyWord keyOfPlace(int group, int column) {
  const int row = (group - 1) / 3;
  const int scan = kFirstScan[row] + column - 1;
  const int ch = static_cast<unsigned char>(kRowKeys[row][column - 1]);
  const int shift = group % 3 == 1 ? 0x40 : group % 3 == 0 ? 0x80 : 0;
  return static_cast<shell::KeyWord>((scan + shift) << 8 | ch);
}

TEST(KeyTable, RecordsFollowTheirPlaceOnTheFace) {
  int count = 0;
  int lastPlace = 0;
  std::set<std::string> names;
  for (const shell::KeyRecord& r : kKeyTable) {
    if (r.key == 0) break;
    ++count;
    const int place = r.labelRow * 100 + r.boxColumn;
    EXPECT_GT(place, lastPlace) << "records in Face order at " << r.name;
    lastPlace = place;
    // Subtraction is matched by its character alone.
    const shell::KeyWord expected =
        r.labelRow == 8 && r.boxColumn == 10 ? 0x002D : keyOfPlace(r.labelRow, r.boxColumn);
    EXPECT_EQ(r.key, expected) << std::hex << r.key << " " << r.name;
    EXPECT_LE(std::strlen(r.name), 9u) << r.name;  // program files read names of 9 at most
    if (r.name[0] != '\0') {
      EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
    }
    EXPECT_NE(r.operandType, shell::OperandType::unset) << r.name;
  }
  EXPECT_EQ(count, kKeyRecordCount);
  EXPECT_EQ(kKeyTable[kKeyRecordCount].key, 0);
}

TEST(KeyTable, EveryRecordHasItsFaceLabel) {
  for (int i = 0; i < kKeyRecordCount; ++i) {
    EXPECT_EQ(kFaceLabels[i].labelRow, kKeyTable[i].labelRow) << i;
    EXPECT_EQ(kFaceLabels[i].boxColumn, kKeyTable[i].boxColumn) << i;
    EXPECT_LE(std::strlen(kFaceLabels[i].text), size_t{shell::kLabelCells}) << i;
  }
  EXPECT_EQ(kFaceLabels[kKeyRecordCount].text, nullptr);
}

TEST(KeyTable, OperandTypes) {
  const std::set<std::string> takesOperand = {"Fix", "Sci", "Eng", "Lbl", "Hyp", "Hyp-1",
                                              "SF",  "CF",  "F?",  "Gsb", "Sto", "Rcl"};
  const std::set<std::string> middle = {"+", "*", "-", "\xF6", "."};
  for (const shell::KeyRecord& r : kKeyTable) {
    if (r.key == 0) break;
    const shell::OperandType expected = takesOperand.count(r.name)
                                            ? shell::OperandType::takesOperand
                                        : middle.count(r.name) ? shell::OperandType::middleKey
                                                               : shell::OperandType::plain;
    EXPECT_EQ(r.operandType, expected) << r.name;
  }
}

TEST(KeyTable, FunctionKeys) {
  const struct {
    shell::KeyWord key;
    bool function;
  } cases[] = {
      {keys::kSin, true},
      {keys::kEnter, true},
      {0x4231, true},  // A
      {0x002D, true},
      {0x5678, true},
      {0xB062, true},  // export, pause
      {0x0837, false},
      {0x326D, false},
      {0x332C, false},  // 7, 0, "."
      {shell::kUpperPrefixKey, false},
      {shell::kLowerPrefixKey, false},
      {0x1E41, false},
      {0xB16E, true},
      {0x316E, false},  // N: LstX only
  };
  for (const auto& c : cases) EXPECT_EQ(isFunctionKey(c.key), c.function) << std::hex << c.key;
}

}  // namespace
}  // namespace scientific
