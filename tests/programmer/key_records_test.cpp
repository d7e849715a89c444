/*
 * Checks the table of key records against the table of face labels, and against the bit rule that
 * links the functions of one box. A place on the face is a label row and a box column, and
 * recordAt and labelAt use it to join the two tables. The walks end at a sentinel, key 0 for
 * records and a null text for labels, and the count checks catch a sentinel that comes too early.
 */
#include "programmer/key_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace programmer {
namespace {

using shell::FaceLabel;
using shell::KeyRecord;
using shell::KeyWord;

const KeyRecord* recordAt(int labelRow, int boxColumn) {
  for (const KeyRecord* r = kKeyRecords; r->key != 0; ++r)
    if (r->labelRow == labelRow && r->boxColumn == boxColumn) return r;
  return nullptr;
}

const FaceLabel* labelAt(int labelRow, int boxColumn) {
  for (const FaceLabel* l = kFaceLabels; l->text != nullptr; ++l)
    if (l->labelRow == labelRow && l->boxColumn == boxColumn) return l;
  return nullptr;
}

TEST(KeyRecords, TableHas107RecordsInLabelOrderEndedByKeyZero) {
  int count = 0;
  for (const KeyRecord* r = kKeyRecords; r->key != 0; ++r, ++count) {
    // The first record has no predecessor, and r[-1] would read before the table.
    if (count == 0) continue;
    const KeyRecord& before = r[-1];
    // The comparison is strict, so besides the order it proves that no two records share a place,
    // which recordAt relies on when it returns the first match.
    EXPECT_TRUE(before.labelRow < r->labelRow ||
                (before.labelRow == r->labelRow && before.boxColumn < r->boxColumn))
        << "record " << count << " (" << std::hex << r->key << ") out of order";
  }
  EXPECT_EQ(count, kKeyRecordCount);
  EXPECT_EQ(kKeyRecords[kKeyRecordCount].key, 0);
}

TEST(KeyRecords, KeyWordsAreUniqueAndPlacesInRange) {
  std::set<KeyWord> seen;
  for (const KeyRecord* r = kKeyRecords; r->key != 0; ++r) {
    EXPECT_TRUE(seen.insert(r->key).second) << std::hex << r->key << " twice";
    EXPECT_GE(r->labelRow, 1);
    EXPECT_LE(r->labelRow, 12);
    EXPECT_GE(r->boxColumn, 1);
    EXPECT_LE(r->boxColumn, 10);
    EXPECT_EQ(std::strchr(r->name, ' '), nullptr) << "names contain no blanks: " << r->name;
  }
}

// An upper function is its box's plain key OR 4000h, a lower one OR 8000h; the ENTER box
// spans two key rows, so its lower function (LstX, on the last key row) belongs to ENTER.
TEST(KeyRecords, PrefixFunctionsCarryTheirBoxsPlainKey) {
  for (const KeyRecord* r = kKeyRecords; r->key != 0; ++r) {
    const shell::LabelKind kind = shell::labelKind(r->labelRow);
    if (kind == shell::LabelKind::main) continue;
    // Upper labels stand one row above the plain key, lower ones one row below. LstX at row 12,
    // column 6 breaks this, as ENTER is labelled in row 8 and not in row 11.
    int mainRow = kind == shell::LabelKind::upper ? r->labelRow + 1 : r->labelRow - 1;
    if (r->labelRow == 12 && r->boxColumn == 6) mainRow = 8;
    const KeyRecord* plain = recordAt(mainRow, r->boxColumn);
    ASSERT_NE(plain, nullptr) << "no plain key under " << r->name;
    // For ENTER, 0x2368, the rule gives 0x6368 for Wndo and 0xA368 for Lstx.
    const KeyWord bit = kind == shell::LabelKind::upper ? 0x4000 : 0x8000;
    EXPECT_EQ(r->key, plain->key | bit) << r->name;
  }
}

TEST(KeyRecords, EveryRecordHasAFaceLabelAndEveryLabelARecord) {
  int labels = 0;
  for (const FaceLabel* l = kFaceLabels; l->text != nullptr; ++l, ++labels) {
    EXPECT_NE(recordAt(l->labelRow, l->boxColumn), nullptr) << l->text;
    EXPECT_LE(std::strlen(l->text), 5u) << l->text << " does not fit its five cells";
    EXPECT_GT(std::strlen(l->text), 0u);
  }
  // Together with the lookups in both directions, equal counts make the pairing one to one; the
  // lookups alone would accept two labels at one place.
  EXPECT_EQ(labels, kKeyRecordCount);
  for (const KeyRecord* r = kKeyRecords; r->key != 0; ++r)
    EXPECT_NE(labelAt(r->labelRow, r->boxColumn), nullptr) << std::hex << r->key;
}

struct NamedKey {
  const char* id;
  KeyWord key;
  const char* name;  // CP437
  // The F prefix literal is split after \xAF because a hex escape takes all the hex digits that
  // follow it, and the F would become part of it.
  const char* label;
};

// The keys whose names differ from their labels or use characters of the PC set.
const NamedKey kNamedKeys[] = {
    {"kr-1 x<->y", 0x2166, "x\x1Dy", "x\x1Dy"},
    {"kr-2 R down", 0x2064, "R\x19", "R\x19"},
    {"kr-3 R up", 0xA064, "R\x18", "R\x18"},
    {"kr-4 root", 0x9474, "\xFB", "\xFBx"},
    {"kr-5 divide", 0x352F, "\xF6", "\xF6"},
    {"kr-6 x<=y", 0xA46A, "x<y", "x\xF3y"},
    {"kr-7 scroll left", 0xAF76, "\xAE", "\xAE"},
    {"kr-8 scroll right", 0xB062, "\xAF", "\xAF"},
    {"kr-9 x<->(i)", 0x5071, "x\x1Di", "x\x1D(i)"},
    {"kr-10 x<->(I)", 0x5177, "x\x1DI", "x\x1D(I)"},
    {"kr-11 (I)", 0x5F73, "I", "(I)"},
    {"kr-12 LstX under ENTER", 0xA368, "Lstx", "LstX"},
    {"kr-13 WNDO over ENTER", 0x6368, "Wndo", "WNDO"},
    {"kr-14 ENTER", 0x2368, "ENTER", "ENTER"},
    {"kr-15 multiply", 0x1970, "*", "*"},
    {"kr-16 minus", 0x273B, "-", "-"},
    {"kr-17 program", 0x6064, "Prgm", "PGM"},
    {"kr-18 show hex", 0x5265, "", "Show"},
    {"kr-19 off", 0x2C7A, "", "OFF"},
    {"kr-20 f prefix", 0x2D78, "",
     "\xAF"
     "F\xAE"},
    {"kr-21 g prefix", 0x2E63, "",
     "\xAF"
     "G\xAE"},
    {"kr-22 digit 0", 0x326D, "0", "0"},
    {"kr-23 hex digit A", 0x0231, "A", "A"},
    {"kr-24 rtn (cleared step)", 0x9071, "Rtn", "RTN"},
    {"kr-25 abs", 0x8938, "Abs", "ABS"},
    {"kr-26 x<>0", 0xB32C, "x<>0", "x<>0"},
};

TEST(KeyRecords, NamesAndLabels) {
  for (const NamedKey& c : kNamedKeys) {
    const KeyRecord* r = shell::findKeyRecord(kKeyRecords, c.key);
    // An unknown key yields a record with key 0 and not null, so the key is checked before the
    // name is read.
    ASSERT_EQ(r->key, c.key) << c.id;
    EXPECT_EQ(std::string(r->name), c.name) << c.id;
    const FaceLabel* l = labelAt(r->labelRow, r->boxColumn);
    ASSERT_NE(l, nullptr) << c.id;
    EXPECT_EQ(std::string(l->text), c.label) << c.id;
  }
}

// 0x726D is digit 0's key 0x326D with the upper bit, and 0x9970 is multiply's 0x1970 with the
// lower bit: words that follow the bit rule but must still find nothing.
TEST(KeyRecords, BlankBoxesHaveNoRecord) {
  for (KeyWord blank : {KeyWord{0x726D}, KeyWord{0x8A39}, KeyWord{0x8B30}, KeyWord{0x9970}})
    EXPECT_EQ(shell::findKeyRecord(kKeyRecords, blank)->key, 0) << std::hex << blank;
}

}  // namespace
}  // namespace programmer
