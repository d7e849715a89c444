// Program files through the built tavp in batch mode: F7 saves (file name box, comments box),
// F6 loads (file-not-found box and a new question), the file format byte for byte, steps
// written in program-entry mode as the file shows them, and damaged files that load what
// they can.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "apps/batch_run.h"

namespace apps::testing {
namespace {

constexpr int kSteps = 202;
const std::string kNoComments = "|\r\n|\r\n|\r\n";

std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// A program file as the format describes it: three comment lines, one line per step from
// step 1 to step 202 (the given lines, then `rest` for the others), and the end mark.
std::string programFile(const std::vector<std::string>& steps, const std::string& rest = "Rtn ",
                        const std::string& comments = kNoComments) {
  std::string file = comments;
  for (const std::string& step : steps) file += step + "\r\n";
  file += repeated(rest + "\r\n", kSteps - static_cast<int>(steps.size()));
  return file + "\x1A";
}

std::string save(const std::string& name) {
  return " <F7> \"" + name + "\" <Enter> <Esc>";
}
std::string load(const std::string& name) {
  return " <F6> \"" + name + "\" <Enter> <Esc>";
}

TEST(TavpFiles, AClearedProgramSavesAsTheDescribedFile) {
  TempDirectory dir;
  const BatchResult run = runScript(dir.path(), "", save("CLEAR.PRG"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fileBytes(dir.file("CLEAR.PRG")), programFile({}));
  EXPECT_EQ(run.tape(), std::vector<std::string>{}) << "saving records nothing";
  EXPECT_EQ(run.display(), "0 Hex");
  // Loaded over another program and saved again: the same bytes.
  ASSERT_EQ(
      runScript(dir.path(), "", "P/R 7 Gsb 1 P/R" + load("CLEAR.PRG") + save("AGAIN.PRG")).status,
      0);
  EXPECT_EQ(fileBytes(dir.file("AGAIN.PRG")), fileBytes(dir.file("CLEAR.PRG")));
}

TEST(TavpFiles, AProgramSavedWithCommentsLoadsAndRunsInTheNextRun) {
  TempDirectory dir;
  const std::string comments = "\"Doubles X\" <Enter> \"by storing it\" <Esc>";
  ASSERT_EQ(runScript(dir.path(), "",
                      "P/R Lbl 1 Sto 3 Rcl 3 + Rtn P/R <F7> \"Double.prg\" <Enter> " + comments)
                .status,
            0);
  EXPECT_EQ(fileBytes(dir.file("Double.prg")),
            programFile({"Lbl 1 ", "Sto 3 ", "Rcl 3 ", "+ ", "Rtn "}, "Rtn ",
                        "|Doubles X\r\n|by storing it\r\n|\r\n"));

  const BatchResult run = runScript(
      dir.path(), "", load("Double.prg") + " 2 1 Gsb 1 <F7> \"Copy.prg\" <Enter> " + comments);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.display(), "42 Hex");
  EXPECT_EQ(fileBytes(dir.file("Copy.prg")), fileBytes(dir.file("Double.prg")));
}

TEST(TavpFiles, CommentsWrapAndBackspaceMovesWithoutErasing) {
  TempDirectory dir;
  // 35 characters fill columns 2-36 of the first row; the 36th goes to the second row.
  const std::string longLine = repeated("a", 35) + "b";
  ASSERT_EQ(runScript(dir.path(), "",
                      "<F7> \"C.PRG\" <Enter> \"" + longLine +
                          "\" <Enter> \"xyz\" <Backspace> <Backspace> \"Q\" <Esc>")
                .status,
            0);
  EXPECT_EQ(fileBytes(dir.file("C.PRG")).substr(0, 52),
            "|" + repeated("a", 35) + "\r\n|b\r\n|xQz\r\n" + "Rtn ");
}

struct EntryCase {
  const char* id;
  std::string keys;                // typed in program-entry mode
  std::vector<std::string> steps;  // the file's lines from step 1; the rest stay Rtn
};

TEST(TavpFiles, ProgramEntryWritesTheStepsTheFileShows) {
  const std::vector<std::string> rtn14(14, "Rtn ");
  std::vector<std::string> step15 = rtn14;
  step15.push_back("7 ");
  std::vector<std::string> step202(201, "Clx ");
  step202.push_back("7 ");
  const EntryCase cases[] = {
      {"entry-1", "1 2 +", {"1 ", "2 ", "+ "}},
      {"entry-2", "Gto . 0 1 5 7", step15},  // moves the pointer, writes no GTO
      {"entry-3", "Gto . 2 0 3 7", {"7 "}},  // above 202: the pointer stays
      {"entry-4", "Gto . 0 2 + 7", {"7 "}},  // a non-digit ends the sequence
      {"entry-5", "Sto A Rcl (i) Sto I", {"Sto A ", "Rcl (i) ", "Sto I "}},
      {"entry-6", "Gsb 1 Lbl F Gto 0", {"Gsb 1 ", "Lbl F ", "Gto 0 "}},
      {"entry-7", "Gsb + 7", {"+ ", "7 "}},          // not a label: the + replaces the GSB
      {"entry-8", "Sto + 4", {"Sto ", "+ ", "4 "}},  // not a register: the + is the next step
      {"entry-9", "SL Rtn Lstx x↔y ÷ √", {"SL ", "Rtn ", "Lstx ", "x\x1Dy ", "\xF6 ", "\xFB "}},
      {"entry-10", "<Esc> 7", {"", "7 "}},  // Esc is a step without a name
      {"entry-11", "1 2 Bst 3", {"1 ", "3 "}},
      {"entry-12", "1 2 Sst 3", {"3 ", "2 "}},  // SST before a Rtn goes to the top
      {"entry-13", "1 2 Prgm 3", {"3 "}},
      {"entry-14", "Float 2 Wndo 3 SF 3", {"Float ", "2 ", "Wndo ", "3 ", "SF ", "3 "}},
      {"entry-15", repeated("Clx ", 201) + "1 2 7", step202},  // 202 is the last
  };
  for (const EntryCase& c : cases) {
    TempDirectory dir;
    const BatchResult run = runScript(dir.path(), "", "P/R " + c.keys + " P/R" + save("E.PRG"));
    ASSERT_EQ(run.status, 0) << c.id << ": " << run.err;
    EXPECT_EQ(fileBytes(dir.file("E.PRG")), programFile(c.steps)) << c.id;
  }
}

struct DamagedCase {
  const char* id;
  std::string file;                // as found on disk
  std::vector<std::string> steps;  // what a save after loading it shows; the rest stay empty
};

std::string garbage() {
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>(x >> 23);
  }
  return bytes;
}

TEST(TavpFiles, ADamagedFileLoadsWhatItCan) {
  const std::string head = "|a\r\n|b\r\n|c\r\n";
  const DamagedCase cases[] = {
      {"bad-1", head + "Lbl 1 \r\nBogus 5 \r\n+ \r\n\x1A", {"Lbl 1 ", "5 ", "+ "}},
      {"bad-2", head + "Gsb 2\r\nRtn", {"Gsb 2 ", "Rtn "}},  // no trailing blank, no end mark
      {"bad-3", head, {}},
      {"bad-4", "", {}},
      {"bad-5", head + std::string(5000, 'X') + " 7 \r\nLstxxxxxxx \r\n", {"7 ", ""}},
      {"bad-6", head + repeated("1 \r\n", 300) + "\x1A", std::vector<std::string>(202, "1 ")},
      {"bad-7", head + "Gsb 2 Rtn Rtn\r\n", {"Gsb 2 "}},  // a step holds two words
      {"bad-8", head + "Lbl 1 \r\n\x1A" + "5 \r\n", {"Lbl 1 "}},
      {"bad-9", head + "x\x1Dy \xF6 \r\n", {"x\x1Dy \xF6 "}},
      // A CR alone ends the line; the byte after it is kept.
      {"bad-10", "|a\r|b\r|c\rLbl 1\rGsb 2\r", {"Lbl 1 ", "Gsb 2 "}},
      // Two blanks in a row make no empty word.
      {"bad-11", head + "Rtn  Rtn\r\n\r\n\r\n7\r\n", {"Rtn Rtn ", "", "", "7 "}},
  };
  for (const DamagedCase& c : cases) {
    TempDirectory dir;
    writeFile(dir.file("IN.PRG"), c.file);
    const BatchResult run =
        runScript(dir.path(), "", "P/R 9 P/R" + load("IN.PRG") + save("OUT.PRG"));
    ASSERT_EQ(run.status, 0) << c.id << ": " << run.err;
    EXPECT_EQ(fileBytes(dir.file("OUT.PRG")), programFile(c.steps, "")) << c.id;
  }
}

TEST(TavpFiles, BinaryGarbageLoadsWithoutHarm) {
  TempDirectory dir;
  writeFile(dir.file("JUNK.PRG"), garbage());
  const BatchResult run =
      runScript(dir.path(), "", load("JUNK.PRG") + save("OUT.PRG") + " 2 ENTER 3 +");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.display(), "5 Hex");
  const std::string out = fileBytes(dir.file("OUT.PRG"));
  ASSERT_EQ(out.substr(0, kNoComments.size()), kNoComments);
  EXPECT_EQ(out.back(), '\x1A');
  size_t lines = 0;
  for (size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 3u + kSteps);
}

// A program whose last filled step is not RTN runs into the first empty step and waits there
// for a key from the keyboard; R/S ends the run.
TEST(TavpFiles, ARunIntoAnEmptyStepWaitsForTheKeyboard) {
  TempDirectory dir;
  writeFile(dir.file("OPEN.PRG"), kNoComments + "Lbl 1 \r\n7 \r\n\x1A");
  const BatchResult run = runScript(dir.path(), "", load("OPEN.PRG") + " Gsb 1 R/S 2 +");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.display(), "9 Hex");
}

TEST(TavpFiles, AMissingFileShowsItsBoxAndAsksAgain) {
  TempDirectory dir;
  writeFile(dir.file("GOOD.PRG"), programFile({"Lbl 1 ", "7 ", "Rtn "}));
  // In the file-not-found box only Esc counts: the Enter and the x are ignored. The name box
  // then holds the name typed before: NOPE is taken back and GOOD typed in its place.
  const BatchResult run = runScript(dir.path(), "",
                                    "<F6> \"NOPE.PRG\" <Enter> <Enter> <x> <Esc> <Backspace> "
                                    "<Backspace> <Backspace> <Backspace> <Backspace> <Backspace> "
                                    "<Backspace> <Backspace> \"GOOD.PRG\" <Enter> <Esc> Gsb 1");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.display(), "7 Hex");
  EXPECT_FALSE(fs::exists(dir.file("NOPE.PRG")));

  // Esc in the name box ends the load: the program stays.
  const BatchResult cancelled =
      runScript(dir.path(), "", "P/R Lbl 1 5 Rtn P/R <F6> \"GOOD\" <Esc> Gsb 1");
  EXPECT_EQ(cancelled.display(), "5 Hex");
}

TEST(TavpFiles, TheFileNameKeepsAtMost64Characters) {
  TempDirectory dir;
  const std::string name30 = repeated("abcdefghij", 3);
  const std::string name64 = repeated("N", 60) + ".PRG";
  const std::string name70 = name64 + "XYZ123";
  ASSERT_EQ(runScript(dir.path(), "", save(name30) + save(name70)).status, 0);
  EXPECT_EQ(fileBytes(dir.file(name30)), programFile({}));
  EXPECT_EQ(fileBytes(dir.file(name64)), programFile({}));
  // Backspace edits the name.
  ASSERT_EQ(runScript(dir.path(), "", "<F7> \"ABX\" <Backspace> \"C.PRG\" <Enter> <Esc>").status,
            0);
  EXPECT_EQ(fileBytes(dir.file("ABC.PRG")), programFile({}));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 3u);
}

// A name that cannot be created (empty, or in a directory that does not exist) ends the save
// with the "Cannot save file" box; only Esc removes it, and nothing is written.
TEST(TavpFiles, ASaveThatCannotCreateItsFileSaysSo) {
  for (const char* name : {"", "nodir/X.PRG"}) {
    TempDirectory dir;
    const BatchResult run = runScript(
        dir.path(), "", std::string("<F7> \"") + name + "\" <Enter> 7 <Enter> <Esc> 2 ENTER 3 +");
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(run.display(), "5 Hex") << name;
    EXPECT_TRUE(fs::is_empty(dir.path())) << name;
  }
}

}  // namespace
}  // namespace apps::testing
