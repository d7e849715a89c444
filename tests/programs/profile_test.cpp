// Every program's profile, as its calculator defines it: the identity fields agree with each
// other and the layout fits the 80 x 25 screen the shell draws on.
#include "shell/profile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/us_keyboard.h"
#include "support/programs.h"

namespace shell {
namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char may hold for characters above 127.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(Profile, EachProgramsIdentityAgreesWithItself) {
  for (const rig::ProgramUnderTest* program : rig::kPrograms) {
    const Profile& p = program->profile;
    SCOPED_TRACE(program->id);
    const std::string name = p.programName;
    const char letter = p.hotkeyLetter;
    // The letter is looked up in lower case, the form typed without Shift, so the first code of
    // the keystroke can be compared with the hotkey's scan code.
    const auto typed = platform::usKeyboard::character(static_cast<char>(std::tolower(letter)));
    // The optional must hold a keystroke before typed->codes is read. A letter the keyboard cannot
    // type ends the whole test here, and the programs after it are not checked.
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->codes[0], p.hotkeyScan) << "the hotkey scan code is the letter's key";
    EXPECT_EQ(std::string(p.productName), std::string("TAVRO-") + letter);
    EXPECT_EQ(p.exeName, upper(name) + ".EXE");
    EXPECT_EQ(p.defaultTapeFile, upper(name) + ".TAP");
    EXPECT_TRUE(std::string(p.bannerTitle).starts_with(p.productName)) << p.bannerTitle;
    EXPECT_LE(std::string(p.bannerTitle).size(), 36u) << "room in the banner's 40 columns";
    EXPECT_TRUE(std::string(p.helpTitle).starts_with(p.productName)) << p.helpTitle;
  }
}

TEST(Profile, EachProgramsLayoutFitsTheScreen) {
  for (const rig::ProgramUnderTest* program : rig::kPrograms) {
    const Profile& p = program->profile;
    SCOPED_TRACE(program->id);
    // The tape runs from its left column to the right edge of the screen. With tapeLeftColumn 50
    // it is 30 columns wide, and lastColumn may be at most 28.
    const int tapeWidth = 80 - p.tapeLeftColumn;
    EXPECT_LE(p.tape.lastColumn + 2, tapeWidth) << "the key names end inside the border";
    EXPECT_LT(p.tape.pointColumn, p.tape.lastColumn);
    EXPECT_LT(p.tape.floatPointColumn, p.tape.lastColumn);
    EXPECT_LE(p.tape.dotLeaderEnd, p.tape.lastColumn);
    // The sum is the column just past the blank run, so 80 itself still fits: 20 blanks from
    // column 60 end in column 79.
    EXPECT_LE(p.display.blankColumn + p.display.blankLength, 80);
    for (int column : {p.display.signColumn, p.display.mantissaColumn, p.display.errorColumn,
                       p.display.errorDigitColumn, p.display.workingColumn, p.cursorColumn}) {
      EXPECT_GE(column, 0);
      EXPECT_LT(column, 80);
    }
    EXPECT_LT(p.printerIndicatorRow, 25);
    EXPECT_LT(p.tapeFileIndicatorRow, 25);
    EXPECT_NE(p.printerIndicatorRow, p.tapeFileIndicatorRow);
    EXPECT_GT(p.programSteps, 1);
    int records = 0;
    // The walk stops only at KeyWord 0, so every key table must carry that terminator. A table
    // that begins with it counts no records and fails below.
    for (const KeyRecord* k = program->keys; k->key != 0; ++k) ++records;
    EXPECT_GT(records, 0) << "a key table ended by KeyWord 0";
  }
}

}  // namespace
}  // namespace shell
