/*
 * Checks how command-line arguments become Settings, and how the banner, the short messages and
 * the usage text are built. An option table decides what a program accepts, so the same arguments
 * are parsed against different tables, and the usage text is generated from those tables too.
 * Slash forms are lenient: a bad value or an unknown name is passed over. Dash forms are strict:
 * the first wrong one gives an error text and leaves the settings at their defaults. The texts
 * take their names, hotkey letter and tape file from a shell profile filled in by a helper.
 */
#include "resident/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resident/banner.h"

namespace resident {
namespace {

// Tables as the programs have them: the shared options, the programmer's two, the
// scientific calculator's /SCI at its place in the order of trial.
constexpr Option kWordOptions[] = {
    kNopopOption, kMonoOption,     kMouseOption, kWordSizeOption, kAltCtrlOption, kAltOption,
    kRadixOption, kTapeFileOption, kBatchOption, kScreenOption,   kHelpOption,    kVersionOption,
};
// Without the word size and radix options, which lets the tests show that an option missing from a
// table is neither parsed nor listed in the usage text.
constexpr Option kSharedOptions[] = {
    kNopopOption,    kMonoOption,  kMouseOption,  kAltCtrlOption, kAltOption,
    kTapeFileOption, kBatchOption, kScreenOption, kHelpOption,    kVersionOption,
};
constexpr Option kSciOptions[] = {
    kNopopOption,    kMonoOption,  kSciOption,    kMouseOption, kAltCtrlOption, kAltOption,
    kTapeFileOption, kBatchOption, kScreenOption, kHelpOption,  kVersionOption,
};

// Drops the error text, so a rejected dash form would look like plain defaults here; tests that
// care about the error call parseOptions themselves.
Settings parse(std::vector<std::string> args, OptionTable table = kWordOptions) {
  return parseOptions(table, args).settings;
}

// Zero stands for 64, as the usage text says, and is no bad value. Out of range (100, -5), empty
// or not a number all leave the default of 16, with 1 and 64 as the accepted ends.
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

// "/ALT" is also the beginning of "/ALT-CTRL", and the tables list the longer option first. When
// both are given, the order on the command line decides, not the order in the table.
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
  // The first radix still stands after a later bad one. Given alone, as in the line above, the bad
  // letter leaves Radix::unchanged, the value for no choice made.
  EXPECT_EQ(parse({"/RADIX=B", "/RADIX=X"}).radix, Radix::binary)
      << "an unknown letter changes nothing";
}

TEST(Options, TapeFileKeepsTheNameAsTyped) {
  EXPECT_EQ(parse({"/TAPEFILE=C:\\Calc.log"}).tapeFileName, "C:\\Calc.log");
  // Option names match in either case, but the value keeps its capitals, and its space too, since
  // the arguments arrive already split.
  EXPECT_EQ(parse({"--tapefile=/tmp/My Tape"}).tapeFileName, "/tmp/My Tape");
}

TEST(Options, ProgramOptionSetsAndTheHostedCommand) {
  // Everything after the bare "--" goes to the hosted command word for word, so the second /NOPOP
  // is stored and not obeyed.
  const Settings s = parse({"/NOPOP", "/MONO", "/MOUSE", "--", "sh", "-c", "/NOPOP"});
  EXPECT_FALSE(s.popupMode);
  EXPECT_TRUE(s.mono);
  EXPECT_TRUE(s.mouse);
  EXPECT_EQ(s.command, (std::vector<std::string>{"sh", "-c", "/NOPOP"}));
  EXPECT_TRUE(parse({"--", "/NOPOP"}).popupMode) << "what follows -- is the command's";
  EXPECT_EQ(parse({"/WSIZE=8"}, kSharedOptions).wordSize, 16) << "not an option of tavf";
  EXPECT_TRUE(parse({"/SCI"}, kSciOptions).scientificSci);
  EXPECT_FALSE(parse({"/SCI"}, kWordOptions).scientificSci);
  // Each begins like a word an option might use, yet neither is taken nor reported; the dash forms
  // in the next test get an error for the same kind of mistake.
  EXPECT_TRUE(parse({"/PLAIN", "/words"}).popupMode) << "slash forms matching nothing are ignored";
}

// A value must be joined with "=", so "--wsize" followed by "8" lacks its value. Of several
// mistakes only the first is reported (dash-12), and arguments after "--" are not examined
// (dash-14).
TEST(Options, DashFormsAreExactAndAWrongOneIsReportedWithNothingApplied) {
  const struct {
    const char* id;
    std::vector<std::string> args;
    const char* error;  // empty: taken
  } cases[] = {
      {"dash-1", {"--versio"}, "unknown option '--versio'"},
      {"dash-2", {"--nopopx"}, "unknown option '--nopopx'"},
      {"dash-3", {"-x"}, "unknown option '-x'"},
      {"dash-4", {"-hV"}, "unknown option '-hV'"},
      {"dash-5", {"--mono=yes"}, "option '--mono' takes no value"},
      {"dash-6", {"--wsize", "8"}, "option '--wsize' needs a value (--wsize=n)"},
      {"dash-7", {"--wsize=8x"}, "bad value '8x' for option '--wsize'"},
      {"dash-8", {"--wsize=65"}, "bad value '65' for option '--wsize'"},
      {"dash-9", {"--radix=q"}, "bad value 'q' for option '--radix'"},
      {"dash-10", {"--tapefile="}, "option '--tapefile' needs a value (--tapefile=f)"},
      {"dash-11", {"--nopop", "vim"}, "unexpected argument 'vim' (a command to host follows '--')"},
      {"dash-12", {"--wsize=8", "--bad", "--worse"}, "unknown option '--bad'"},
      {"dash-13", {"--wsize=64", "--radix=Hex", "--BATCH", "--batch=", "-h", "-V"}, ""},
      {"dash-14", {"--", "vim", "--bad"}, ""},
  };
  for (const auto& c : cases) {
    const ParsedOptions parsed = parseOptions(kWordOptions, c.args);
    EXPECT_EQ(parsed.error, c.error) << c.id;
    if (*c.error != 0) {
      // dash-12 is the telling case: its valid --wsize=8 stands before the bad option, and the
      // word size must still be the default 16.
      EXPECT_EQ(parsed.settings.wordSize, 16) << c.id << ": nothing applied";
    }
  }
  EXPECT_TRUE(parseOptions(kSharedOptions, std::vector<std::string>{"--wsize=8"})
                  .error.starts_with("unknown option"))
      << "not an option of tavf";
}

TEST(Options, DashFormsSetWhatTheSlashFormsSet) {
  EXPECT_EQ(parse({"--wsize=0"}).wordSize, 64);
  EXPECT_EQ(parse({"--radix=float"}).radix, Radix::floatMode);
  EXPECT_EQ(parse({"--Radix=B"}).radix, Radix::binary);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"-V"}).version);
  // Both forms share one first-wins rule, so a dash form written first also beats a later slash
  // form, and the other way round in the next line.
  EXPECT_EQ(parse({"--alt", "/ALT-CTRL"}).hotkeyMask, kHotkeyAlt) << "the first written wins";
  EXPECT_EQ(parse({"/RADIX=O", "--radix=d"}).radix, Radix::octal);
}

TEST(Options, BatchModeAndItsScript) {
  const Settings piped = parse({"--batch", "--screen"});
  EXPECT_TRUE(piped.batch);
  // No name and "-" are kept apart here, an empty string against "-", though the usage text gives
  // both the same meaning, standard input.
  EXPECT_TRUE(piped.batchFile.empty());
  EXPECT_TRUE(piped.screen);
  EXPECT_EQ(parse({"--batch=Keys.txt"}).batchFile, "Keys.txt");
  EXPECT_EQ(parse({"/BATCH=-"}).batchFile, "-");
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--VERSION"}).version);
}

// Identity as a profile holds it; only the fields start-up's texts read.
shell::Profile identity(const char* product, const char* exe, const char* title, char letter) {
  shell::Profile p{};
  p.programName = "tavx";
  p.productName = product;
  p.exeName = exe;
  p.bannerTitle = title;
  p.hotkeyLetter = letter;
  p.defaultTapeFile = "TAVX.TAP";
  return p;
}

const shell::Profile kWordProfile =
    identity("TAVRO-P", "TAVP.EXE", "TAVRO-P  PROGRAMMER'S  CALCULATOR", 'P');

TEST(Banner, FortyColumnLinesWithTheHotkeyOfTheMask) {
  const std::string text = banner(kWordProfile, kHotkeyAlt);
  std::vector<std::string> lines;
  size_t start = 0;
  // Collects only text that ends in a newline; anything after the last one would not be counted
  // among the five lines.
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 40u) << line;
  EXPECT_NE(lines[0].find(" TAVRO-P  PROGRAMMER'S  CALCULATOR "), std::string::npos);
  EXPECT_NE(lines[2].find("Version 3.00"), std::string::npos);
  // The cast matters where char is signed: there the stored character is negative and would never
  // equal the plain int 176.
  EXPECT_EQ(lines[2].front(), static_cast<char>(176));
  EXPECT_EQ(lines[2].back(), static_cast<char>(176));
  // The key combination comes from the mask and the letter from the profile: Alt with 'P' gives
  // ALT-P, Alt-Ctrl with 'F' gives ALT-CTRL-F.
  EXPECT_NE(lines[4].find("PRESS ALT-P TO INVOKE"), std::string::npos);
  const shell::Profile f = identity("TAVRO-F", "TAVF.EXE", "TAVRO-F FINANCIAL CALCULATOR", 'F');
  EXPECT_NE(banner(f, kHotkeyAltCtrl).find("PRESS ALT-CTRL-F TO INVOKE"), std::string::npos);
  EXPECT_EQ(installedText(f), "TAVRO-F already installed.");
  EXPECT_EQ(loadFailedText(f), "Could not load TAVF.EXE");
  EXPECT_EQ(versionText(f), "TAVRO-F 3.00");
}

TEST(Usage, EveryOptionOfTheTableInBothFormsAndNoOther) {
  const std::string word = usageText(kWordProfile, kWordOptions, "About.\n", "Keys.\n");
  EXPECT_TRUE(word.starts_with("usage: tavx [options] [-- command [argument...]]\nAbout.\n\n"))
      << word;
  EXPECT_TRUE(word.ends_with("\nKeys.\n")) << word;
  // The slash form starts after 2 columns, the dash form after 16 and the text after 31. The last
  // two literals have no comma between them, so they form one item and the continuation line is
  // checked together with its option.
  for (const char* line : {
           "  /WSIZE=n      --wsize=n      word size 1..64 (0 is 64; default 16)\n",
           "  /ALT          --alt          hotkey Alt+P instead of Alt+Shift+P\n",
           "  /TAPEFILE=f   --tapefile=f   the tape file (default TAVX.TAP)\n",
           "  /BATCH[=f]    --batch[=f]    run the key script f (none or -: standard input),\n"
           "                               the tape on standard output\n",
       })
    EXPECT_NE(word.find(line), std::string::npos) << line << word;
  const std::string shared = usageText(kWordProfile, kSharedOptions, "", "");
  EXPECT_EQ(shared.find("WSIZE"), std::string::npos) << shared;
  EXPECT_EQ(shared.find("RADIX"), std::string::npos) << shared;
  EXPECT_NE(usageText(kWordProfile, kSciOptions, "", "").find("  /SCI          --sci  "),
            std::string::npos);
}

// Forms wider than their columns put their text on the next line, so every text starts in one
// column.
TEST(Usage, AnOptionWiderThanItsColumnsHasItsTextBelow) {
  // "/BATCH-LIMIT=n" has 14 characters and fills its column up to 16, so one space is put before
  // the dash form. That form then ends at column 32, past the text's start at 31, and the text
  // moves down a line.
  constexpr Option kWide[] = {kBatchLimitOption, kBatchOption};
  const std::string usage = usageText(kWordProfile, kWide, "", "");
  EXPECT_NE(usage.find("  /BATCH-LIMIT=n --batch-limit=n\n"
                       "                               with --batch: a script of at most n"),
            std::string::npos)
      << usage;
}

}  // namespace
}  // namespace resident
