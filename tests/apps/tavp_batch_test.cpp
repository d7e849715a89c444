// The built tavp in batch mode: key scripts through the calculator's real key path, the tape
// on standard output, the final screen with --screen, the script checked before anything
// runs, the options, the tape file, and the banner of an interactive start beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/batch_run.h"
#include "host/cp437.h"

namespace apps::testing {
namespace {

// The tape as the calculator lays it out, built independently of the program. A key line: the
// entry text, a blank, dot leaders from column L + 2 to the column before the name, a blank
// and the key's name ending at column 24.
size_t columns(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string dots(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += "\xC2\xB7";  // CP437 250
  return text;
}

std::string keyLine(std::string_view entry, std::string_view name) {
  return std::string(entry) + " " + dots(22 - columns(name) - entry.size()) + " " +
         std::string(name);
}

// A result line: the text placed so that its "." (or its end) is on column 16, or column 12
// in float mode; the column before the text holds the sign.
std::string resultLine(std::string_view text, bool negative = false, size_t pointColumn = 16) {
  const size_t point = std::min(text.find('.'), text.size());
  const size_t k = pointColumn - 1 - point;
  return std::string(k - 2, ' ') + (negative ? "-" : " ") + std::string(text);
}
std::string floatResult(std::string_view text) {
  return resultLine(text, false, 12);
}

struct TapeCase {
  const char* id;
  const char* options;
  const char* script;
  std::vector<std::string> tape;
};

TEST(TavpBatch, EveryStepOfTheScriptIsOnTheTape) {
  const TapeCase cases[] = {
      {"tape-1",
       "",
       "2 ENTER 3 + 4 x↔y",
       {keyLine("2", "ENTER"), resultLine("2"), keyLine("3", "+"), resultLine("5"),
        keyLine("4", "x↔y"), resultLine("5")}},
      {"tape-2",
       "",
       "Float 4 1 ENTER 3 ÷",
       {keyLine("", "Float"), keyLine("", "4"), floatResult("0.0000 "), keyLine("1", "ENTER"),
        floatResult("1.0000 "), keyLine("3", "÷"), floatResult("0.3333 ")}},
      {"tape-3", "", "1 1 RLn", {keyLine("11", "RLn"), resultLine("Error 2")}},
      {"tape-4",
       "",
       "Dec 1 2 ChS 3 x↔y",
       {keyLine("", "Dec"), resultLine("0"), keyLine("3", "x↔y"), resultLine("12", true)}},
      {"tape-5",
       "",
       "5 Sto 3 Rcl 3",
       {keyLine("5", "Sto"), keyLine("", "3"), resultLine("5"), keyLine("", "Rcl"),
        keyLine("", "3"), resultLine("5")}},
      // Program entry records nothing; the run records every step it executes.
      {"tape-6",
       "",
       "P/R Lbl 1 5 Rtn P/R Gsb 1",
       {keyLine("", "Gsb"), keyLine("", "1"), keyLine("", "Lbl"), keyLine("", "1"),
        keyLine("5", "Rtn"), resultLine("5")}},
      {"tape-7",
       "",
       "SF 3 Stat",
       {keyLine("", "SF"), keyLine("", "3"), resultLine("0000"), keyLine("", "Stat"),
        resultLine("0000")}},
      {"tape-8", "", "", {}},
  };
  for (const TapeCase& c : cases) {
    TempDirectory dir;
    const BatchResult run =
        runTavp(dir.path(), words(std::string("--batch ") + c.options), c.script);
    EXPECT_EQ(run.status, 0) << c.id << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.id;
    EXPECT_EQ(splitLines(run.out), c.tape) << c.id << ":\n" << run.out;
  }
}

struct DisplayCase {
  const char* id;
  const char* options;
  const char* script;
  const char* display;  // the display window at the end, blanks collapsed
};

// 123456789ABCDEF0h in binary with all 64 digits shown.
#define WIDE_BINARY "1 2 3 4 5 6 7 8 9 A B C D E F 0 SF 3 Bin "

TEST(TavpBatch, TheFinalScreenShowsWhatTheKeysLeftInX) {
  const DisplayCase cases[] = {
      {"stack-1", "", "2 ENTER 3 + 4 x↔y", "5 Hex"},  // + set the lift: 4 pushed the 5 to Y
      {"stack-2", "", "2 ENTER 3 + 4", "4 Hex"},
      {"stack-3", "", "5 ENTER 6 Clx 7 +", "C Hex"},            // 7 replaced the cleared X
      {"stack-4", "", "1 ENTER 2 ENTER 3 + Bsp 7 +", "8 Hex"},  // BSP without digits is CLx
      {"stack-5", "", "1 2 <Backspace>", "1 Hex"},
      {"stack-6", "", "3 ENTER 1 2 <z> +", "15 Hex"},  // OFF keeps the number being typed
      {"stack-7", "", "3 ENTER 1 2 <Esc> +", "15 Hex"},
      {"stack-8", "", "4 ENTER 5 Pse +", "9 Hex"},  // keys that leave X alone keep the 5
      {"stack-9", "", "4 ENTER 5 Bst +", "9 Hex"},
      {"stack-10", "", "4 ENTER 5 Rtn +", "9 Hex"},
      {"stack-11", "", "1 2 3 4 5", "1234 Hex"},  // the 5 does not fit 16 bits
      {"stack-12", "", "Dec 4 0 0 0 0", "- 25536 Dec"},
      {"stack-13", "", "Dec 1 2 ChS 3 x↔y", "- 12 Dec"},
      {"stack-14", "", "2 <KP+> 3 <KP+>", "5 Hex"},
      {"stack-15", "", "2 ENTER 3 <=>", "3 Hex"},  // "=" without Shift is no key
      {"stack-16", "", "2 ENTER 3 <+>", "5 Hex"},
      {"stack-21", "", "6 ENTER 7 <*>", "2A Hex"},  // the main keyboard's * is ×
      {"stack-22", "", "6 ENTER 7 <KP*>", "2A Hex"},
      // Names in another case, as the Face prints them; a byte-order mark before the script.
      {"case-1", "",
       "\xEF\xBB\xBF"
       "2 enter 3 + 4 X↔Y",
       "5 Hex"},
      {"case-2", "", "P/R LBL 1 5 RTN P/R gsb 1", "5 Hex"},
      {"case-3", "", "DEC 1 2 CHS", "- 12 Dec"},
      {"stack-17", "", "6 ENTER 0 ÷", "Error 0 Hex"},
      {"stack-18", "", "7 ENTER 8 R↓", "7 Hex"},
      {"stack-19", "", "1 ENTER 2 ENTER 3 ENTER 4 R↑", "1 Hex"},
      {"stack-20", "", "1 ENTER 2 ENTER 3 ENTER 4 R↓", "3 Hex"},
      {"lstx-1", "", "6 ENTER 7 + Lstx", "7 Hex"},
      {"lstx-2", "", "2 ENTER 3 * 6 ENTER 7 * Lstx", "7 Hex"},  // × saves LstX as + does
      {"lstx-3", "", "8 ENTER 2 ÷ Lstx", "2 Hex"},
      {"lstx-4", "", "5 ENTER 6 ENTER Lstx", "0 Hex"},  // ENTER saves nothing
      {"wndo-1", "/WSIZE=64", WIDE_BINARY, "← 11110000 Bin"},
      {"wndo-2", "/WSIZE=64", WIDE_BINARY "Wndo 1", "← 11011110 → Bin"},
      {"wndo-3", "/WSIZE=64", WIDE_BINARY "Wndo 7", "00010010 → Bin"},
      // WNDO does not keep the window: the next key starts from window 0.
      {"wndo-4", "/WSIZE=64", WIDE_BINARY "Wndo 1 «", "← 1110000 Bin"},
      {"wndo-5", "/WSIZE=64", WIDE_BINARY "Wndo 1 Clx", "← 00000000 Bin"},
      // « and » keep the window for the key after them.
      {"wndo-6", "/WSIZE=64", WIDE_BINARY "« «", "← 110000 Bin"},
      {"wndo-7", "/WSIZE=64", WIDE_BINARY "« « »", "← 1110000 Bin"},
      {"wndo-8", "/WSIZE=64", WIDE_BINARY "»", "← 01111000 → Bin"},
      {"wndo-9", "/WSIZE=64", WIDE_BINARY "« « ENTER", "← 110000 Bin"},
      {"wndo-10", "/WSIZE=64", WIDE_BINARY "« « ENTER ENTER", "← 11110000 Bin"},
      {"wndo-11", "", "5 Wndo 8", "Error 1 Hex"},
      {"bits-1", "", "SF 3", "0000 Hex"},
      {"bits-2", "", "SF 3 1 2", "0012 Hex"},
      {"bits-3", "", "SF 3 CF 3 1 2", "12 Hex"},
      {"bits-4", "", "SF 4", "0 Hex C"},
      {"bits-5", "", "SF 6", "Error 1 Hex"},
      {"bits-6", "", "9 ENTER 1 1 RLn", "Error 2 Hex"},  // a count of 17 at 16 bits
      {"bits-7", "", "1 1 MaskL", "Error 2 Hex"},
      {"bits-8", "", "1 1 MaskR", "Error 2 Hex"},
      {"bits-9", "", "1 ENTER 1 0 SB", "Error 2 Hex"},  // bit 16 of a 16-bit word
      {"bits-10", "", "1 ENTER 1 0 CB", "Error 2 Hex"},
      {"bits-11", "", "1 ENTER F SB", "8001 Hex"},
      {"bits-12", "/WSIZE=8", "8 1 SL", "2 Hex C"},
      {"bits-13", "/WSIZE=8", "8 1 RLC RLC", "5 Hex"},
      {"bits-14", "/WSIZE=8", "8 1 ENTER 4 RLn", "18 Hex"},
      {"bits-15", "/WSIZE=8", "3 MaskL", "E0 Hex"},
      {"bits-16", "/WSIZE=8", "3 MaskR", "7 Hex"},
      {"bits-17", "", "F F F F #B", "10 Hex"},
      {"bits-18", "", "1 LJ", "F Hex"},
      {"bits-19", "", "1 LJ x↔y", "8000 Hex"},
      {"bits-20", "/WSIZE=12", "0 Not", "FFF Hex"},
      {"float-1", "", "Float 4 1 ENTER 3 ÷", "0.3333 Float"},
      {"float-2", "", "1 2 3 4 Float 2", "0.00 Float"},
      {"float-3", "", "1 2 3 4 Float 2 Hex", "1234 Hex"},
      {"float-4", "", "Float 2 1 2 3 4 5 6 7 8 9", "12,345,678. Float"},
      {"float-5", "", "Float 2 EEx 5", "1. +05 Float"},
      {"float-6", "", "Float 2 2 EEx 3 ChS ENTER", "0.002 Float"},
      {"float-7", "", "Float 2 1 ENTER 0 ÷", "Error 0 Float"},
      {"float-8", "", "Float 4 Float A 1 ENTER 3 ÷", "0.3333 Float"},  // A is no decimal digit
      {"float-9", "", "Float A 1 2", "A12 Hex"},                 // in HEX the A begins a number
      {"float-10", "", "Float 2 3 ENTER 4 SL +", "7.00 Float"},  // bit keys are ignored
      {"float-11", "", "Float 2 1 ENTER 4 √ ÷", "0.50 Float"},
      {"prog-1", "", "P/R Lbl 1 5 Rtn P/R Gsb 1", "5 Hex"},
      {"prog-2", "", "P/R Lbl 1 Gsb 1 P/R Gsb 1", "Error 5 Hex"},  // the fifth nested GSB
      {"prog-3", "",
       "P/R Lbl 1 Gsb 2 Rtn Lbl 2 Gsb 3 Rtn Lbl 3 Gsb 4 Rtn Lbl 4 Gsb 5 Rtn Lbl 5 7 Rtn P/R Gsb 1",
       "7 Hex"},
      {"prog-4", "",
       "P/R Lbl 1 Gsb 2 Rtn Lbl 2 Gsb 3 Rtn Lbl 3 Gsb 4 Rtn Lbl 4 Gsb 5 Rtn Lbl 5 Gsb 6 Rtn "
       "Lbl 6 7 Rtn P/R Gsb 1",
       "Error 5 Hex"},
      {"prog-5", "", "1 Sto I P/R Lbl 1 7 Dsz 5 Rtn P/R Gsb 1", "7 Hex"},  // I = 0: skipped
      {"prog-6", "", "1 Sto I P/R Lbl 1 7 Dsz 5 Rtn P/R Gsb 1 I", "0 Hex"},
      {"prog-7", "", "0 Sto I P/R Lbl 1 7 Dsz 5 Rtn P/R Gsb 1", "5 Hex"},
      {"prog-8", "", "0 Sto I P/R Lbl 1 7 Dsz 5 Rtn P/R Gsb 1 I", "FFFF Hex"},
      {"prog-9", "", "F F F F Sto I P/R Lbl 1 7 Isz 5 Rtn P/R Gsb 1", "7 Hex"},
      // A run stopped by an error leaves a return on the stack; GSB typed anew forgets it.
      {"prog-10", "", "P/R Lbl 1 Gsb 2 9 Rtn Lbl 2 Gto 7 Lbl 3 5 Rtn P/R Gsb 1", "Error 4 Hex"},
      {"prog-11", "", "P/R Lbl 1 Gsb 2 9 Rtn Lbl 2 Gto 7 Lbl 3 5 Rtn P/R Gsb 1 Gsb 3", "5 Hex"},
      {"prog-12", "", "Gto 7", "Error 4 Hex"},
      {"prog-13", "", "P/R Lbl 7 5 Rtn Lbl 8 6 Rtn P/R Gto 8 R/S", "6 Hex"},
      {"prog-14", "", "P/R Lbl 7 5 Rtn Lbl 8 6 Rtn P/R Gto 8", "0 Hex"},  // GTO does not run
      {"prog-15", "", "1 0 Sto I Rcl (i)", "Error 3 Hex"},
      {"prog-16", "", "F Sto F F Sto I 0 Rcl (i)", "F Hex"},
      {"prog-17", "", "3 ENTER 3 P/R Lbl 1 x=y 7 Rtn P/R Gsb 1", "7 Hex"},  // no skip
      {"prog-18", "", "3 ENTER 3 P/R Lbl 1 x>y 7 Rtn P/R Gsb 1", "7 Hex"},
      {"prog-19", "", "3 ENTER 3 P/R Lbl 1 x<y 7 Rtn P/R Gsb 1", "7 Hex"},
      {"prog-20", "", "3 ENTER 3 P/R Lbl 1 x<>y 7 Rtn P/R Gsb 1", "3 Hex"},  // skipped
      {"prog-21", "", "3 ENTER 4 P/R Lbl 1 x=y 7 Rtn P/R Gsb 1", "4 Hex"},
      {"prog-22", "", "4 ENTER 3 P/R Lbl 1 x>y 7 Rtn P/R Gsb 1", "3 Hex"},  // Y > X: skipped
      {"prog-23", "", "P/R Lbl 1 x=0 7 Rtn P/R Gsb 1", "7 Hex"},
      {"prog-24", "", "P/R 1 + R/S 5 + Rtn P/R R/S", "1 Hex"},  // R/S as a step stops the run
      {"prog-25", "", "P/R 1 + R/S 5 + Rtn P/R R/S R/S", "6 Hex"},
      // A float entry left open by OFF is dropped at the next pop-up; the integer stack stays.
      {"session-1", "", "7 ENTER Float 2 1 2 <z> ENTER", "0.00 Float"},
      {"session-2", "", "7 ENTER Float 2 1 2 <z> Hex", "7 Hex"},
      {"session-3", "", "Float 2 1 2 ENTER <z> ENTER", "12.00 Float"},
      // REG clears the registers and I of the current mode only.
      {"reg-1", "", "5 Sto 3 Reg Rcl 3", "0 Hex"},
      {"reg-2", "", "5 Sto I Reg I", "0 Hex"},
      {"reg-3", "", "5 Sto 3 Float 2 Reg Hex Rcl 3", "5 Hex"},
      {"reg-4", "", "Float 2 5 Sto 3 Hex Reg Float 2 Rcl 3", "5.00 Float"},
      // The ASCII table reads its own keys: the 5 does not reach the calculator.
      {"ascii-1", "", "1 2 3 4 <F8> <PgDn> 5 <Esc>", "1234 Hex"},
      {"ascii-2", "", "<F8> <End> <Home> <PgUp> <Esc> 7", "7 Hex"},
      // Steps of keys that are no calculator keys are passed over when run.
      {"prog-26", "", "P/R Lbl 1 <Esc> <Tab> <Up> 7 Rtn P/R Gsb 1 1 +", "8 Hex"},
      {"opt-1", "/wsize=32", "SF 3", "00000000 Hex"},
      {"opt-2", "/WSIZE=100", "SF 3", "0000 Hex"},
      {"opt-3", "/WSIZE=-5", "SF 3", "0000 Hex"},
      {"opt-4", "/WSIZE=0", "SF 3", "← 00000000 Hex"},  // 0 is 64, as for the WSIZE key
      {"opt-5", "/WSIZE=", "SF 3", "0000 Hex"},
      {"opt-6", "--wsize=8 /WSIZE=32", "SF 3", "00 Hex"},  // the first written wins
      {"opt-7", "/RADIX=Float", "", "0.00 Float"},
      {"opt-8", "/RADIX=Float", "Dec 1 ChS", "- 1 Dec"},  // back to 2's complement
      {"opt-9", "/radix=d", "", "0 Dec"},
      {"opt-10", "/RADIX=X", "", "0 Hex"},
      {"opt-11", "/RADIX=O /RADIX=B", "", "0 Oct"},
      {"opt-12", "--radix=b", "1 0 1", "101 Bin"},
      {"opt-13", "/NOPOP /MONO /ALT /ALT-CTRL", "2 ENTER 3 +", "5 Hex"},
      {"opt-14", "/NOTANOPTION", "2 ENTER 3 +", "5 Hex"},
  };
  for (const DisplayCase& c : cases) {
    TempDirectory dir;
    const BatchResult run = runScript(dir.path(), c.options, c.script);
    EXPECT_EQ(run.status, 0) << c.id << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.id;
    EXPECT_EQ(run.display(), c.display) << c.id << ": " << c.script;
  }
}

std::string repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// 101 times "1 +" fills steps 1 to 202; the run adds 101 and stops after step 202 with the
// pointer at 0, so R/S starts it again from step 1 (a run that went on would never stop).
TEST(TavpBatch, AProgramThatRunsPastTheLastStepStopsAtTheTop) {
  TempDirectory dir;
  const std::string program = "P/R " + repeated("1 + ", 101) + "P/R ";
  EXPECT_EQ(runScript(dir.path(), "", program + "R/S").display(), "65 Hex");
  EXPECT_EQ(runScript(dir.path(), "", program + "R/S R/S").display(), "CA Hex");
  // A 203rd key replaces step 202: the last "+" becomes a 5 that continues the number 1.
  EXPECT_EQ(runScript(dir.path(), "", "P/R " + repeated("1 + ", 101) + "5 P/R R/S").display(),
            "15 Hex");
}

struct BadScriptCase {
  const char* id;
  const char* script;
  const char* message;  // after "tavp: "
};

TEST(TavpBatch, AnUnknownTokenRunsNothingAndNamesItsLine) {
  const BadScriptCase cases[] = {
      {"tok-1", "<F4> 2 ENTER\n<F7> \"SAVED.PRG\" <Enter> <Esc>\n3 Bogus +\n",
       "line 3: unknown key 'Bogus'"},
      {"tok-2", "<F4> <Foo>", "line 1: unknown key '<Foo>'"},
      {"tok-3", "<F4> 1 2a", "line 1: unknown key '2a' (did you mean 'A' or '2'?)"},
      {"tok-4", "# x<->y in a comment\n\n<F4> x↔y x<->y",
       "line 3: unknown key 'x<->y' (did you mean 'x<>y'?)"},
      {"tok-5", "<F4> \"unterminated", "line 1: unknown key '\"unterminated'"},
      {"tok-6", "<F4> #B #x", "line 1: unknown key '#x' (did you mean '#B'?)"},
      {"tok-7", "<F4> <2368h> <23h>", "line 1: unknown key '<23h>'"},
      {"tok-8", "<F4> LBLL", "line 1: unknown key 'LBLL' (did you mean 'Lbl'?)"},
      {"tok-9", "<F4> X↔I", "line 1: unknown key 'X↔I' (did you mean 'x↔i' or 'x↔I'?)"},
      // What the message echoes cannot command the terminal that shows it.
      {"tok-10", "<F4>\n\x1b]2;owned\x07\x1b[2J",
       "line 2: unknown key '\\x1b]2;owned\\x07\\x1b[2J'"},
      {"tok-11",
       "\xC2\x9B"
       "31m\xFF",
       "line 1: unknown key '\\xc2\\x9b31m\\xff'"},
      {"tok-12",
       "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
       "a",
       "line 1: unknown key 'Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…'"},
  };
  for (const BadScriptCase& c : cases) {
    TempDirectory dir;
    const BatchResult run = runScript(dir.path(), "", c.script);
    EXPECT_EQ(run.status, 2) << c.id;
    EXPECT_EQ(run.err, std::string("tavp: ") + c.message + "\n") << c.id;
    EXPECT_EQ(run.out, "") << c.id;
    EXPECT_TRUE(fs::is_empty(dir.path())) << c.id << ": no tape file, no program file";
  }
}

TEST(TavpBatch, TheScriptCanBeAFile) {
  TempDirectory dir;
  writeFile(dir.file("keys.txt"), "2 ENTER # the first number\n3 +\n");
  const std::vector<std::string> tape{keyLine("2", "ENTER"), resultLine("2"), keyLine("3", "+"),
                                      resultLine("5")};
  for (const char* option : {"--batch=keys.txt", "/BATCH=keys.txt", "/batch=keys.txt"}) {
    const BatchResult run = runTavp(dir.path(), {option}, "1 ENTER");
    EXPECT_EQ(run.status, 0) << option << ": " << run.err;
    EXPECT_EQ(splitLines(run.out), tape) << option;
  }
  EXPECT_EQ(splitLines(runTavp(dir.path(), {"--batch=-"}, "2 ENTER 3 +").out), tape);

  const BatchResult missing = runTavp(dir.path(), {"--batch=nope.txt"}, "");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "tavp: cannot read the key script 'nope.txt'\n");
  EXPECT_EQ(missing.out, "");
}

// Endless input is not read without end: the script stops at its limit, and nothing runs.
TEST(TavpBatch, AScriptBeyondItsLimitIsRefused) {
  TempDirectory dir;
  const BatchResult zeros = runTavp(dir.path(), {"--batch"}, "", "", "/dev/zero");
  EXPECT_EQ(zeros.status, 2);
  EXPECT_EQ(zeros.err, "tavp: script too large (limit 16 MiB)\n");
  EXPECT_EQ(zeros.out, "");

  const fs::path err = dir.file("err");
  const int piped =
      std::system(("yes | " + kTavp + " --batch >/dev/null 2>" + err.string()).c_str());
  EXPECT_TRUE(WIFEXITED(piped) && WEXITSTATUS(piped) == 2) << piped;
  EXPECT_EQ(fileBytes(err), "tavp: script too large (limit 16 MiB)\n");
  fs::remove(err);

  const struct {
    const char* option;
    const char* script;
    int status;
    const char* err;
  } cases[] = {
      {"--batch-limit=11", "<F4> 2 ENTER", 2, "tavp: script too large (limit 11 bytes)\n"},
      {"--batch-limit=12", "<F4> 2 ENTER", 0, ""},
      {"/BATCH-LIMIT=1024", "<F4> 2 ENTER", 0, ""},
      {"/batch-limit=3", "<F4> 2 ENTER", 2, "tavp: script too large (limit 3 bytes)\n"},
  };
  for (const auto& c : cases) {
    const BatchResult run = runTavp(dir.path(), {"--batch", c.option}, c.script);
    EXPECT_EQ(run.status, c.status) << c.option;
    EXPECT_EQ(run.err, c.err) << c.option;
    EXPECT_EQ(fs::exists(dir.file("TAVP.TAP")), c.status == 0) << c.option << ": F4 ran or not";
    fs::remove(dir.file("TAVP.TAP"));
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The tape file receives what standard output shows, in CP437 with CR LF.
std::string asTapeFile(const std::string& utf8Lines) {
  std::string file;
  for (const std::string& line : splitLines(utf8Lines)) {
    std::string cp437;
    EXPECT_TRUE(host::utf8ToCp437(line, cp437)) << line;
    file += cp437 + "\r\n";
  }
  return file;
}

TEST(TavpBatch, TheTapeFileIsCp437WithCrLfAndAppendedAcrossRuns) {
  TempDirectory dir;
  std::string expected;
  for (const char* script : {"<F4> 2 ENTER 3 +", "<F4> 1 ENTER 2 x↔y"}) {
    const BatchResult run = runTavp(dir.path(), {"--batch", "/TAPEFILE=Run.tap"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.out, "");
    expected += asTapeFile(run.out);
    EXPECT_EQ(fileBytes(dir.file("Run.tap")), expected) << script;
  }
  EXPECT_NE(expected.find("\xFA\xFA ENTER\r\n"), std::string::npos) << expected;
  EXPECT_NE(expected.find("\xFA x\x1Dy\r\n"), std::string::npos) << expected;
  EXPECT_FALSE(fs::exists(dir.file("TAVP.TAP")));
  EXPECT_FALSE(fs::exists(dir.file("RUN.TAP"))) << "the name keeps its case";
}

TEST(TavpBatch, F4SwitchesTheDefaultTapeFileOnAndOff) {
  TempDirectory dir;
  const BatchResult run = runTavp(dir.path(), {"--batch"}, "1 ENTER <F4> 2 ENTER <F4> 3 ENTER");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fileBytes(dir.file("TAVP.TAP")),
            asTapeFile(keyLine("2", "ENTER") + "\n" + resultLine("2") + "\n"));
}

TEST(TavpBatch, BatchModePrintsNoBanner) {
  TempDirectory dir;
  const BatchResult run = runTavp(dir.path(), {"--batch", "/ALT", "/ALT-CTRL"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// The screen is the one the script's last key left, before the keys that end the session:
// program-entry mode (whose Esc and Z are steps, so P/R leaves it first) and the ASCII table
// (which Esc closes) are seen.
TEST(TavpBatch, TheScreenIsTheOneTheLastKeyLeft) {
  TempDirectory dir;
  const BatchResult entry = runScript(dir.path(), "", "P/R 1 2 +");
  EXPECT_EQ(entry.status, 0);
  EXPECT_EQ(entry.err, "");
  EXPECT_EQ(entry.display(), "003- 10 PRGM") << "step 3 holds +, the key in row 1, column 10";

  const BatchResult table = runScript(dir.path(), "", "1 2 <F8>");
  EXPECT_EQ(table.status, 0);
  ASSERT_EQ(table.screen().size(), kScreenRows);
  EXPECT_NE(table.screen()[1].find("Dec Hex Chr  Dec Hex Chr"), std::string::npos) << table.out;
  EXPECT_NE(table.screen()[kDisplayRow].find("12"), std::string::npos);

  const BatchResult help = runScript(dir.path(), "", "P/R <F1>");
  EXPECT_EQ(help.status, 0) << "Esc closes the help window in program-entry mode, then P/R";
  EXPECT_EQ(help.err, "");
  ASSERT_EQ(help.screen().size(), kScreenRows);
  EXPECT_NE(help.screen()[kDisplayRow - 1].find("TAVRO-P Programmer"), std::string::npos)
      << help.out;

  const BatchResult off = runScript(dir.path(), "", "1 2 <z>");
  EXPECT_EQ(off.display(), "12 Hex") << "a script that ends the session shows the Face it left";
}

}  // namespace
}  // namespace apps::testing
