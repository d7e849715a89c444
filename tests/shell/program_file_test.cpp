// Program files on the stand-in DOS: save and load with their boxes, the comments editor, the
// file name box, failures that must keep the old file, damaged files, and the tape file put
// aside and taken back around them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "shell/tape_fixture.h"

namespace shell {
namespace {

using testing::ShellBench;
using testing::TempDir;
using testing::TestCalculator;

std::string repeat(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

const std::string kEmptyComments = "|\r\n|\r\n|\r\n";

// The names in a directory, sorted (a save leaves no temporary file behind).
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Characters of one row of a box image (they show what the screen held when it was removed).
std::string boxRow(const uint8_t* image, int columns, int row, int first, int count) {
  return std::string(reinterpret_cast<const char*>(image + row * columns + first), count);
}

// Types a file name and Enter into the file name box.
void typeName(ShellBench& bench, const std::string& name) {
  bench.keys.typeText(name);
  bench.keys.enter();
}

void scramble(TestCalculator& calc) {
  for (size_t i = 0; i < calc.memory.size(); ++i) calc.memory[i] = static_cast<uint16_t>(i + 1);
}

TEST(ProgramFile, ClearedProgramSavesAsTheDescribedFileAndLoadsBack) {
  TempDir dir("tavro-pf-cleared");
  const std::string name = dir.file("CLEARED.PRG");
  ShellBench bench;
  bench.calc.clear();
  typeName(bench, name);
  bench.keys.typeText("Hello");
  bench.keys.enter();
  bench.keys.typeText("World");
  bench.keys.esc();
  saveProgram(bench.shell);
  EXPECT_TRUE(bench.keys.used());
  EXPECT_EQ(testing::fileBytes(name),
            "|Hello\r\n|World\r\n|\r\n" + repeat("Rtn \r\n", 202) + "\x1A");
  EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"CLEARED.PRG"});
  EXPECT_FALSE(bench.shell.windows.commentsShown);

  ShellBench loader;
  scramble(loader.calc);
  const uint16_t stepZero[2] = {loader.calc.word(0, 0), loader.calc.word(0, 1)};
  const std::string before = loader.screenText(1, 0, 39);
  typeName(loader, name);
  loadProgram(loader.shell);
  for (int step = 1; step <= TestCalculator::kSteps; ++step) {
    ASSERT_EQ(loader.calc.word(step, 0), testing::kRtn) << step;
    ASSERT_EQ(loader.calc.word(step, 1), 0) << step;
  }
  EXPECT_EQ(loader.calc.word(0, 0), stepZero[0]) << "step 0 is not the file's";
  EXPECT_EQ(loader.calc.word(0, 1), stepZero[1]);
  EXPECT_TRUE(loader.shell.windows.commentsShown) << "the comments stay until Esc";
  EXPECT_EQ(loader.screenText(1, 2, 8), "Hello  ");
  EXPECT_EQ(loader.screenText(2, 2, 8), "World  ");
  EXPECT_NE(loader.screenText(0, 0, 39).find("Program Comments"), std::string::npos);
  EXPECT_NE(loader.screenText(4, 0, 39).find("Press Esc to Remove"), std::string::npos);
  EXPECT_TRUE(closeTopWindow(loader.shell));
  EXPECT_FALSE(loader.shell.windows.commentsShown);
  EXPECT_EQ(loader.screenText(1, 0, 39), before) << "what lay under the box is back";
  EXPECT_EQ(boxRow(loader.shell.programFile.commentsBox, 40, 1, 2, 5), "Hello");
}

TEST(ProgramFile, ProgramSavedAndLoadedAgainIsUnchangedStepForStep) {
  TempDir dir("tavro-pf-roundtrip");
  const std::string name = dir.file("ROUND.PRG");
  ShellBench bench;
  bench.calc.clear();
  bench.calc.setStep(1, testing::kGsb, 0x35);
  bench.calc.setStep(2, testing::kSto, testing::kHexA);
  bench.calc.setStep(3, testing::kSquareRoot, 0);
  bench.calc.setStep(4, 0, 0);
  bench.calc.setStep(5, 0x30, 0);
  bench.calc.setStep(6, 0x2368, 0x39);
  bench.calc.setStep(202, testing::kPlus, testing::kPlus);
  typeName(bench, name);
  bench.keys.esc();
  saveProgram(bench.shell);

  ShellBench loader;
  scramble(loader.calc);
  typeName(loader, name);
  loadProgram(loader.shell);
  for (int step = 1; step <= TestCalculator::kSteps; ++step) {
    for (int j = 0; j < TestCalculator::kWords; ++j)
      ASSERT_EQ(loader.calc.word(step, j), bench.calc.word(step, j)) << step << "." << j;
  }
}

// A deterministic run of bytes of every value.
std::string garbage(size_t count, uint32_t seed) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes += static_cast<char>(seed >> 24);
  }
  return bytes;
}

struct LoadCase {
  const char* id;
  std::string bytes;
  // Steps expected to be filled: step, key word, argument word; every other step is empty.
  std::vector<std::array<uint16_t, 3>> steps;
};

TEST(ProgramFile, DamagedFilesLoadWhatTheyCan) {
  std::vector<std::array<uint16_t, 3>> allRtn;
  for (uint16_t step = 1; step <= 202; ++step) allRtn.push_back({step, testing::kRtn, 0});
  const LoadCase cases[] = {
      {"load-1 unknown name",
       kEmptyComments + "Foo 5 \r\nRtn \r\n",
       {{1, 0, 0x35}, {2, testing::kRtn, 0}}},
      {"load-2 no trailing blanks, no end mark",
       kEmptyComments + "Gsb 5\r\nRtn",
       {{1, testing::kGsb, 0x35}, {2, testing::kRtn, 0}}},
      {"load-3 overlong word", kEmptyComments + "RtnRtnRtnRtn 5 \r\n", {{1, 0, 0x35}}},
      {"load-4 lines beyond the last step", kEmptyComments + repeat("Rtn \r\n", 300), allRtn},
      {"load-5 CR without LF",
       "|\r|\r|\rSto A \r\xFB \r",
       {{1, testing::kSto, testing::kHexA}, {2, testing::kSquareRoot, 0}}},
      {"load-6 only comments", "|just a comment\r\n", {}},
      {"load-7 empty file", "", {}},
      {"load-8 words beyond the step",
       kEmptyComments + "Gsb 5 Rtn \r\n",
       {{1, testing::kGsb, 0x35}}},
  };
  for (const LoadCase& c : cases) {
    TempDir dir("tavro-pf-damaged");
    const std::string name = dir.file("DAMAGED.PRG");
    testing::writeFileBytes(name, c.bytes);
    ShellBench bench;
    scramble(bench.calc);
    typeName(bench, name);
    loadProgram(bench.shell);
    std::array<std::array<uint16_t, 2>, 203> expected{};
    for (const auto& [step, key, argument] : c.steps) expected[step] = {key, argument};
    for (int step = 1; step <= TestCalculator::kSteps; ++step) {
      EXPECT_EQ(bench.calc.word(step, 0), expected[step][0]) << c.id << " step " << step;
      EXPECT_EQ(bench.calc.word(step, 1), expected[step][1]) << c.id << " step " << step;
    }
  }
}

TEST(ProgramFile, BinaryGarbageLoadsOnlyNamedKeys) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    TempDir dir("tavro-pf-garbage");
    const std::string name = dir.file("GARBAGE.PRG");
    testing::writeFileBytes(name, garbage(20000, seed));
    ShellBench bench;
    typeName(bench, name);
    loadProgram(bench.shell);
    for (uint16_t word : bench.calc.memory) {
      bool known = word == 0 || (word >= 0x30 && word <= 0x39);
      for (const KeyRecord* r = testing::kTestKeys; r->key != 0; ++r) known |= r->key == word;
      ASSERT_TRUE(known) << "seed " << seed << ": word " << word;
    }
  }
}

TEST(ProgramFile, FileNameBoxShowsTheLast22CharactersAndTakes64) {
  struct NameCase {
    const char* id;
    std::string typed;
    std::string name;
    std::string field;  // the 22 cells of the field as last shown
  };
  const std::string sixtyFour = repeat("0123456789abcdef", 4);
  const NameCase cases[] = {
      {"name-1 short", "abc", "abc", "abc" + std::string(19, ' ')},
      {"name-2 thirty characters", repeat("ABCDEFGHIJ", 3), repeat("ABCDEFGHIJ", 3),
       "IJABCDEFGHIJABCDEFGHIJ"},
      {"name-3 sixty-four and more", sixtyFour + "XYZ", sixtyFour, "abcdef0123456789abcdef"},
      {"name-4 backspace", "abcd\b\bx", "abx", "abx" + std::string(19, ' ')},
      {"name-5 keys without a character", "a\x01\x02", "a", "a" + std::string(21, ' ')},
  };
  for (const NameCase& c : cases) {
    ShellBench bench;
    for (char ch : c.typed) {
      if (ch == '\b') {
        bench.keys.backspace();
      } else if (ch == '\x01' || ch == '\x02') {
        bench.keys.type(ch == '\x01' ? 0x3B00 : 0x4800);  // F1, Up: no character
      } else {
        bench.keys.type(static_cast<uint8_t>(ch));
      }
    }
    bench.keys.enter();
    char name[kFileNameLength + 1];
    EXPECT_EQ(askFileName(bench.shell, name), 0) << c.id;
    EXPECT_EQ(std::string(name), c.name) << c.id;
    EXPECT_EQ(boxRow(bench.shell.programFile.fileNameBox, 27, 1, 3, 22), c.field) << c.id;
    EXPECT_NE(boxRow(bench.shell.programFile.fileNameBox, 27, 0, 0, 27).find("Enter File Name"),
              std::string::npos);
  }
  ShellBench bench;
  bench.keys.typeText("abc");
  bench.keys.esc();
  char name[kFileNameLength + 1];
  EXPECT_EQ(askFileName(bench.shell, name), 1) << "Esc cancels";
}

TEST(ProgramFile, MissingOrUnreadableFileShowsFileNotFoundAndAsksAgain) {
  TempDir dir("tavro-pf-missing");
  const std::string good = dir.file("GOOD.PRG");
  testing::writeFileBytes(good, kEmptyComments + "Gsb 5 \r\n\x1A");
  std::vector<std::string> unreadable = {dir.file("MISSING.PRG"), dir.path.string(), ""};
  if (::geteuid() != 0) {
    const std::string locked = dir.file("LOCKED.PRG");
    testing::writeFileBytes(locked, kEmptyComments + "Rtn \r\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    unreadable.push_back(locked);
  }
  for (const std::string& bad : unreadable) {
    ShellBench bench;
    bench.calc.clear();
    typeName(bench, bad);
    bench.keys.typeText("x");  // ignored by the box
    bench.keys.esc();
    for (size_t i = 0; i < bad.size(); ++i) bench.keys.backspace();  // the name typed before
    typeName(bench, good);
    loadProgram(bench.shell);
    EXPECT_TRUE(bench.keys.used()) << bad;
    EXPECT_EQ(boxRow(bench.shell.programFile.messageBox, 29, 1, 2, 25), "File not Found: Press Esc")
        << bad;
    EXPECT_EQ(bench.calc.word(1, 0), testing::kGsb) << bad << ": the second name loaded";
    EXPECT_EQ(bench.calc.word(2, 0), 0) << bad;
  }
  ShellBench bench;
  bench.calc.clear();
  typeName(bench, dir.file("MISSING.PRG"));
  bench.keys.esc();  // the box
  bench.keys.esc();  // the name box: cancelled
  loadProgram(bench.shell);
  EXPECT_EQ(bench.calc.word(1, 0), testing::kRtn) << "nothing changed";
  EXPECT_FALSE(bench.shell.windows.commentsShown);
}

TEST(ProgramFile, ReadOnlyFileLoads) {
  TempDir dir("tavro-pf-readonly");
  const std::string name = dir.file("RO.PRG");
  testing::writeFileBytes(name, kEmptyComments + "Sto A \r\n\x1A");
  std::filesystem::permissions(name, std::filesystem::perms::owner_read);
  ShellBench bench;
  std::vector<int> openModes;  // what the DOS was asked for while the file was read
  bench.calc.onStore = [&] {
    for (const platform::DosFile& file : bench.pc.dos.files)
      if (file.fd >= 0) openModes.push_back(file.access);
  };
  typeName(bench, name);
  loadProgram(bench.shell);
  EXPECT_EQ(openModes, (std::vector<int>{0, 0})) << "opened for reading only";
  EXPECT_EQ(bench.calc.word(1, 0), testing::kSto);
  EXPECT_EQ(bench.calc.word(1, 1), testing::kHexA);
  EXPECT_EQ(testing::fileBytes(name), kEmptyComments + "Sto A \r\n\x1A");
}

struct FailedSaveCase {
  const char* id;
  int error;            // the host error of the failing write, 0: none
  int failingWrite;     // which write fails
  const char* answer;   // keys for the critical-error box
  const char* subPath;  // where the file goes, below the test directory
  bool created;         // the temporary file could be created (the comments are asked)
};

TEST(ProgramFile, FailedSaveKeepsTheOldFileAndSaysSo) {
  const FailedSaveCase cases[] = {
      {"save-1 full disk at the first write", ENOSPC, 1, "", "OLD.PRG", true},
      {"save-2 full disk in the program lines", ENOSPC, 50, "", "OLD.PRG", true},
      {"save-3 disk error, Abort in the box", EIO, 2, "a", "OLD.PRG", true},
      {"save-4 no such directory", 0, 0, "", "missing/OLD.PRG", false},
  };
  for (const FailedSaveCase& c : cases) {
    TempDir dir("tavro-pf-failed-save");
    const std::string name = dir.file(c.subPath);
    const bool oldFile = std::filesystem::exists(name.substr(0, name.rfind('/')));
    if (oldFile) testing::writeFileBytes(name, "OLD");
    ShellBench bench;
    bench.calc.clear();
    if (c.error != 0) bench.pc.dos.writeFault = {c.failingWrite, c.error};
    typeName(bench, name);
    if (c.created) bench.keys.esc();  // comments
    bench.keys.typeText(c.answer);
    bench.keys.esc();  // the message box
    saveProgram(bench.shell);
    EXPECT_TRUE(bench.keys.used()) << c.id;
    EXPECT_EQ(boxRow(bench.shell.programFile.messageBox, 29, 1, 1, 27),
              "Cannot save file: Press Esc")
        << c.id;
    if (oldFile) {
      EXPECT_EQ(testing::fileBytes(name), "OLD") << c.id;
    } else {
      EXPECT_FALSE(std::filesystem::exists(name)) << c.id;
    }
    EXPECT_EQ(filesIn(dir.path),
              oldFile ? std::vector<std::string>{"OLD.PRG"} : std::vector<std::string>{})
        << c.id;
    for (const platform::DosFile& file : bench.pc.dos.files) EXPECT_EQ(file.fd, -1) << c.id;
  }
}

TEST(ProgramFile, SaveReplacesAnExistingFile) {
  TempDir dir("tavro-pf-replace");
  const std::string name = dir.file("PROG.PRG");
  testing::writeFileBytes(name, std::string(50000, 'x'));
  ShellBench bench;
  bench.calc.clear();
  typeName(bench, name);
  bench.keys.esc();
  saveProgram(bench.shell);
  EXPECT_EQ(testing::fileBytes(name), kEmptyComments + repeat("Rtn \r\n", 202) + "\x1A");
}

TEST(ProgramFile, TapeFileIsPutAsideAndTakenBackAroundLoadAndSave) {
  TempDir dir("tavro-pf-tape");
  const std::string program = dir.file("P.PRG");
  const std::string tape = dir.file("T.TAP");
  struct Step {
    const char* id;
    void (*operation)(Shell&);
    bool cancel;
  };
  const Step steps[] = {
      {"save", saveProgram, false},
      {"load", loadProgram, false},
      {"cancelled save", saveProgram, true},
      {"cancelled load", loadProgram, true},
  };
  ShellBench bench;
  Shell& shell = bench.shell;
  bench.calc.clear();
  ASSERT_TRUE(setTapeFileName(shell, tape.c_str()));
  toggleTapeFile(shell);
  int lines = 0;
  for (const Step& step : steps) {
    if (step.cancel) {
      bench.keys.esc();
    } else {
      typeName(bench, program);
      if (step.operation == saveProgram) bench.keys.esc();  // the comments
    }
    step.operation(shell);
    EXPECT_TRUE(shell.tape.tapeFileOpen) << step.id;
    removeCommentsBox(shell);
    bench.calc.entryText = std::to_string(++lines);
    tapeLine(shell, 0, true, false);
  }
  closeTapeFile(shell);
  EXPECT_EQ(testing::fileBytes(tape),
            "1" + std::string(20, '\xFA') + "\r\n2" + std::string(20, '\xFA') + "\r\n3" +
                std::string(20, '\xFA') + "\r\n4" + std::string(20, '\xFA') + "\r\n");
  EXPECT_EQ(testing::fileBytes(program), kEmptyComments + repeat("Rtn \r\n", 202) + "\x1A");
}

struct CommentCase {
  const char* id;
  std::vector<uint16_t> keys;  // keystrokes before Esc
  std::string lines;           // the comment section written
  std::string shown;           // the start of the first row as the box showed it
};

std::vector<uint16_t> text(const std::string& s) {
  std::vector<uint16_t> keys;
  for (char ch : s) keys.push_back(static_cast<uint8_t>(ch));
  return keys;
}

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ProgramFile, CommentsEditorFillsThreeLines) {
  const std::vector<uint16_t> enter = {0x1C0D};
  const std::vector<uint16_t> backspace = {0x0E08};
  const CommentCase cases[] = {
      {"cm-1 three lines", text("abc") + enter + text("def") + enter + text("ghi"),
       "|abc\r\n|def\r\n|ghi\r\n", "abc"},
      {"cm-2 wrap after column 36", text(std::string(40, 'x')),
       "|" + std::string(35, 'x') + "\r\n|xxxxx\r\n|\r\n", std::string(35, 'x')},
      {"cm-3 Backspace moves back without erasing", text("abc") + backspace + backspace + text("X"),
       "|aXc\r\n|\r\n|\r\n", "aXc"},
      {"cm-4 Backspace at column 2 goes up a row", text("ab") + enter + backspace + text("Z"),
       "|Zb\r\n|\r\n|\r\n", "Zb"},
      {"cm-5 Backspace on the first row stays", backspace + text("k"), "|k\r\n|\r\n|\r\n", "k"},
      {"cm-6 row 3 wraps to row 1", enter + enter + enter + text("q"), "|q\r\n|\r\n|\r\n", "q"},
      {"cm-7 a key without a character stores a skipped zero",
       text("a") + std::vector<uint16_t>{0x3B00} + text("b"), "|ab\r\n|\r\n|\r\n",
       std::string("a\0b", 3)},
      {"cm-8 control characters are stored", text("a\x01") + std::vector<uint16_t>{0x0F09},
       "|a\x01\t\r\n|\r\n|\r\n", "a\x01\t"},
      {"cm-9 the zero of a key without a character also replaces what is shown",
       text("ab") + backspace + backspace + std::vector<uint16_t>{0x3B00}, "|b\r\n|\r\n|\r\n",
       std::string("\0b", 2)},
  };
  for (const CommentCase& c : cases) {
    TempDir dir("tavro-pf-comments");
    const std::string name = dir.file("C.PRG");
    ShellBench bench;
    bench.calc.clear();
    typeName(bench, name);
    for (uint16_t key : c.keys) bench.keys.type(key);
    bench.keys.esc();
    saveProgram(bench.shell);
    const std::string bytes = testing::fileBytes(name);
    EXPECT_EQ(bytes.substr(0, c.lines.size()), c.lines) << c.id;
    EXPECT_EQ(bytes.substr(c.lines.size()), repeat("Rtn \r\n", 202) + "\x1A") << c.id;
    const uint8_t* box = bench.shell.programFile.commentsBox;
    EXPECT_EQ(boxRow(box, 40, 1, 2, static_cast<int>(c.shown.size())), c.shown) << c.id;
    EXPECT_NE(boxRow(box, 40, 0, 0, 40).find("Enter Program Comments"), std::string::npos);
    EXPECT_NE(boxRow(box, 40, 4, 0, 40).find("Press Esc to Continue"), std::string::npos);
  }
}

TEST(ProgramFile, ClearProgramMemoryOnlyInProgramEntryMode) {
  ShellBench bench;
  scramble(bench.calc);
  clearProgramMemory(bench.shell);
  EXPECT_EQ(bench.calc.word(1, 0), 3) << "outside program-entry mode nothing changes";
  EXPECT_EQ(bench.calc.pointer, 7);
  bench.shell.programEntry = true;
  clearProgramMemory(bench.shell);
  for (int step = 1; step <= TestCalculator::kSteps; ++step) {
    ASSERT_EQ(bench.calc.word(step, 0), testing::kRtn);
    ASSERT_EQ(bench.calc.word(step, 1), 0);
  }
  EXPECT_EQ(bench.calc.word(0, 0), 1) << "step 0 is not a program step";
  EXPECT_EQ(bench.calc.pointer, 0);
}

TEST(ProgramFile, LoadOrSaveOverTheCommentsOfAnEarlierLoadKeepsTheScreenUnderThem) {
  struct Second {
    const char* id;
    void (*operation)(Shell&);
    const char* comment;  // what the box shows afterwards
  };
  const Second seconds[] = {
      {"second load", loadProgram, "second"},
      {"save", saveProgram, nullptr},
  };
  for (const Second& second : seconds) {
    TempDir dir("tavro-pf-comments-twice");
    const std::string first = dir.file("FIRST.PRG");
    const std::string other = dir.file("SECOND.PRG");
    testing::writeFileBytes(first, "|first\r\n|\r\n|\r\nRtn \r\n\x1A");
    testing::writeFileBytes(other, "|second\r\n|\r\n|\r\nGsb \r\n\x1A");
    ShellBench bench;
    bench.calc.clear();
    for (int row = 0; row <= 4; ++row) putText(bench.shell, "under the box", row, 1, 0x1E);
    std::string before[5];
    for (int row = 0; row <= 4; ++row) before[row] = bench.screenText(row, 0, 39);
    typeName(bench, first);
    loadProgram(bench.shell);
    ASSERT_TRUE(bench.shell.windows.commentsShown) << second.id;
    typeName(bench, second.operation == loadProgram ? other : dir.file("SAVED.PRG"));
    if (second.operation == saveProgram) bench.keys.esc();  // the comments editor
    second.operation(bench.shell);
    EXPECT_TRUE(bench.keys.used()) << second.id;
    if (second.comment != nullptr) {
      EXPECT_EQ(bench.screenText(1, 2, 7), second.comment) << second.id;
      EXPECT_TRUE(closeTopWindow(bench.shell)) << second.id;
    }
    EXPECT_FALSE(bench.shell.windows.commentsShown) << second.id;
    EXPECT_FALSE(closeTopWindow(bench.shell)) << second.id << ": no box is left";
    for (int row = 0; row <= 4; ++row)
      EXPECT_EQ(bench.screenText(row, 0, 39), before[row]) << second.id << " row " << row;
  }
}

TEST(ProgramFile, FunctionKeysStartLoadAndSave) {
  TempDir dir("tavro-pf-keys");
  const std::string name = dir.file("K.PRG");
  ShellBench bench;
  bench.calc.clear();
  bench.keys.type(0x4100);  // F7: save
  typeName(bench, name);
  bench.keys.esc();
  bench.keys.type(0x4000);  // F6: load
  typeName(bench, name);
  bench.keys.type(0x2C7A);
  EXPECT_EQ(nextKey(bench.shell), 0x2C7A);
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_TRUE(bench.shell.windows.commentsShown);
}

}  // namespace
}  // namespace shell
