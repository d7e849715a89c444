// The built tavs in batch mode: key scripts through the scientific calculator's real key path,
// the display read off the final screen and compared with values worked out here from the C
// library and closed forms.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

#include "apps/batch_run.h"

namespace apps::testing {
namespace {

// Runs the scientific calculator as a separate process for each key script and checks what it
// leaves on its display. The tests hold tables of cases, and expectDisplays sends each case
// through runTavs, which feeds the script on standard input and collects status, output and
// errors. Expected numbers are worked out with the C library or by hand, then put through fix4 so
// that they compare as display text. Calculator state lives only as long as one process, so what
// one run passes to the next has to go through a file in the shared working directory.
const std::string kTavs = TAVRO_BINARY_DIR "/src/apps/tavs";

// tavs --batch --screen with the options in dir, the script on standard input.
BatchResult runTavs(const fs::path& dir, const std::string& options, const std::string& script) {
  // The script and the captured output get a directory apart from dir, so dir holds just what the
  // calculator itself reads and writes there.
  TempDirectory io;
  writeFile(io.file("script"), script);
  // The paths are quoted for the shell, but options is not, so that one string can carry several
  // options and an empty one adds no argument. With &&, a failed cd gives a nonzero status instead
  // of a run in the wrong directory.
  const std::string command = "cd '" + dir.string() + "' && '" + kTavs + "' --batch --screen " +
                              options + " < '" + io.file("script").string() + "' > '" +
                              io.file("out").string() + "' 2> '" + io.file("err").string() + "'";
  BatchResult result;
  const int status = std::system(command.c_str());
  // If the shell did not exit normally, or system() itself failed, the status is -1, which no
  // expected exit status equals.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = fileBytes(io.file("out"));
  result.err = fileBytes(io.file("err"));
  return result;
}

// X as FIX 4 shows it (the display groups thousands; these values stay below 1000).
std::string fix4(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", x);
  return text[0] == '-' ? text : std::string(text);
}

double degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}
double radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}
// The polar angle in [0, 360) degrees of (x, y).
double polarAngle(double x, double y) {
  const double a = degrees(std::atan2(y, x));
  // atan2 answers from -180 to 180 degrees, so a negative angle gets a full turn added: the point
  // (1, -1) gives -45, then 315.
  return a < 0 ? a + 360 : a;
}

// One row of a table. The id appears in failure messages, options go on the command line, and
// display must match exactly, with any annunciator such as " grad".
struct DisplayCase {
  const char* id;
  const char* options;
  std::string script;
  std::string display;
};

// Runs the cases from begin up to but not including end, all in one working directory. A wrong
// display is reported and the loop goes on, but a nonzero exit status leaves this function at
// once, so later cases in that table do not run.
void expectDisplays(const DisplayCase* begin, const DisplayCase* end) {
  TempDirectory dir;
  for (const DisplayCase* c = begin; c != end; ++c) {
    const BatchResult run = runTavs(dir.path(), c->options, c->script);
    ASSERT_EQ(run.status, 0) << c->id << ": " << run.err;
    EXPECT_EQ(run.display(), c->display) << c->id << ": " << c->script;
  }
}

TEST(TavsBatch, DisplayModesAndAnnunciators) {
  // Rounding may carry into the exponent, as 9.99999 in Sci 2 becomes 1.00 +01. At the top of the
  // range it must not: 9.999999999 +99 would need a three-digit exponent, so 9.99 +99 is expected.
  // Eng keeps the exponent a multiple of three, hence 123.00 -06.
  const DisplayCase cases[] = {
      {"disp-1", "", "12345.678 Sci 4", "1.2346 +04"},
      {"disp-2", "", "12345.678 Eng 2", "12.35 +03"},
      {"disp-3", "", ".000123 Eng 2", "123.00 -06"},
      {"disp-4", "", "0 Sci 4", "0.0000 +00"},
      {"disp-5", "", "9.99999 Sci 2", "1.00 +01"},
      {"disp-6", "", "999.999 Eng 2", "1.00 +03"},
      {"disp-7", "", "9.999999999 EEx 99 Sci 2", "9.99 +99"},
      {"disp-8", "", "5 Fix 2", "5.00"},
      {"disp-9", "", "Fix 2 5 ENTER Sin", "0.09"},  // FIX digits, then a key as usual
      {"disp-10", "", "5 Fix ENTER", "5.0000"},     // a non-digit runs after FIX
      {"disp-11", "/SCI", "12345.678 ENTER", "1.2346 +04"},
      {"disp-12", "--sci", "0.000123 ENTER", "1.2300 -04"},
      {"disp-13", "", "1 Rad", "1.0000 rad"},
      {"disp-14", "", "1 Grd", "1.0000 grad"},
      {"disp-15", "", "Grd Deg 1 ENTER", "1.0000"},
  };
  expectDisplays(std::begin(cases), std::end(cases));
}

TEST(TavsBatch, ArithmeticStackAndRegisters) {
  // The number before ENTER is in Y, the last one in X, so 2 ENTER 3 - is 2 - 3. Δ% takes Y as its
  // base: (50 - 40) / 40 is 25 percent, and a zero base is an error. Errors differ in what they
  // leave: dividing by zero keeps the stack, whereas Sin-1 of 2 clears it.
  const DisplayCase cases[] = {
      {"ar-1", "", "2 ENTER 3 +", "5.0000"},
      {"ar-2", "", "2 ENTER 3 -", "-1.0000"},
      {"ar-3", "", "2 ENTER 3 y^x", "8.0000"},
      {"ar-4", "", "3 ENTER 0 ÷", "Error 0"},
      {"ar-5", "", "3 ENTER 0 ÷ x↔y", "3.0000"},  // the stack as it was
      {"ar-6", "", "50 ENTER 10 %", "5.0000"},
      {"ar-7", "", "50 ENTER 10 % x↔y", "50.0000"},
      {"ar-8", "", "40 ENTER 50 Δ%", "25.0000"},
      {"ar-9", "", "0 ENTER 5 Δ%", "Error 0"},
      {"ar-10", "", "5 ChS Abs", "5.0000"},
      {"ar-11", "", "5 ChS Abs Lstx", "-5.0000"},
      {"ar-12", "", "5 π x↔y", "5.0000"},
      {"ar-13", "", "2 ENTER 3 + 9 Lstx", "3.0000"},
      {"ar-14", "", "5 Sto 3 7 Sto . 5 1 Reg Rcl 3", "0.0000"},
      {"ar-15", "", "5 Sto 3 7 Sto . 5 1 Reg Rcl . 5", "0.0000"},
      {"ar-16", "", "5 Sto 3 1 Reg Rcl 3 x↔y", "0.0000"},
      {"ar-17", "", "1 ENTER 2 ENTER 3 ENTER 2 Sin-1 R↓", "0.0000"},  // the stack cleared
      {"ar-18", "", "2 ENTER 3 Hyp +", "5.0000"},                     // the 3 stays keyed
      {"ar-19", "", "2 ENTER 3 Hyp-1 +", "5.0000"},                   // the + handed back
      {"ar-20", "", "2 ENTER 3 Sto x↔y", "2.0000"},  // no register: the 3 in X, then x↔y
      {"ar-21", "", "7 Ran# x↔y", "7.0000"},
      {"ar-22", "", "5 x!", "120.0000"},
      {"ar-23", "", "2.5 x!", "Error 0"},
  };
  expectDisplays(std::begin(cases), std::end(cases));
}

TEST(TavsBatch, FunctionsAgainstTheCLibrary) {
  const double pi = std::numbers::pi;
  // Scripts key y before x, while polarAngle takes x first: 1 ChS ENTER 1 is y = -1, x = 1, an
  // angle of 315. →P leaves the radius in X and the angle in Y, so x↔y is needed to see the angle.
  // H.ms packs minutes and seconds into the decimals: 1.013 is 1 h 1 min 30 s, or 1.0250 hours.
  // The Ran# cases rely on each new process starting the same sequence.
  const DisplayCase cases[] = {
      {"fn-1", "", "30 Sin", fix4(std::sin(radians(30)))},
      {"fn-2", "", "Grd 100 Sin", fix4(std::sin(pi / 2)) + " grad"},
      {"fn-3", "", "Rad 1 Sin-1", fix4(std::asin(1.0)) + " rad"},
      {"fn-4", "", "0.5 Sin-1", fix4(degrees(std::asin(0.5)))},
      {"fn-5", "", "Grd 1 Sin-1", fix4(100) + " grad"},
      {"fn-6", "", "2 Sin-1", "Error 0"},
      {"fn-7", "", "1 Hyp Sin", fix4(std::sinh(1.0))},
      {"fn-8", "", "0 Hyp-1 Tan", fix4(0)},
      {"fn-9", "", "1 Hyp-1 Tan", "Error 0"},
      {"fn-10", "", "2 Hyp-1 Cos", fix4(std::acosh(2.0))},
      {"fn-11", "", "1 ENTER 1 →P", fix4(std::hypot(1, 1))},
      {"fn-12", "", "1 ENTER 1 →P x↔y", fix4(polarAngle(1, 1))},
      {"fn-13", "", "1 ChS ENTER 1 →P x↔y", fix4(polarAngle(1, -1))},
      {"fn-14", "", "1 ENTER 1 ChS →P x↔y", fix4(polarAngle(-1, 1))},
      {"fn-15", "", "1 ChS ENTER 1 ChS →P x↔y", fix4(polarAngle(-1, -1))},
      {"fn-16", "", "0 ENTER 1 ChS →P x↔y", fix4(polarAngle(-1, 0))},
      {"fn-17", "", "1 ENTER 0 →P x↔y", fix4(90)},
      {"fn-18", "", "2 ChS ENTER 0 →P x↔y", fix4(270)},
      {"fn-19", "", "0 ENTER 0 →P", fix4(0)},
      {"fn-20", "", "30 ENTER 2 →R", fix4(2 * std::cos(radians(30)))},
      {"fn-21", "", "30 ENTER 2 →R x↔y", fix4(2 * std::sin(radians(30)))},
      {"fn-22", "", "1.5 →H.ms", fix4(1.3)},
      {"fn-23", "", "1.3 →H", fix4(1.5)},
      {"fn-24", "", "1.013 →H", fix4(1 + 1 / 60.0 + 30 / 3600.0)},
      {"fn-25", "", "2.3 →H Fix 9", "2.500000000"},
      {"fn-26", "", "180 →Rad", fix4(pi)},
      {"fn-27", "", "1 →Deg", fix4(degrees(1))},
      {"fn-28", "", "2.75 ChS Frac", fix4(-0.75)},
      {"fn-29", "", "2.75 ChS Int", fix4(-2)},
      {"fn-30", "", "5 ENTER 2 Py,x", fix4(20)},
      {"fn-31", "", "5 ENTER 2 Cy,x", fix4(10)},
      {"fn-32", "", "2 ENTER 5 Py,x", "Error 0"},
      {"fn-33", "", "5 ENTER 2.5 Py,x", "Error 0"},
      {"fn-34", "", "100 ENTER 1 Py,x", fix4(100)},
      {"fn-35", "", "Fix 5 Ran#", "0.41000"},
      {"fn-36", "", "Fix 5 Ran# Ran#", "0.18467"},
      {"fn-37", "", "2 √x", fix4(std::sqrt(2.0))},
      {"fn-38", "", "2 Ln", fix4(std::log(2.0))},
      {"fn-39", "", "0 Log", "Error 0"},
      {"fn-40", "", "2 ENTER 0.5 y^x 10^x", fix4(std::pow(10, std::sqrt(2.0)))},
  };
  expectDisplays(std::begin(cases), std::end(cases));
}

TEST(TavsBatch, Statistics) {
  // Each point is keyed y first, then x. These are (1, 2), (2, 4) and (3, 6), on the line y = 2x,
  // so the intercept is 0, the slope 2 and the correlation 1.
  const std::string rising = "2 ENTER 1 Σ+ 4 ENTER 2 Σ+ 6 ENTER 3 Σ+ ";
  // The points (1, 6), (2, 4) and (3, 2) lie on y = 8 - 2x, which makes the correlation -1.
  const std::string falling = "6 ENTER 1 Σ+ 4 ENTER 2 Σ+ 2 ENTER 3 Σ+ ";
  // Results come in pairs, the first in X and the second in Y behind x↔y. One point is too few for
  // s, which divides by n - 1, and after Σ- no point is left for a mean.
  const DisplayCase cases[] = {
      {"st-1", "", (rising + "xbar"), fix4(2)},
      {"st-2", "", (rising + "xbar x↔y"), fix4(4)},
      {"st-3", "", (rising + "s"), fix4(1)},
      {"st-4", "", (rising + "s x↔y"), fix4(2)},
      {"st-5", "", (rising + "L.R."), fix4(0)},
      {"st-6", "", (rising + "L.R. x↔y"), fix4(2)},
      {"st-7", "", (rising + "4 y,r"), fix4(8)},
      {"st-8", "", (rising + "4 y,r x↔y"), fix4(1)},
      {"st-9", "", (falling + "4 y,r x↔y"), fix4(-1)},
      {"st-10", "", "2 ENTER 1 Σ+ s", "Error 2"},
      {"st-11", "", "2 ENTER 1 Σ+ Σ- xbar", "Error 2"},
  };
  expectDisplays(std::begin(cases), std::end(cases));
}

TEST(TavsBatch, Programs) {
  const DisplayCase cases[] = {
      {"pg-1", "", "P/R Lbl A 2 * Rtn P/R 21 A", fix4(42)},
      {"pg-2", "", "P/R Lbl A 1 + Dse Gto A Rtn P/R 3.00001 I 0 A", fix4(3)},
      {"pg-3", "", "P/R Lbl A 1 + Isg Gto A Rtn P/R 1.00501 I 0 A", fix4(5)},
      {"pg-4", "", "5.01002 I Isg Rcl I Fix 5", "7.01002"},
      {"pg-5", "", "42 Sto 3 3 I (I)", fix4(42)},
      {"pg-6", "", "3.5 I (I)", "Error 3"},
      {"pg-7", "", "12 I (I)", "Error 3"},
      {"pg-8", "", "F? 0", "Error 6"},
      {"pg-9", "", "Gto . 3 0 0", "Error 4"},
      {"pg-10", "",
       "P/R Lbl A Gsb B Rtn Lbl B Gsb C Rtn Lbl C Gsb D Rtn Lbl D Gsb E Rtn Lbl E Gsb 1 Rtn "
       "Lbl 1 Rtn P/R A",
       "Error 5"},
      {"pg-11", "", "P/R Lbl A Sin Rtn P/R 30 Gsb A", fix4(0.5)},
      {"pg-12", "", "P/R Lbl 3 →R Rtn P/R 30 ENTER 2 Gsb 3", fix4(2 * std::cos(radians(30)))},
      // The Ran# lift inside a program keeps the number before it.
      {"pg-13", "", "P/R Lbl A Ran# + Rtn P/R 1 A Fix 2", "1.41"},
      // An error stops the program: the steps after it do not run.
      {"pg-14", "", "P/R Lbl A 0 1/x 5 Rtn P/R A", "Error 0"},
  };
  expectDisplays(std::begin(cases), std::end(cases));
}

TEST(TavsBatch, ProgramFilesKeepStepsNamedWithTheArrow) {
  TempDirectory dir;
  const BatchResult saved =
      runTavs(dir.path(), "", "P/R Lbl A →R →H.ms →Deg Rtn P/R <F7> \"ARROWS.PRG\" <Enter> <Esc>");
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string file = fileBytes(dir.file("ARROWS.PRG"));
  // In the file the arrow is the single byte 1A, and each step ends with a blank and CR LF. The
  // literal is split before "Deg" because D and e are hex digits and would otherwise be read as
  // part of the \x1A escape.
  EXPECT_NE(file.find("Lbl A \r\n\x1AR \r\n\x1AH.ms \r\n\x1A"
                      "Deg \r\nRtn \r\n"),
            std::string::npos)
      << file.substr(0, 80);
  // A second process in the same directory has no steps of its own, so key A can work only from
  // the file just saved.
  const BatchResult loaded =
      runTavs(dir.path(), "", "<F6> \"ARROWS.PRG\" <Enter> <Esc> 30 ENTER 2 A");
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  // Follows the three steps by hand. →R gives x = 1.73205, so the whole hour is 1 and m is 43.923
  // minutes; 43 goes into the first two decimals and the remaining 55.38 seconds into the next
  // ones, making 1.435538. →Deg then takes that as radians, about 82.25 degrees.
  const double x = 2 * std::cos(radians(30));
  const double m = 60 * (x - 1);
  const double hms = 1 + std::trunc(m) / 100 + 60 * (m - std::trunc(m)) / 10000;
  EXPECT_EQ(loaded.display(), fix4(degrees(hms)));
}

TEST(TavsBatch, BannerAndOptions) {
  TempDirectory dir;
  const BatchResult help = runTavs(dir.path(), "--help", "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: tavs"), std::string::npos);
  EXPECT_NE(help.out.find("/SCI"), std::string::npos);
  // The tape name is relative, so it lands in dir through the cd in runTavs. F4 comes first so
  // that the ENTER after it is recorded.
  const BatchResult tape = runTavs(dir.path(), "/TAPEFILE=OWN.TAP", "<F4> 2 ENTER");
  EXPECT_EQ(tape.status, 0) << tape.err;
  EXPECT_NE(fileBytes(dir.file("OWN.TAP")).find("ENTER"), std::string::npos);
}

}  // namespace
}  // namespace apps::testing
