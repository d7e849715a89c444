// The tape of every program: each named key of its key table prints as a key line that ends in
// the name at the layout's last column, the same in the window and on the tape file, and a
// result's point lands at the layout's point column.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/tape.h"
#include "shell/tape_fixture.h"
#include "support/programs.h"

namespace shell {
namespace {

using testing::ShellBench;
using testing::TempDir;

// Prints one tape line into the window and a tape file, and returns what the file received.
std::string printLine(ShellBench& bench, KeyWord key, const char* result) {
  TempDir dir("tavro-program-tape");
  std::snprintf(bench.shell.display.displayText, sizeof bench.shell.display.displayText, "%s",
                result != nullptr ? result : "");
  EXPECT_TRUE(setTapeFileName(bench.shell, dir.file("T.TAP").c_str()));
  toggleTapeFile(bench.shell);
  EXPECT_TRUE(bench.shell.tape.tapeFileOpen);
  tapeLine(bench.shell, key, false, result != nullptr);
  closeTapeFile(bench.shell);
  return testing::fileBytes(dir.file("T.TAP"));
}

TEST(EachProgram, EveryNamedKeyEndsItsTapeLineAtTheLastColumn) {
  for (const rig::ProgramUnderTest* program : rig::kPrograms) {
    SCOPED_TRACE(program->id);
    const TapeLayout& layout = program->profile.tape;
    int named = 0;
    for (const KeyRecord* k = program->keys; k->key != 0; ++k) {
      if (k->name[0] == '\0') continue;
      ++named;
      const std::string name = k->name;
      SCOPED_TRACE(name);
      // A blank in column 1, dot leaders, a blank, the name up to the last column.
      const int dots = layout.lastColumn - 2 - static_cast<int>(name.size());
      ASSERT_GT(dots, 0) << "the name leaves room for leaders";
      const std::string line = " " + std::string(dots, '\xFA') + " " + name;
      ShellBench bench(*program);
      const std::string file = printLine(bench, k->key, nullptr);
      EXPECT_EQ(bench.tapeRow(21), line);
      EXPECT_EQ(file, line + "\r\n");
    }
    EXPECT_GT(named, 0);
  }
}

TEST(EachProgram, AResultsPointLandsAtTheTapesPointColumn) {
  for (const rig::ProgramUnderTest* program : rig::kPrograms) {
    SCOPED_TRACE(program->id);
    const TapeLayout& layout = program->profile.tape;
    for (const bool floatMode : {false, true}) {
      SCOPED_TRACE(floatMode ? "float mode" : "fixed");
      ShellBench bench(*program);
      bench.calc.floatMode = floatMode;
      printLine(bench, 0, "1,234.5");
      const std::string row = bench.tapeRow(21);
      // tapeRow starts at column 1.
      EXPECT_EQ(static_cast<int>(row.find('.')) + 1,
                floatMode ? layout.floatPointColumn : layout.pointColumn)
          << row;
      EXPECT_NE(row.find("1,234.5"), std::string::npos) << row;
    }
  }
}

}  // namespace
}  // namespace shell
