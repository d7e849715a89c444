/*
 * Checks how a number gets from a register to the display row, for the programmer's and the
 * financial field. formatFixed clamps the register and makes a plain text; showNumberText then
 * puts that text on the screen with separators and keeps separate copies for display and export.
 * Further tests cover what replaces the number: the working text, an error or a blank field. The
 * rigs stand in for a calculator, and hooks that count their calls show when the display code
 * hands control back. Integer texts and the whole-number test are checked at the end.
 */
#include "shell/display_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "shell/display_fields.h"
#include "shell_rig.h"

namespace shell {
namespace {

using testing::padded;
using testing::ShellRig;

// The screen row that holds the display; it is also the high byte of the BIOS cursor position
// checked below.
constexpr int kRow = 6;

// Filled in by the rig's hooks, which reach it through the context pointer.
struct Counters {
  int annunciators = 0;
  int parks = 0;
  int tapeRecords = 0;
  int mathErrors = 0;
  // A copy made during the tape call, so a test can tell whether the display text was already in
  // place by then.
  std::string displayWhenRecorded;
};

// A rig whose calculator hooks count their calls.
struct CountingRig : ShellRig {
  explicit CountingRig(const DisplayField& display = kProgrammerDisplay)
      : ShellRig(platform::VideoAdapterKind::cga, display) {
    // The hooks capture nothing and find the counters through this pointer. It points into the rig
    // itself, so a copied or moved rig would still count into the old one.
    hooks.context = &counters;
    hooks.showAnnunciators = [](void* c, Shell&) { ++static_cast<Counters*>(c)->annunciators; };
    hooks.parkCursor = [](void* c, Shell&) { ++static_cast<Counters*>(c)->parks; };
    hooks.onMathError = [](void* c, Shell&) { ++static_cast<Counters*>(c)->mathErrors; };
    // This callback gets the shell but no context argument, so it fetches the same counters
    // through the shell's calculator hooks.
    shell.recordErrorOnTape = [](Shell& s) {
      auto* seen = static_cast<Counters*>(s.calculator.context);
      ++seen->tapeRecords;
      seen->displayWhenRecorded = s.display.displayText;
    };
  }
  // Reads the whole run that blanking covers, not just the new text, so characters left over from
  // a longer number are seen.
  std::string field() const {
    return rowText(kRow, shell.profile.display.blankColumn, shell.profile.display.blankLength);
  }
  Counters counters;
};

// One number followed through both steps. The raw text has a leading sign place and no separators;
// the screen adds separators and moves the exponent to its own column; the export text drops the
// leading blank and has no separators.
struct FormatCase {
  const char* id;
  const DisplayField* field;
  double value;
  int decimals;
  const char* text;    // what formatFixed returns
  const char* screen;  // row 6 from the blank column on (blanks to the run's end)
  const char* displayText;
  const char* exportText;
};

const DisplayField* const P = &kProgrammerDisplay;
const DisplayField* const F = &kFinancialDisplay;

// Programmer's field: sign 11, mantissa 12, exponent 23 (screen index 12).
// Financial field: sign 10, mantissa 11, exponent 26 (screen index 16).
const FormatCase kFormatCases[] = {
    {"p-zero", P, 0, 2, " 0.00", " 0.00", "0.00 ", "0.00"},
    {"p-group", P, 1234567.891, 2, " 1234567.89", " 1,234,567.89", "1,234,567.89 ", "1234567.89"},
    {"p-big", P, 123456789, 2, " 1.2345678+08", " 1.2345678  +08", "1.2345678 +08", "1.2345678+08"},
    {"p-small-fixed", P, 0.000123, 2, " 0.0001", " 0.0001", "0.0001 ", "0.0001"},
    {"p-small-sci", P, 1.5e-12, 2, " 1.50000000-12", " 1.50000000 -12", "1.50000000 -12",
     "1.50000000-12"},
    {"p-exp-05", P, 1.2e-5, 9, " 1.20000000-05", " 1.20000000 -05", "1.20000000 -05",
     "1.20000000-05"},
    {"p-clamp-high", P, 1e200, 2, " 9.9999999+99", " 9.9999999  +99", "9.9999999 +99",
     "9.9999999+99"},
    {"p-clamp-low", P, 5e-100, 2, " 0.00", " 0.00", "0.00 ", "0.00"},
    {"p-d0-down", P, 0.4, 0, " 0.", " 0.", "0. ", "0."},
    {"p-d0-up", P, 0.6, 0, " 1.", " 1.", "1. ", "1."},
    {"p-reaches-one", P, 0.996, 2, " 1.00", " 1.00", "1.00 ", "1.00"},
    {"p-half-up", P, 0.125, 2, " 0.13", " 0.13", "0.13 ", "0.13"},
    {"p-carry", P, 9.999, 2, " 10.00", " 10.00", "10.00 ", "10.00"},
    {"p-small-carry", P, 0.0099996, 2, " 0.010", " 0.010", "0.010 ", "0.010"},
    {"p-cut-decimals", P, 12345678.1289, 4, " 12345678.128", " 12,345,678.128", "12,345,678.128 ",
     "12345678.128"},
    {"p-carry-digit", P, 99999999.996, 2, " 100000000.00", " 100,000,000.00", "100,000,000.00 ",
     "100000000.00"},
    {"p-three-digits", P, 123, 0, " 123.", " 123.", "123. ", "123."},
    {"p-negative", P, -1234.5, 2, "-1234.50", "-1,234.50", "-1,234.50 ", "-1234.50"},
    {"p-negative-sci", P, -123456789, 2, "-1.2345678+08", "-1.2345678  +08", "-1.2345678 +08",
     "-1.2345678+08"},
    {"f-zero", F, 0, 2, " 0.00", " 0.00", "0.00", "0.00"},
    {"f-big", F, 123456789012, 2, " 1.234567890+11", " 1.234567890    +11", "1.234567890+11",
     "1.234567890+11"},
    {"f-widest-fixed", F, 1234567890, 2, " 1234567890.00", " 1,234,567,890.00", "1,234,567,890.00",
     "1234567890.00"},
    {"f-group", F, 1234567.891, 2, " 1234567.89", " 1,234,567.89", "1,234,567.89", "1234567.89"},
    {"f-clamp-high", F, 1e200, 2, " 9.999999999+99", " 9.999999999    +99", "9.999999999+99",
     "9.999999999+99"},
    {"f-tiny-fixed", F, 1.5e-12, 2, " 0.000000000002", " 0.000000000002", "0.000000000002",
     "0.000000000002"},
    {"f-small-sci", F, 1.5e-13, 2, " 1.50000000-13", " 1.50000000     -13", "1.50000000-13",
     "1.50000000-13"},
    {"f-negative-small", F, -0.000123, 2, "-0.0001", "-0.0001", "-0.0001", "-0.0001"},
    // The digits are the shortest that read back to the same binary64: the value nearest to
    // 0.000001 lies just below it, 1.005 lies just below 1.005, and 0.1 + 0.2 just above 0.3.
    {"p-shortest-small", P, 0.000001, 2, " 0.000001", " 0.000001", "0.000001 ", "0.000001"},
    {"p-shortest-half", P, 1.005, 2, " 1.01", " 1.01", "1.01 ", "1.01"},
    {"f-shortest-small", F, 0.000001, 2, " 0.000001", " 0.000001", "0.000001", "0.000001"},
    {"f-shortest-half", F, 1.005, 2, " 1.01", " 1.01", "1.01", "1.01"},
    {"f-shortest-sum", F, 0.1 + 0.2, 9, " 0.300000000", " 0.300000000", "0.300000000",
     "0.300000000"},
};

// The table pins down two kinds of rounding. Fixed texts round half up, so 0.125 shows 0.13, but a
// mantissa is cut: 123456789 gives 1.2345678+08, not 1.2345679+08. A small number gets more
// decimals than asked for instead of showing as zero: 0.000123 with 2 decimals gives 0.0001.
TEST(DisplayLine, FormatsAndShowsNumbers) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.id);
    CountingRig rig(*c.field);
    // formatFixed takes the register by reference and may change it, so each case works on a copy.
    double reg = c.value;
    const NumberText text = formatFixed(rig.shell, reg, c.decimals, c.field->width);
    EXPECT_STREQ(text.text, c.text);
    showNumberText(rig.shell, text.text);
    // The expected text is padded with blanks to the full run, so stray characters behind the
    // number fail the test.
    EXPECT_EQ(rig.field(), padded(c.screen, static_cast<size_t>(c.field->blankLength)));
    EXPECT_STREQ(rig.shell.display.displayText, c.displayText);
    EXPECT_STREQ(rig.shell.display.exportText, c.exportText);
    if (c.field->keepsRawText)
      EXPECT_STREQ(rig.shell.display.rawNumberText, c.text);
    else
      EXPECT_STREQ(rig.shell.display.rawNumberText, "");
    // Formatting and showing one number must redraw the annunciators once and park the cursor
    // once.
    EXPECT_EQ(rig.counters.annunciators, 1);
    EXPECT_EQ(rig.counters.parks, 1);
  }
}

struct ClampCase {
  const char* id;
  double value;
  double stored;
};

// The pairs bracket each limit. 9.9999999985e99 is kept but 9.9999999995e99 becomes
// 9.9999999999e99, because it would otherwise round up towards an exponent of 100. At the low end
// 9.9999999995e-99 is kept and 9.9999999985e-99 becomes 0, so the lower limit is close to 1e-98,
// not 1e-99.
const ClampCase kClampCases[] = {
    {"high", 1e200, 9.9999999999e99},
    {"high-negative", -1e200, -9.9999999999e99},
    {"high-kept", 9.9999999985e99, 9.9999999985e99},
    {"high-above-ten-nines", 9.9999999995e99, 9.9999999999e99},
    {"infinity", HUGE_VAL, 9.9999999999e99},
    {"low", 5e-100, 0},
    {"low-negative", -5e-100, 0},
    {"low-kept", 9.9999999995e-99, 9.9999999995e-99},
    {"low-below-ten-nines", 9.9999999985e-99, 0},
    // Negative values need eleven nines to stay.
    {"low-negative-kept", -9.99999999995e-99, -9.99999999995e-99},
    {"low-negative-below-eleven-nines", -9.9999999995e-99, 0},
    {"ordinary", -0.25, -0.25},
};

TEST(DisplayLine, FormatFixedClampsTheRegisterInPlace) {
  for (const ClampCase& c : kClampCases) {
    SCOPED_TRACE(c.id);
    ShellRig rig;
    double reg = c.value;
    const NumberText text = formatFixed(rig.shell, reg, 2, 10);
    // An exact comparison: a value within the limits must come back bit for bit, and a clamped one
    // must equal the stored constant.
    EXPECT_EQ(reg, c.stored);
    // The exponent field never grows beyond two digits.
    EXPECT_LE(std::string(text.text).size(), 14u) << text.text;
  }
}

// In program entry the call returns an empty text and leaves the register alone. The value 1e200
// is chosen because it would be clamped otherwise.
TEST(DisplayLine, FormatFixedDoesNothingInProgramEntry) {
  ShellRig rig;
  rig.shell.programEntry = true;
  double reg = 1e200;
  EXPECT_STREQ(formatFixed(rig.shell, reg, 2, 10).text, "");
  EXPECT_EQ(reg, 1e200);
}

// Like FormatCase without the formatting step: the text is handed straight to showNumberText, as
// when a calculator builds its own.
struct TextCase {
  const char* id;
  const DisplayField* field;
  const char* text;  // as a calculator hands it over
  const char* screen;
  const char* displayText;
  const char* exportText;
};

// A text without a point gets one on the screen alone: " 1234" shows as 1,234. but is kept as
// 1,234 for display and 1234 for export. With an exponent the point still follows the mantissa, so
// " 5+12" shows 5. and then +12 in its own column. The programmer's display text ends in a blank
// where there is no exponent.
const TextCase kTextCases[] = {
    {"p-3-digits", P, " 123", " 123.", "123 ", "123"},
    {"p-4-digits", P, " 1234", " 1,234.", "1,234 ", "1234"},
    {"p-7-digits", P, " 1234567", " 1,234,567.", "1,234,567 ", "1234567"},
    {"p-negative", P, "-98765", "-98,765.", "-98,765 ", "-98765"},
    {"f-4-digits", F, " 1234", " 1,234.", "1,234", "1234"},
    {"f-sci", F, "-1.2345-15", "-1.2345         -15", "-1.2345-15", "-1.2345-15"},
    {"f-eng-blank-exponent", F, " 12.345 03", " 12.345          03", "12.345 03", "12.345 03"},
    {"f-no-point-sci", F, " 5+12", " 5.             +12", "5+12", "5+12"},
};

TEST(DisplayLine, ShowNumberTextGroupsTheIntegerDigits) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.id);
    CountingRig rig(*c.field);
    showNumberText(rig.shell, c.text);
    EXPECT_EQ(rig.field(), padded(c.screen, static_cast<size_t>(c.field->blankLength)));
    EXPECT_STREQ(rig.shell.display.displayText, c.displayText);
    EXPECT_STREQ(rig.shell.display.exportText, c.exportText);
  }
}

TEST(DisplayLine, ShowNumberTextAcceptsItsOwnBuffers) {
  CountingRig rig(kFinancialDisplay);
  showNumberText(rig.shell, " 1234.5");
  // The argument is the very buffer the call rewrites, so its text has to survive until it has
  // been used. The results must equal those of the first call.
  showNumberText(rig.shell, rig.shell.display.rawNumberText);
  EXPECT_STREQ(rig.shell.display.displayText, "1,234.5");
  EXPECT_STREQ(rig.shell.display.exportText, "1234.5");
  EXPECT_STREQ(rig.shell.display.rawNumberText, " 1234.5");
}

TEST(DisplayLine, DrawingKeepsTheFaceColours) {
  CountingRig rig(kFinancialDisplay);
  // The seven attributes 0x10 to 0x16 repeat along the row, so a write with one fixed colour would
  // be noticed in nearly each cell.
  for (int col = 0; col < 80; ++col) rig.setAttr(kRow, col, static_cast<uint8_t>(0x10 + col % 7));
  // Too wide for 12 digits, so it is shown with sign, mantissa and exponent, which touches all
  // three parts of the field. The error and working texts are then drawn over it.
  double reg = -123456789012.0;
  showNumberText(rig.shell, formatFixed(rig.shell, reg, 2, 12).text);
  showError(rig.shell, 3);
  showWorking(rig.shell);
  for (int col = 0; col < 80; ++col) EXPECT_EQ(rig.attrAt(kRow, col), 0x10 + col % 7) << col;
}

// While a program runs, the screen shows the working text, yet the display and export texts still
// take the new number. The cursor is not parked, and the running flag stays set.
TEST(DisplayLine, RunningProgramShowsOnlyTheWorkingText) {
  struct Case {
    const char* id;
    const DisplayField* field;
    const char* screen;
    const char* displayText;
  } const cases[] = {
      {"programmer", P, " Working...", "12.5 "},
      {"financial", F, " Working...", "12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CountingRig rig(*c.field);
    rig.shell.running = true;
    showNumberText(rig.shell, " 12.5");
    EXPECT_EQ(rig.field(), padded(c.screen, static_cast<size_t>(c.field->blankLength)));
    EXPECT_STREQ(rig.shell.display.displayText, c.displayText);
    EXPECT_STREQ(rig.shell.display.exportText, "12.5");
    EXPECT_EQ(rig.counters.parks, 0);
    EXPECT_TRUE(rig.shell.running);
  }
}

// The digit shown is the code less one, so code 1 shows Error 0 and code 10 shows Error 9, which
// keeps ten codes to a single digit.
TEST(DisplayLine, ShowErrorShowsTheDigitStopsTheProgramAndRecordsOnTheTape) {
  struct Case {
    const char* id;
    const DisplayField* field;
    int code;
    const char* screen;
    const char* displayText;
  } const cases[] = {
      {"p-code-1", P, 1, "  Error 0", "Error 0"},
      {"p-code-10", P, 10, "  Error 9", "Error 9"},
      {"f-code-1", F, 1, " Error 0", "Error 0"},
      {"f-code-10", F, 10, " Error 9", "Error 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CountingRig rig(*c.field);
    // Puts a number in the export text first, so the check below can show that an error leaves it
    // there.
    showNumberText(rig.shell, " 1234.5");
    rig.shell.running = true;
    showError(rig.shell, c.code);
    EXPECT_EQ(rig.field(), padded(c.screen, static_cast<size_t>(c.field->blankLength)));
    EXPECT_STREQ(rig.shell.display.displayText, c.displayText);
    EXPECT_STREQ(rig.shell.display.exportText, "1234.5") << "the last number stays exportable";
    EXPECT_FALSE(rig.shell.running);
    EXPECT_EQ(rig.counters.tapeRecords, 1);
    // The error text must be in place before the tape callback runs, since the callback reads it
    // from the display.
    EXPECT_EQ(rig.counters.displayWhenRecorded, c.displayText);
    EXPECT_EQ(rig.shell.video.cursorCol, c.field->errorDigitColumn);
    // The BIOS keeps the row in the high byte and the column in the low byte. Both the shell's own
    // cursor column and the BIOS position must point at the error digit.
    EXPECT_EQ(rig.biosCursor(), (kRow << 8) | c.field->errorDigitColumn);
  }
}

TEST(DisplayLine, BlankDisplayClearsOnlyItsRunThenRedrawsAnnunciators) {
  CountingRig rig;
  // Fills the row with a visible character, so that cells cleared outside the field would show.
  for (int col = 0; col < 80; ++col) rig.pc.machine.write8(0xB800, rig.cellOffset(kRow, col), '#');
  blankDisplay(rig.shell);
  // The programmer's run starts at column 11 and is 16 long, so columns 11 to 26 turn blank and
  // the other 11 + 53 cells keep their '#'.
  EXPECT_EQ(rig.rowText(kRow, 0, 80),
            std::string(11, '#') + std::string(16, ' ') + std::string(80 - 27, '#'));
  EXPECT_EQ(rig.counters.annunciators, 1);
}

TEST(DisplayLine, MathErrorHandsTheFailureToTheCalculator) {
  CountingRig rig;
  mathError(rig.shell);
  EXPECT_EQ(rig.counters.mathErrors, 1);
}

// The two conversions differ at zero alone, where intToDigits gives an empty text. The lowest
// value, -32768, is included because its positive counterpart doesn't fit in 16 bits.
TEST(DisplayLine, IntegersAsText) {
  struct Case {
    const char* id;
    int16_t n;
    const char* text;
    const char* digits;
  } const cases[] = {
      {"zero", 0, "0", ""},
      {"one", 1, "1", "1"},
      {"minus-five", -5, "-5", "-5"},
      {"hundred", 100, "100", "100"},
      {"max", 32767, "32767", "32767"},
      {"min", -32768, "-32768", "-32768"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(intToText(c.n).text, c.text);
    EXPECT_STREQ(intToDigits(c.n).text, c.digits);
  }
}

// 4503599627370495.5 is 2^52 - 0.5, the largest double that still has a fraction. 1e20 is beyond a
// 64-bit integer, so a test that converts to one would not work, and 1e-300 must not pass for
// zero.
TEST(DisplayLine, WholeNumbers) {
  struct Case {
    double x;
    bool whole;
  } const cases[] = {
      {0, true},    {3, true},     {-2, true},      {1e20, true},
      {2.5, false}, {-0.5, false}, {1e-300, false}, {4503599627370495.5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWholeNumber(c.x), c.whole) << c.x;
}

}  // namespace
}  // namespace shell
