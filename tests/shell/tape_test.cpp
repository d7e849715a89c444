// The tape: key and result lines in the window image and on the tape file and printer, the
// stamp with the DOS date and time, the switches and their keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "shell/display_line.h"
#include "shell/key_input.h"
#include "shell/tape_fixture.h"

namespace shell {
namespace {

using testing::ShellBench;
using testing::TempDir;

// FAh is the CP437 raised dot the tape uses as leader. The window and the tape file get this byte,
// while the printer gets a blank in its place.
const std::string kDots(int n) {
  return std::string(n, '\xFA');
}
const std::string kBlanks(int n) {
  return std::string(n, ' ');
}

// The help image cell attribute of an indicator: on-cells at window column 18, off-cells 21.
uint8_t indicatorAttr(Shell& shell, int row, int column) {
  // The image data is rows * columns characters followed by as many attributes, so the first block
  // is skipped to reach an attribute. Row 7 is the printer's indicator and row 8 the tape file's.
  // The active side shows 70h, the other 07h.
  const ScreenImage image = helpImage(shell.windows);
  return image.data[image.rows * image.columns + row * image.columns + column];
}

// One tapeLine call: the calculator state it reads, and what must come out in the window and on
// the file. The two texts that may be null also decide the flags passed to tapeLine, so an absent
// text and an empty one are different cases.
struct LineCase {
  const char* id;
  const Profile* profile;
  bool floatMode;
  bool entryNegative;
  bool displayNegative;
  const char* entry;  // nullptr: the line has no entry
  KeyWord key;
  const char* display;  // nullptr: the line has no result
  std::string keyRow;   // window row 20 (or 21 without result), columns 1..lastColumn
  std::string resultRow;
  std::string file;  // what the tape file received
};

TEST(Tape, KeyAndResultLinesInTheWindowAndOnTheFile) {
  const Profile* p = &testing::kSeparateSignProfile;
  const Profile* f = &testing::kDecimalProfile;
  // Key rows fill the inner width, 24 columns for the separate-sign profile and 27 for the decimal
  // one. In tape-1 that is " 12.5" (5) + 17 dots + " +" (2) = 24. Results line up on the decimal
  // point: column 12 in tape-1 and tape-6, column 15 in tape-5 and tape-9. The window cuts what
  // does not fit but the file keeps it. Tape-7 shows 22 of the 30 digits, and tape-9 drops the
  // leading "12,3" of its 20 characters to show the last 16.
  const LineCase cases[] = {
      {"tape-1 float 12.5 +", p, true, false, false, "12.5", testing::kPlus, "12.5 ",
       " 12.5" + kDots(17) + " +", kBlanks(9) + "12.5 " + kBlanks(10),
       "12.5 " + kDots(17) + " +\r\n" + kBlanks(8) + "12.5 \r\n"},
      {"tape-2 key 0 after an entry", p, false, false, false, "5", 0, nullptr,
       " 5" + kDots(20) + "  ", "", "5" + kDots(20) + "\r\n"},
      {"tape-3 key 0, financial", f, false, false, false, nullptr, 0, nullptr,
       " " + kDots(23) + "   ", "", kDots(23) + "\r\n"},
      {"tape-4 negative integer entry and result", p, false, true, true, "12", testing::kPlus, "12",
       "-12" + kDots(19) + " +", kBlanks(12) + "-12" + kBlanks(9),
       "-12 " + kDots(19) + " +\r\n" + kBlanks(11) + "-12\r\n"},
      {"tape-5 signs in the texts, name to the last column", f, false, true, true, "-3.5", 0x2368,
       "-3.50", " -3.5" + kDots(16) + " ENTER", kBlanks(12) + "-3.50" + kBlanks(10),
       "-3.5 " + kDots(16) + " ENTER\r\n" + kBlanks(10) + "-3.50\r\n"},
      {"tape-6 float mode ignores the entry sign flag", p, true, true, true, "-2", testing::kPlus,
       "-2. ", " -2" + kDots(19) + " +", kBlanks(9) + "-2. " + kBlanks(11),
       "-2 " + kDots(19) + " +\r\n" + kBlanks(8) + "-2. \r\n"},
      {"tape-7 an entry longer than the window", p, false, false, false,
       "111111111111111111111111111111", testing::kPlus, nullptr, " " + std::string(22, '1') + "+",
       "", std::string(30, '1') + "  +\r\n"},
      {"tape-8 a key whose record has no name", p, false, false, false, nullptr, testing::kShowHex,
       nullptr, " " + kDots(22) + " ", "", " " + kDots(22) + " \r\n"},
      {"tape-9 a result wider than its place", f, false, false, false, nullptr, testing::kPlus,
       "12,345,678,901,234.5", " " + kDots(24) + " +",
       std::string("45,678,901,234.5") + kBlanks(11),
       " " + kDots(24) + " +\r\n12,345,678,901,234.5\r\n"},
  };
  // Each case has its own directory and bench, so neither an earlier tape row nor an earlier file
  // line can show up in its expectations.
  for (const LineCase& c : cases) {
    TempDir dir("tavro-tape-line");
    ShellBench bench(*c.profile);
    Shell& shell = bench.shell;
    // The entry text and the sign and mode flags reach the tape through the tapeEntry hook, while
    // the result text is taken from the shell's own display buffer. Both have to be set before
    // tapeLine runs.
    bench.calc.floatMode = c.floatMode;
    bench.calc.entryNegative = c.entryNegative;
    bench.calc.displayNegative = c.displayNegative;
    bench.calc.entryText = c.entry != nullptr ? c.entry : "";
    std::snprintf(shell.display.displayText, sizeof shell.display.displayText, "%s",
                  c.display != nullptr ? c.display : "");
    ASSERT_TRUE(setTapeFileName(shell, dir.file("T.TAP").c_str()));
    toggleTapeFile(shell);
    // Without an open file the comparison at the end would only show missing bytes, so the case
    // stops here instead.
    ASSERT_TRUE(shell.tape.tapeFileOpen) << c.id;
    tapeLine(shell, c.key, c.entry != nullptr, c.display != nullptr);
    closeTapeFile(shell);
    // New lines come in at row 21 and push the older ones up. A key line followed by a result
    // therefore ends on row 20, and one without a result stays on row 21.
    if (c.display != nullptr) {
      EXPECT_EQ(bench.tapeRow(20), c.keyRow) << c.id;
      EXPECT_EQ(bench.tapeRow(21), c.resultRow) << c.id;
    } else {
      EXPECT_EQ(bench.tapeRow(21), c.keyRow) << c.id;
    }
    EXPECT_EQ(testing::fileBytes(dir.file("T.TAP")), c.file) << c.id;
  }
}

TEST(Tape, WindowKeepsTheLast21LinesInsideItsFrame) {
  ShellBench bench;
  Shell& shell = bench.shell;
  // Key 0 without a result adds one line per call. After 30 calls rows 1..21 hold entries 10..30,
  // since 30 - 21 + 1 = 10.
  for (int i = 1; i <= 30; ++i) {
    bench.calc.entryText = std::to_string(i);
    tapeLine(shell, 0, true, false);
  }
  EXPECT_EQ(bench.tapeRow(21).substr(0, 3), " 30");
  EXPECT_EQ(bench.tapeRow(1).substr(0, 3), " 10");
  const ScreenImage image = tapeImage(shell);
  auto cell = [&](int row, int column) { return image.data[row * image.columns + column]; };
  // The frame is made of CP437 double-line characters: corners C9h and BCh, side BAh, and CCh
  // where the rule above the bottom text meets the left side. The window is 25 rows by 27 columns,
  // so its last cell is (24, 26).
  EXPECT_EQ(cell(0, 0), 0xC9);
  EXPECT_EQ(cell(1, 0), 0xBA);
  EXPECT_EQ(cell(21, 26), 0xBA);
  EXPECT_EQ(cell(21, 25), ' ') << "the column right of the scrolled ones stays blank";
  EXPECT_EQ(cell(22, 0), 0xCC);
  EXPECT_EQ(cell(24, 26), 0xBC);
  std::string bottom(reinterpret_cast<const char*>(&image.data[23 * image.columns + 2]), 23);
  EXPECT_EQ(bottom, "Press F2 to Remove Tape");
  const uint8_t* attrs = image.data + image.rows * image.columns;
  EXPECT_EQ(attrs[0], 0x03);
  EXPECT_EQ(attrs[21 * image.columns + 5], 0x07);
  EXPECT_EQ(attrs[23 * image.columns + 5], 0x03);
}

TEST(Tape, ShowErrorRecordsTheLastKeyAndTheErrorText) {
  ShellBench bench;
  // showError is given neither key nor entry. The key line expected below comes from the lastKey,
  // digitsEntered and tapeEntry hooks, so all three fields are filled first.
  bench.calc.lastKey = testing::kPlus;
  bench.calc.digits = true;
  bench.calc.entryText = "7";
  showError(bench.shell, 3);
  EXPECT_EQ(bench.tapeRow(20), " 7" + kDots(20) + " +");
  // Argument 3 is shown as "Error 2", one less than the number passed in.
  EXPECT_EQ(bench.tapeRow(21), kBlanks(8) + "Error 2" + kBlanks(9));
}

TEST(Tape, TapeFileGrowsAcrossSessionsWithCrLfLines) {
  TempDir dir("tavro-tape-sessions");
  const std::string name = dir.file("SESSIONS.TAP");
  for (const char* entry : {"1", "2"}) {
    ShellBench bench;
    Shell& shell = bench.shell;
    ASSERT_TRUE(setTapeFileName(shell, name.c_str()));
    // The switch is set directly because toggleTapeFile would open the file itself, and here the
    // frame entry call has to do it.
    shell.tape.tapeFileOn = true;
    shell.frame.openTapeFileIfOn(shell);  // frame entry
    bench.calc.entryText = entry;
    tapeLine(shell, 0, true, false);
    shell.frame.closeTapeFileIfOpen(shell);  // frame exit
    EXPECT_FALSE(shell.tape.tapeFileOpen);
  }
  EXPECT_EQ(testing::fileBytes(name), "1" + kDots(20) + "\r\n2" + kDots(20) + "\r\n");
}

TEST(Tape, PrinterNamedByTavPrinterGetsBlanksForDotLeaders) {
  TempDir dir("tavro-tape-printer");
  const std::string printer = dir.file("PRN.TXT");
  ::setenv("TAV_PRINTER", printer.c_str(), 1);
  {
    // The variable is read while the bench is built: it is set before this and removed right
    // after, yet the printer still works. Removing it early also keeps it from benches built
    // later.
    ShellBench bench;
    ::unsetenv("TAV_PRINTER");
    togglePrinter(bench.shell);
    EXPECT_EQ(indicatorAttr(bench.shell, 7, 18), 0x70);
    EXPECT_EQ(indicatorAttr(bench.shell, 7, 21), 0x07);
    bench.calc.entryText = "42";
    tapeLine(bench.shell, testing::kPlus, true, false);
    togglePrinter(bench.shell);
    EXPECT_EQ(indicatorAttr(bench.shell, 7, 18), 0x07);
    // Taped with the printer switched off again, so the file must hold just the first line.
    tapeLine(bench.shell, testing::kPlus, true, false);
  }
  // The same 19 places that hold dots in the window and on the tape file are blanks here.
  EXPECT_EQ(testing::fileBytes(printer), "42 " + kBlanks(19) + " +\r\n");
}

TEST(Tape, TapeFileThatCannotBeOpenedSwitchesItselfOff) {
  TempDir dir("tavro-tape-bad-path");
  std::string console;
  ShellBench bench;
  Shell& shell = bench.shell;
  // Collects what DOS writes to the console, to show that a failed open does not send tape text
  // there.
  bench.pc.dos.config.output = [&](std::string_view text) { console += text; };
  const std::string name = dir.file("missing-directory/T.TAP");
  ASSERT_TRUE(setTapeFileName(shell, name.c_str()));
  const int beepsBefore = bench.beeps();
  toggleTapeFile(shell);
  EXPECT_FALSE(shell.tape.tapeFileOn);
  EXPECT_FALSE(shell.tape.tapeFileOpen);
  EXPECT_EQ(indicatorAttr(shell, 8, 18), 0x07) << "on-cells plain";
  EXPECT_EQ(indicatorAttr(shell, 8, 21), 0x70) << "off-cells active";
  EXPECT_EQ(bench.beeps(), beepsBefore + 1);
  bench.calc.entryText = "9";
  tapeLine(shell, testing::kPlus, true, false);
  EXPECT_EQ(bench.tapeRow(21), " 9" + kDots(20) + " +") << "the window still records";
  EXPECT_EQ(console, "") << "nothing goes to the console";
  EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "nothing was created";
  // An fd of -1 marks a free entry of the DOS file table, so the failed open has left no handle
  // taken.
  for (const platform::DosFile& file : bench.pc.dos.files) EXPECT_EQ(file.fd, -1);

  // At frame entry the same: the switch goes off with a beep.
  platform::speakerTimePassed(bench.pc.devices().speaker);
  // Set by hand so that the open is tried by the frame entry call and not by the toggle.
  shell.tape.tapeFileOn = true;
  shell.frame.openTapeFileIfOn(shell);
  EXPECT_FALSE(shell.tape.tapeFileOn);
  // Counted from the same start as before: one beep for the toggle and one for the frame entry.
  EXPECT_EQ(bench.beeps(), beepsBefore + 2);
}

TEST(Tape, TogglingTheTapeFileOpensAndClosesIt) {
  TempDir dir("tavro-tape-toggle");
  ShellBench bench;
  Shell& shell = bench.shell;
  ASSERT_TRUE(setTapeFileName(shell, dir.file("T.TAP").c_str()));
  toggleTapeFile(shell);
  EXPECT_TRUE(shell.tape.tapeFileOpen);
  EXPECT_EQ(indicatorAttr(shell, 8, 18), 0x70);
  bench.calc.entryText = "1";
  tapeLine(shell, 0, true, false);
  toggleTapeFile(shell);
  EXPECT_FALSE(shell.tape.tapeFileOpen);
  // Taped after the file was closed, so it must not add a second line to it.
  tapeLine(shell, 0, true, false);
  EXPECT_EQ(testing::fileBytes(dir.file("T.TAP")), "1" + kDots(20) + "\r\n");
  // A new bench is used because this one's name has been changed. The temporary lives until the
  // comparison is done, so the returned text stays valid that long.
  EXPECT_STREQ(tapeFileName(ShellBench().shell), "TAVT.TAP") << "the default name";
}

// Month, day, hour, minute and second are all below ten, so the stamp "03/07/26 09:05:02" also
// proves the zero padding and the two-digit year.
platform::DosDateTime fixedClock() {
  platform::DosDateTime t;
  t.year = 2026;
  t.month = 3;
  t.day = 7;
  t.hour = 9;
  t.minute = 5;
  t.second = 2;
  return t;
}

struct StampCase {
  const char* id;
  std::string typed;  // "\b" is Backspace
  bool cancelled;
  std::string stampRow;
  std::string file;
};

TEST(Tape, StampWritesTheMessageAndTheDosDateAndTime) {
  // A message is right-aligned to end at column 21: 18 blanks + "END" = 21, then 3 blanks fill the
  // 24 columns. The file line stops after column 21. In stamp-4 the message is 23 characters long
  // and starts at column 1: "b" replaces the 23rd "a", then "c" replaces "b", which leaves 22
  // times "a" and "c".
  const StampCase cases[] = {
      {"stamp-1 END", "END", false, kBlanks(18) + "END" + kBlanks(3), kBlanks(18) + "END\r\n"},
      {"stamp-2 Backspace", "ENX\bD", false, kBlanks(18) + "END" + kBlanks(3),
       kBlanks(18) + "END\r\n"},
      {"stamp-3 other keys ignored", std::string("E\x01N\tD"), false,
       kBlanks(18) + "END" + kBlanks(3), kBlanks(18) + "END\r\n"},
      {"stamp-4 the 24th character replaces the 23rd", std::string(23, 'a') + "bc", false,
       std::string(22, 'a') + "c ", std::string(22, 'a') + "c\r\n"},
      {"stamp-5 an empty message", "", false, kBlanks(24), kBlanks(21) + "\r\n"},
  };
  for (const StampCase& c : cases) {
    TempDir dir("tavro-tape-stamp");
    ShellBench bench;
    Shell& shell = bench.shell;
    bench.pc.dos.config.clock = fixedClock;
    ASSERT_TRUE(setTapeFileName(shell, dir.file("T.TAP").c_str()));
    toggleTapeFile(shell);
    for (char ch : c.typed) {
      if (ch == '\b') {
        bench.keys.backspace();
      } else {
        bench.keys.type(static_cast<uint8_t>(ch));
      }
    }
    // tapeStamp reads keys in its own loop until Enter or Esc, so the whole input is queued before
    // the call.
    bench.keys.enter();
    tapeStamp(shell);
    closeTapeFile(shell);
    EXPECT_EQ(bench.tapeRow(20), c.stampRow) << c.id;
    EXPECT_EQ(bench.tapeRow(21), "    03/07/26 09:05:02   ") << c.id;
    EXPECT_EQ(testing::fileBytes(dir.file("T.TAP")), c.file) << c.id << ": no date line";
  }
}

TEST(Tape, StampCancelledByEscRecordsNothingAndRemovesItsBox) {
  ShellBench bench;
  Shell& shell = bench.shell;
  // These 28 columns are as wide as the stamp box. They are saved before it opens, to compare with
  // the screen after Esc.
  const std::string before = bench.screenText(3, 10, 37);
  bench.keys.typeText("END");
  bench.keys.esc();
  tapeStamp(shell);
  EXPECT_EQ(bench.tapeRow(21), kBlanks(24));
  EXPECT_EQ(bench.screenText(3, 10, 37), before);
  // An empty feed shows that the Esc was really read and that the box did not close before it.
  EXPECT_TRUE(bench.keys.used());
}

TEST(Tape, StampBoxShowsTitleAndTypedMessage) {
  ShellBench bench;
  Shell& shell = bench.shell;
  bench.keys.typeText("HI");
  tapeStamp(shell);  // the feed runs dry: the BIOS answers Esc
  // The box image holds what the screen showed while it was up.
  const ScreenImage box{shell.tape.stampBox, 3, 28};
  // The title starts at column 2 of the box's row 0. The typed text starts at column 3 of row 1,
  // which is offset 28 + 3 = 31 in a box 28 columns wide.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(box.data + 2), 24),
            "Enter Tape Stamp Message");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(box.data + 28 + 3), 2), "HI");
}

TEST(Tape, StampOverTheShownWindowsUpdatesTheTapeOnScreen) {
  ShellBench bench;
  Shell& shell = bench.shell;
  bench.pc.dos.config.clock = fixedClock;
  toggleHelp(shell);
  showTapeWindow(shell);
  toggleHelp(shell);  // the tape lies over the help: nothing removed
  ASSERT_TRUE(shell.windows.helpShown && shell.windows.tapeShown);
  bench.keys.typeText("END");
  bench.keys.enter();
  tapeStamp(shell);
  // The tape window's left edge is at screen column 53, so its inner columns 1..24 are screen
  // columns 54..77. Reading the screen and not the image shows that the stamp redraws a visible
  // tape.
  EXPECT_EQ(bench.screenText(20, 54, 77), kBlanks(18) + "END" + kBlanks(3));
  EXPECT_EQ(bench.screenText(21, 54, 77), "    03/07/26 09:05:02   ");
  // Windows close from the top down: the tape goes first and uncovers the help, which the second
  // call then closes.
  EXPECT_TRUE(closeTopWindow(shell));
  EXPECT_FALSE(shell.windows.tapeShown);
  EXPECT_EQ(bench.screenText(4, 53, 53), "\xC9") << "the help window is back under it";
  EXPECT_TRUE(closeTopWindow(shell));
}

TEST(Tape, FunctionKeysWorkOverTheWindows) {
  TempDir dir("tavro-tape-keys");
  ShellBench bench;
  Shell& shell = bench.shell;
  ASSERT_TRUE(setTapeFileName(shell, dir.file("T.TAP").c_str()));
  // Columns 53..79 are the 27 columns the tape window covers. They are saved to check that the
  // second F2 puts back what was under it.
  const std::string face = bench.screenText(10, 53, 79);
  bench.keys.type(0x3C00);  // F2: tape window
  bench.keys.type(0x3D00);  // F3: printer, also while the tape is shown
  bench.keys.type(0x3E00);  // F4: tape file
  bench.keys.type(0x3C00);  // F2: tape window off
  bench.keys.type(0x2C7A);  // z reaches the calculator
  // One call handles the four function keys itself and returns the first key meant for the
  // calculator. Keystrokes are BIOS words, scan code in the high byte and ASCII in the low one, so
  // function keys have a low byte of 0.
  EXPECT_EQ(nextKey(shell), 0x2C7A);
  EXPECT_FALSE(shell.windows.tapeShown);
  EXPECT_TRUE(shell.tape.printerOn);
  EXPECT_TRUE(shell.tape.tapeFileOn);
  EXPECT_EQ(bench.screenText(10, 53, 79), face);
  // Closes the file that F4 opened.
  toggleTapeFile(shell);
}

}  // namespace
}  // namespace shell
