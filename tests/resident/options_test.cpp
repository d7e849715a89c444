#include "resident/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resident/banner.h"

namespace resident {
namespace {

Settings parse(std::vector<std::string> args, Program program = Program::programmer) {
  return parseOptions(program, args);
}

TEST(Options, WordSizeTakesTheDecimalNumberAndFallsBackSafely) {
  struct Case {
    const char* id;
    const char* arg;
    int wordSize;
  } cases[] = {
      {"ws-1", "/WSIZE=32", 32},  {"ws-2", "/wsize=32", 32}, {"ws-3", "--wsize=8", 8},
      {"ws-4", "/WSIZE=100", 16}, {"ws-5", "/WSIZE=-5", 16}, {"ws-6", "/WSIZE=0", 64},
      {"ws-7", "/WSIZE=", 16},    {"ws-8", "/WSIZE=x", 16},  {"ws-9", "/WSIZE=64", 64},
      {"ws-10", "/WSIZE=1", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(parse({c.arg}).wordSize, c.wordSize) << c.id;
}

TEST(Options, TheFirstWrittenWinsAndAltCtrlIsNotTakenForAlt) {
  EXPECT_EQ(parse({"/ALT", "/ALT-CTRL"}).hotkeyMask, kHotkeyAlt);
  EXPECT_EQ(parse({"/ALT-CTRL", "/ALT"}).hotkeyMask, kHotkeyAltCtrl);
  EXPECT_EQ(parse({}).hotkeyMask, kHotkeyAltLeftShift);
  EXPECT_EQ(parse({"/WSIZE=8", "/WSIZE=32"}).wordSize, 8);
}

TEST(Options, RadixTakesItsFirstLetterAndIgnoresOthers) {
  EXPECT_EQ(parse({"/RADIX=Float"}).radix, Radix::floatMode);
  EXPECT_EQ(parse({"/radix=d"}).radix, Radix::decimal);
  EXPECT_EQ(parse({"/RADIX=X"}).radix, Radix::unchanged);
  EXPECT_EQ(parse({"/RADIX=B", "/RADIX=X"}).radix, Radix::binary)
      << "an unknown letter changes nothing";
}

TEST(Options, TapeFileKeepsTheNameAsTyped) {
  EXPECT_EQ(parse({"/TAPEFILE=C:\\Calc.log"}).tapeFileName, "C:\\Calc.log");
  EXPECT_EQ(parse({"--tapefile=/tmp/My Tape"}).tapeFileName, "/tmp/My Tape");
}

TEST(Options, ProgramOptionSetsAndTheHostedCommand) {
  const Settings s = parse({"/NOPOP", "/MONO", "/MOUSE", "--", "sh", "-c", "/NOPOP"});
  EXPECT_FALSE(s.popupMode);
  EXPECT_TRUE(s.mono);
  EXPECT_TRUE(s.mouse);
  EXPECT_EQ(s.command, (std::vector<std::string>{"sh", "-c", "/NOPOP"}));
  EXPECT_TRUE(parse({"--", "/NOPOP"}).popupMode) << "what follows -- is the command's";
  EXPECT_EQ(parse({"/WSIZE=8"}, Program::financial).wordSize, 16) << "not an option of tavf";
  EXPECT_TRUE(parse({"/SCI"}, Program::scientific).scientificSci);
  EXPECT_FALSE(parse({"/SCI"}, Program::programmer).scientificSci);
  EXPECT_TRUE(parse({"plain", "words"}).popupMode);
}

TEST(Options, BatchModeAndItsScript) {
  const Settings piped = parse({"--batch", "--screen"});
  EXPECT_TRUE(piped.batch);
  EXPECT_TRUE(piped.batchFile.empty());
  EXPECT_TRUE(piped.screen);
  EXPECT_EQ(parse({"--batch=Keys.txt"}).batchFile, "Keys.txt");
  EXPECT_EQ(parse({"/BATCH=-"}).batchFile, "-");
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--VERSION"}).version);
}

TEST(Banner, FortyColumnLinesWithTheHotkeyOfTheMask) {
  const std::string text = banner(Program::programmer, kHotkeyAlt);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 40u) << line;
  EXPECT_NE(lines[0].find(" TAVRO-P  PROGRAMMER'S  CALCULATOR "), std::string::npos);
  EXPECT_NE(lines[2].find("Version 3.00"), std::string::npos);
  EXPECT_EQ(lines[2].front(), static_cast<char>(176));
  EXPECT_EQ(lines[2].back(), static_cast<char>(176));
  EXPECT_NE(lines[4].find("PRESS ALT-P TO INVOKE"), std::string::npos);
  EXPECT_NE(banner(Program::financial, kHotkeyAltCtrl).find("PRESS ALT-CTRL-F TO INVOKE"),
            std::string::npos);
  EXPECT_NE(banner(Program::scientific, kHotkeyAltLeftShift).find("PRESS ALT-SHIFT-S TO INVOKE"),
            std::string::npos);
}

}  // namespace
}  // namespace resident
