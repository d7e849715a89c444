// Golden screens of the program-file boxes over the programmer's Face, looked at while they
// wait for a key: the file name box during a save (a 30-character name shown by its last 22),
// the comments box being edited, the file-not-found box and the comments of a loaded file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/batch_run.h"
#include "programmer/session_rig.h"
#include "shell/program_file.h"
#include "support/golden.h"

namespace apps::testing {
namespace {

using programmer::testing::SessionRig;

// The tokens that type text character by character.
std::string typed(const std::string& text) {
  std::string tokens;
  for (char c : text) tokens += c == ' ' ? std::string(" <Space>") : std::string(" <") + c + ">";
  return tokens;
}

struct FileRig : SessionRig {
  FileRig() { shell::installProgramFiles(calc.shell); }

  // Runs the session over `before`, dumps the screen when those keys are used up, then
  // types `after`.
  std::string screenBetween(const std::string& before, const std::string& after,
                            const std::string& keys) {
    type(before);
    std::string text;
    look([&] {
      text = golden::dump(golden::screenOf(pc), {"program: tavp", "keys: " + keys}, true);
    });
    type(after);
    run();
    return text;
  }
};

TEST(ProgramFileGolden, FileNameBoxShowsTheLast22CharactersOfALongName) {
  FileRig r;
  const std::string name = "WORK/CALC/BITS/SHIFT_TESTS.PRG";
  ASSERT_EQ(name.size(), 30u);
  const std::string text =
      r.screenBetween("<F7>" + typed(name), "<Esc>", "F7, the 30 characters " + name);
  EXPECT_TRUE(golden::matchesGolden("tavp", "file-name-box", text));
}

TEST(ProgramFileGolden, CommentsBoxWhileEditing) {
  TempDirectory dir;
  FileRig r;
  const std::string keys = "<F7>" + typed(dir.file("SHIFTS.PRG").string()) + " <Enter>" +
                           typed("Shift tests") + " <Enter>" + typed("by 1 and by n");
  const std::string text =
      r.screenBetween(keys, "<Esc>", "F7, a file name, Enter, Shift tests, Enter, by 1 and by n");
  EXPECT_TRUE(golden::matchesGolden("tavp", "comments-box", text));
  EXPECT_EQ(fileBytes(dir.file("SHIFTS.PRG")).substr(0, 33),
            "|Shift tests\r\n|by 1 and by n\r\n|\r\n");
}

TEST(ProgramFileGolden, FileNotFoundBox) {
  TempDirectory dir;
  FileRig r;
  const std::string text =
      r.screenBetween("<F6>" + typed(dir.file("MISSING.PRG").string()) + " <Enter>", "<Esc> <Esc>",
                      "F6, the name of a missing file, Enter");
  EXPECT_TRUE(golden::matchesGolden("tavp", "file-not-found", text));
}

TEST(ProgramFileGolden, CommentsOfALoadedProgram) {
  TempDirectory dir;
  writeFile(dir.file("LOADED.PRG"), "|Counts down from I\r\n|with DSZ\r\n|\r\nLbl 0 \r\nDsz \r\n");
  FileRig r;
  const std::string text =
      r.screenBetween("<F6>" + typed(dir.file("LOADED.PRG").string()) + " <Enter>", "<Esc>",
                      "F6, the name of a file with two comment lines, Enter");
  EXPECT_TRUE(golden::matchesGolden("tavp", "loaded-comments", text));
}

}  // namespace
}  // namespace apps::testing
