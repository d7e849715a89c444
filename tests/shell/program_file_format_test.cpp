// The program-file format without the disk: step lines as written, and what the reader makes
// of well-formed and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "shell/program_file_format.h"
#include "shell/tape_fixture.h"

namespace shell {
namespace {

using testing::TestCalculator;

struct StepLineCase {
  const char* id;
  uint16_t key;
  uint16_t argument;
  const char* line;
};

TEST(ProgramFileFormat, StepLinesNameEveryWordThatHasANamedRecord) {
  const StepLineCase cases[] = {
      {"line-1 cleared step", testing::kRtn, 0, "Rtn \r\n"},
      {"line-2 digit argument by its face key", testing::kGsb, 0x35, "Gsb 5 \r\n"},
      {"line-3 empty step", 0, 0, "\r\n"},
      {"line-4 argument only", 0, testing::kPlus, "+ \r\n"},
      {"line-5 key without record", 0x1234, testing::kPlus, "+ \r\n"},
      {"line-6 record without name", testing::kShowHex, 0x35, "5 \r\n"},
      {"line-7 CP437 name", testing::kSquareRoot, 0, "\xFB \r\n"},
      {"line-8 hexadecimal digit", testing::kSto, testing::kHexA, "Sto A \r\n"},
  };
  TestCalculator calc;
  for (const StepLineCase& c : cases) {
    calc.setStep(9, c.key, c.argument);
    char line[kStepLineSize];
    const int length = formatStepLine(calc.hooks, calc.hooks.programMemory(&calc), 9, line);
    EXPECT_EQ(std::string(line, length), c.line) << c.id;
  }
}

// Runs a whole file through the reader: the comment rows as shown and the stores asked for,
// as "step.word=name" separated by blanks.
struct ReadResult {
  std::string rows[kCommentLines];
  std::string stores;
};

ReadResult readAll(const std::string& bytes, int steps = 202, int words = 2,
                   const KeyRecord* keyTable = nullptr) {
  ReadResult result;
  ProgramFileReader reader = startProgramFileReader(steps, words, keyTable);
  auto take = [&](const ReadEvent& event) {
    if (event.kind == ReadEventKind::showComment) {
      std::string& row = result.rows[event.row - 1];
      if (static_cast<int>(row.size()) != event.column - 2) row += "<gap>";
      row += static_cast<char>(event.ch);
    }
    if (event.kind == ReadEventKind::storeName) {
      if (!result.stores.empty()) result.stores += ' ';
      result.stores +=
          std::to_string(event.step) + "." + std::to_string(event.word) + "=" + event.name;
    }
  };
  for (char ch : bytes) {
    if (reader.section == ReadSection::done) break;
    take(readProgramByte(reader, static_cast<uint8_t>(ch)));
  }
  take(finishProgramFile(reader));
  return result;
}

struct ReadCase {
  const char* id;
  std::string bytes;
  const char* rows[kCommentLines];
  const char* stores;
  int steps = 202;
};

const std::string kNoComments = "|\r\n|\r\n|\r\n";

TEST(ProgramFileFormat, ReaderTakesWhatItCanFromWellFormedAndDamagedFiles) {
  const ReadCase cases[] = {
      {"read-1 own file",
       "|ab\r\n|\r\n|c d\r\nRtn \r\nGsb 5 \r\n\x1a",
       {"ab", "", "c d"},
       "1.0=Rtn 2.0=Gsb 2.1=5"},
      {"read-2 no trailing blanks",
       kNoComments + "Gsb 5\r\nRtn\r\n",
       {"", "", ""},
       "1.0=Gsb 1.1=5 2.0=Rtn"},
      {"read-3 no end mark, no last line end", kNoComments + "\r\nRtn", {"", "", ""}, "2.0=Rtn"},
      {"read-4 end mark ends the reading",
       kNoComments + "Rtn \r\n\x1aGsb \r\n",
       {"", "", ""},
       "1.0=Rtn"},
      {"read-5 end mark ends a word", kNoComments + "Gsb 5\x1a", {"", "", ""}, "1.0=Gsb 1.1=5"},
      {"read-6 overlong word keeps its place",
       kNoComments + "ABCDEFGHIJ 5 \r\n",
       {"", "", ""},
       "1.1=5"},
      {"read-7 nine characters still go to the lookup",
       kNoComments + "ABCDEFGHI \r\n",
       {"", "", ""},
       "1.0=ABCDEFGHI"},
      {"read-8 words beyond W",
       kNoComments + "Gsb 5 Rtn Rtn \r\nRtn \r\n",
       {"", "", ""},
       "1.0=Gsb 1.1=5 2.0=Rtn"},
      {"read-9 lines beyond N", kNoComments + "a \r\nb \r\nc \r\n", {"", "", ""}, "1.0=a 2.0=b", 2},
      {"read-10 CR without LF", "|x\r|y\r|z\rRtn \rGsb \r", {"x", "y", "z"}, "1.0=Rtn 2.0=Gsb"},
      {"read-11 extra blanks are no words",
       kNoComments + "  Gsb   5 \r\n",
       {"", "", ""},
       "1.0=Gsb 1.1=5"},
      {"read-12 NUL inside a word",
       kNoComments + std::string("R\0tn 5 \r\n", 8),
       {"", "", ""},
       "1.1=5"},
      {"read-13 bars skipped anywhere in the comments",
       "|a|b\r\n||\r\n|\r\nRtn \r\n",
       {"ab", "", ""},
       "1.0=Rtn"},
      {"read-14 empty file", "", {"", "", ""}, ""},
      {"read-15 file ends inside the comments", "|only", {"only", "", ""}, ""},
      {"read-16 overlong comment wraps after column 37; the rows below it move down",
       "|" + std::string(40, 'x') + "\r\n|y\r\n|z\r\nRtn \r\n",
       {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "xxxx", "y"},
       "1.0=Rtn"},
      {"read-17 step lines of an empty step",
       kNoComments + "\r\n\r\n5 \r\n",
       {"", "", ""},
       "3.0=5"},
      {"read-18 comments that fill their rows keep the program in its steps",
       "|" + std::string(36, 'a') + "\r\n|" + std::string(36, 'b') + "\r\n|" +
           std::string(36, 'c') + "\r\nGsb 5 \r\n",
       {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "cccccccccccccccccccccccccccccccccccc"},
       "1.0=Gsb 1.1=5"},
      {"read-19 the longest comment line wraps, its program stays in its steps",
       "|" + std::string(37, 'a') + "\r\n|b\r\n|c\r\nGsb 5 \r\n",
       {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "a", "b"},
       "1.0=Gsb 1.1=5"},
      {"read-20 a Ctrl-Z typed into a comment is a comment character",
       "|a\x1a\r\n|\r\n|\r\nRtn \r\n",
       {"a\x1a", "", ""},
       "1.0=Rtn"},
  };
  for (const ReadCase& c : cases) {
    const ReadResult result = readAll(c.bytes, c.steps);
    for (int row = 0; row < kCommentLines; ++row) {
      EXPECT_EQ(result.rows[row], c.rows[row]) << c.id << " row " << row + 1;
    }
    EXPECT_EQ(result.stores, c.stores) << c.id;
  }
}

// Names that begin with the end mark's byte: the arrow of ->R, ->H, ->H.ms, ->Rad.
TEST(ProgramFileFormat, NamesBeginningWithCtrlZAreStepsNotTheEnd) {
  const KeyRecord table[] = {{0x5579, 4, 6, "\x1AR"},    {0xA56B, 9, 8, "\x1AH"},
                             {0x656B, 7, 8, "\x1AH.ms"}, {0x666C, 7, 9, "\x1ARad"},
                             {0x9F73, 9, 2, "Rtn"},      {0, 0, 0, ""}};
  const struct {
    const char* id;
    std::string bytes;
    std::string stores;
  } cases[] = {
      {"mark-1 names at line starts", kNoComments + "\x1AR \r\n\x1AH.ms \r\n\x1AH\r\nRtn \r\n\x1A",
       "1.0=\x1AR 2.0=\x1AH.ms 3.0=\x1AH 4.0=Rtn"},
      {"mark-2 a name at the file's end", kNoComments + "Rtn \r\n\x1ARad", "1.0=Rtn 2.0=\x1ARad"},
      {"mark-3 the end mark before another name", kNoComments + "Rtn \r\n\x1ARtn \r\n", "1.0=Rtn"},
      {"mark-4 the end mark before a longer word", kNoComments + "\x1AHx \r\nRtn \r\n", ""},
      {"mark-5 the end mark after a word", kNoComments + "Rtn\x1A\x1AR \r\n", "1.0=Rtn"},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes, 205, 3, table).stores, c.stores) << c.id;
  // A calculator without such names keeps the plain rule: every 1Ah in the program ends it.
  EXPECT_EQ(readAll(kNoComments + "\x1AR \r\n").stores, "");
}

TEST(ProgramFileFormat, ReaderStopsOnceEveryStepIsRead) {
  ProgramFileReader reader = startProgramFileReader(1, 2);
  const std::string bytes = kNoComments + "Rtn \r\n";
  for (char ch : bytes) readProgramByte(reader, static_cast<uint8_t>(ch));
  EXPECT_EQ(reader.section, ReadSection::done);
  EXPECT_EQ(readProgramByte(reader, 'x').kind, ReadEventKind::none);
  EXPECT_EQ(finishProgramFile(reader).kind, ReadEventKind::none);
}

}  // namespace
}  // namespace shell
