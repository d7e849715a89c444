// The built tavf in batch mode: key scripts through the financial calculator's real key path,
// checked on the final display and the tape against results computed here (closed forms of
// the annuity, a bisection for IRR, the calendar of <chrono>).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/tavf_batch.h"

namespace apps::testing {
namespace {

// A number as the display shows it: `digits` decimals, thousands grouped with ",".
std::string shown(double value, int digits = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, std::fabs(value));
  const std::string plain = text;
  const size_t point = std::min(plain.find('.'), plain.size());
  std::string grouped = value < 0 ? "-" : "";
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i > 0 && i < point && (point - i) % 3 == 0) grouped += ',';
    grouped += plain[i];
  }
  return grouped;
}

struct DisplayCase {
  std::string id;
  std::string script;
  std::string display;  // the display window at the end, blanks collapsed
};

void expectDisplays(const std::vector<DisplayCase>& cases) {
  for (const DisplayCase& c : cases) {
    TempDirectory dir;
    const BatchResult run = runTavf(dir.path(), c.script);
    EXPECT_EQ(run.status, 0) << c.id << ": " << run.err;
    EXPECT_EQ(run.display(), c.display) << c.id << ": " << c.script;
  }
}

TEST(TavfBatch, StackArithmeticAndPercentages) {
  expectDisplays({
      {"stk-1", "2 ENTER 3 +", "5.00"},
      {"stk-2", "2 ENTER 3 + Lstx", "3.00"},
      {"stk-3", "5 ENTER 4 1/x 3 +", "8.00"},  // 1/x keeps the lift ENTER cleared
      {"stk-4", "5 ENTER 6 Clx 7 +", "12.00"},
      {"stk-5", "7 ENTER 0 ÷", "Error 0"},
      {"stk-6", "7 ENTER 0 ÷ x↔y", "7.00"},
      {"stk-7", "1 ENTER 2 ENTER 3 ENTER 4 R↓", "3.00"},
      {"stk-8", "2 ENTER 10 y^x", "1,024.00"},
      {"stk-9", "4 ChS √", "Error 0"},
      {"stk-10", "3 ENTER 1 2 <z> +", "15.00"},  // OFF keeps the number being keyed
      {"stk-11", "2 <KP+> 3 <KP*>", "6.00"},
      {"stk-12", "2 ENTER 3 <+>", "5.00"},  // the main-keyboard "+" reaches "+"
      {"stk-13", "2 ENTER 3 <=>", "5.00"},
      {"stk-14", "2 ENTER 3 <*>", "6.00"},
      {"stk-15", "200 ENTER 10 <%>", "20.00"},
      {"pct-1", "200 ENTER 15 %", "30.00"},
      {"pct-2", "200 ENTER 15 % x↔y", "200.00"},
      {"pct-3", "200 ENTER 150 Δ%", "-25.00"},
      {"pct-4", "400 ENTER 100 %T", "25.00"},
      {"pct-5", "400 ENTER 100 %T Clx 50 %T", "12.50"},  // the same total after CLx
      {"pct-6", "400 ENTER 100 %T 60 %T", "240.00"},     // otherwise Y (now 25)
      {"pct-7", "0 ENTER 5 %T", "Error 0"},
      {"fn-1", "2 √", shown(std::sqrt(2.0))},
      {"fn-2", "1 e^x", shown(std::exp(1.0))},
      {"fn-3", "10 Ln", shown(std::log(10.0))},
      {"fn-4", "0 Ln", "Error 0"},
      {"fn-5", "2.75 ChS Frac", "-0.75"},
      {"fn-6", "2.75 ChS Intg", "-2.00"},
      {"fn-7", "5 n!", "120.00"},
      {"fn-8", "2.5 n!", "Error 0"},
      {"fn-9", "2.346 Rnd <c> <v> 4", "2.3500"},
  });
}

TEST(TavfBatch, StatisticsAndDisplayDigits) {
  expectDisplays({
      {"st-1", "Σ 2 ENTER 3 Σ+ 2 ENTER 3 Σ+", "2.00"},
      {"st-2", "Σ 2 ENTER 3 Σ+ 2 ENTER 3 Σ+ xbar", "3.00"},
      {"st-3", "Σ 2 ENTER 3 Σ+ 2 ENTER 3 Σ+ xbar x↔y", "2.00"},
      {"st-4", "Σ 2 ENTER 3 Σ+ 2 ENTER 3 Σ+ Rcl 6", "12.00"},  // sum xy
      {"st-5", "Σ 2 ENTER 3 Σ+ 2 ENTER 3 Σ+ Rcl 3", "18.00"},  // sum x^2
      {"st-6", "Σ xbar", "Error 2"},
      // Falling data: r = -1 (y = 6, 4, 2 for x = 1, 2, 3).
      {"st-7", "Σ 6 ENTER 1 Σ+ 4 ENTER 2 Σ+ 2 ENTER 3 Σ+ 4 y,r x↔y", "-1.00"},
      {"st-8", "Σ 6 ENTER 1 Σ+ 4 ENTER 2 Σ+ 2 ENTER 3 Σ+ 4 y,r", "0.00"},
      {"st-9", "Σ 6 ENTER 1 Σ+ 4 ENTER 2 Σ+ 2 ENTER 3 Σ+ 3 x,r", "2.50"},  // y = 8 - 2x
      {"st-10", "Σ 1 ENTER 2 Σ+ 3 ENTER 4 Σ+ x,w", shown((1 * 2 + 3 * 4) / 6.0)},
      {"dig-1", "1 <c> <v> 4", "1.0000"},
      {"dig-2", "2 ENTER 3 + <x> <KP6>", "5.000000"},
  });
}

TEST(TavfBatch, StoreRecallAndModes) {
  expectDisplays({
      {"sto-1", "12.5 Sto 5 Clx Rcl 5", "12.50"},
      {"sto-2", "7 Sto . 5 Clx Rcl . 5", "7.00"},
      {"sto-3", "7 Sto . 5 Clx Rcl 5", "0.00"},
      {"sto-4", "9 Sto PV Clx Rcl PV", "9.00"},
      {"sto-5", "9 Sto 3 Clx Rcl PV", "0.00"},  // the digit 3 is R3, not PV
      {"sto-6", "5 Sto 2 3 Sto + 2 Rcl 2", "8.00"},
      {"sto-7", "5 Sto 2 0 Sto ÷ 2", "Error 0"},
      {"sto-8", "5 Sto 2 0 Sto ÷ 2 Rcl 2", "5.00"},
      {"sto-9", "5 Sto ENTER +", "10.00"},  // STO ENTER stores nothing and is ENTER
      {"sto-10", "4 Sto 12x Rcl N", "48.00"},
      {"sto-11", "24 Sto 12÷ Rcl I", "2.00"},
      {"sto-12", "24 N Rcl 12x", "2.00"},
      {"sto-13", "1.5 I Rcl 12÷", "18.00"},
      {"sto-14", "Rcl CFj", "Error 6"},
      {"sto-15", "60 N 7 I 450 PV Int Clx Rcl Int", "-5.25"},
      {"sto-16", "3 Sto 9 Sto EEx", "3.00 C"},
      {"sto-17", "3 Sto EEx Sto EEx", "3.00"},
      {"sto-18", "3 Beg", "3.00 Beg"},
      {"sto-19", "3 Beg End", "3.00"},
      {"sto-20", "3 ENTER 4 Beg +", "7.00 Beg"},  // BEG keeps the number keyed
      {"sto-21", "3 ENTER 4 d.my", "4.00 D.MY"},
      {"sto-22", "3 ENTER 4 Sto <q>", "81.00"},  // a key that is no register runs next
  });
}

// The annuity written out: the END payment of a loan of pv over n periods at i %.
double payment(double n, double i, double pv, double fv = 0) {
  const double r = i / 100;
  const double discount = std::pow(1 + r, -n);
  return -(pv + fv * discount) * r / (1 - discount);
}

TEST(TavfBatch, TimeValueOfMoney) {
  const double mortgage = payment(360, 0.5, 100000);
  // n = 24.004 and 24.006 periods at 1 %.
  char fv24004[32], fv24006[32];
  std::snprintf(fv24004, sizeof fv24004, "%.9f", 1000 * std::pow(1.01, 24.004));
  std::snprintf(fv24006, sizeof fv24006, "%.9f", 1000 * std::pow(1.01, 24.006));
  expectDisplays({
      {"tvm-1", "360 N .5 I 100000 PV 0 FV Pmt", shown(mortgage)},
      {"tvm-2", "360 N .5 I 100000 PV 0 FV Pmt PV", "100,000.00"},
      {"tvm-3", "Beg 360 N .5 I 100000 PV 0 FV Pmt", shown(mortgage / 1.005) + " Beg"},
      {"tvm-4", "360 N .5 I 100000 PV 0 FV Pmt PV PV", "100,000.00"},  // solved twice
      // 359.25 periods pay the loan off: the fraction counts as one more period.
      {"tvm-5", ".5 I 100000 PV 0 FV 600 ChS Pmt N",
       shown(std::ceil(-std::log(1 - 100000 * 0.005 / 600) / std::log(1.005)))},
      {"tvm-6", "1 I 1000 ChS PV 0 Pmt " + std::string(fv24004) + " FV N", "24.00"},
      {"tvm-7", "1 I 1000 ChS PV 0 Pmt " + std::string(fv24006) + " FV N", "25.00"},
      {"tvm-8", "12 N 1000 ChS PV 0 Pmt 1500 FV I <c> <v> 6",
       shown(std::expm1(std::log(1.5) / 12) * 100, 6)},
      {"tvm-9", "12 N 1000 ChS PV 0 Pmt 1006 FV I <c> <v> 9",
       shown(std::expm1(std::log(1.006) / 12) * 100, 9)},
      {"tvm-10", "12 N 1000 PV 0 Pmt 1500 FV I", "Error 5"},
      {"tvm-11", "12 N 1000 ChS PV 0 Pmt 1500 ChS FV I", "Error 5"},
      {"tvm-12", "12 N 0 I 1000 PV 0 FV Pmt", "Error 5"},
      {"tvm-13", "12 N 0 I 1000 PV 0 Pmt FV", "Error 5"},
      {"tvm-14", "12 N 0 I 10 Pmt 0 FV PV", "Error 5"},
      {"tvm-15", "0 12÷ Rcl I", "0.00"},  // storing 0 into i with 12÷ is allowed
      {"tvm-16", "12 N 5 I 1000 PV 0 Pmt FV Fin Rcl FV", "0.00"},
      // n = 10.5 at 8 %: the half period is simple interest, or compounded after STO EEX.
      {"tvm-17", "10.5 N 8 I 0 Pmt 2000 FV PV <c> <v> 6",
       shown(-2000 * std::pow(1.08, -10) / 1.04, 6)},
      {"tvm-18", "Sto EEx 10.5 N 8 I 0 Pmt 2000 FV PV <c> <v> 6",
       shown(-2000 * std::pow(1.08, -10) / std::sqrt(1.08), 6) + " C"},
  });
}

// S(rate) of -1000 and 300 four times, and its root by bisection.
double loanSum(double rate) {
  double s = -1000;
  for (int p = 1; p <= 4; ++p) s += 300 / std::pow(1 + rate, p);
  return s;
}

double loanIrr() {
  double lo = 0, hi = 0.5;
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    (loanSum(mid) > 0 ? lo : hi) = mid;
  }
  return lo * 100;
}

TEST(TavfBatch, CashFlows) {
  const std::string flows = "1000 ChS CFo 300 CFj 4 Nj ";
  expectDisplays({
      {"cf-1", flows + "10 I NPV", shown(loanSum(0.10))},
      {"cf-2", flows + "10 I NPV Rcl PV", shown(loanSum(0.10))},
      {"cf-3", flows + "IRR <c> <v> 6", shown(loanIrr(), 6)},
      {"cf-4", flows + "IRR Rcl I <c> <v> 9", shown(loanIrr(), 9)},
      {"cf-5", flows + "Rcl Nj", "4.00"},
      {"cf-6", flows + "CFo 100 CFj Rcl Nj", "1.00"},  // CFo resets every count
      {"cf-7", flows + "2.5 Nj", "Error 6"},
      {"cf-8", flows + "100 Nj", "Error 6"},
      {"cf-9", flows + "99 Nj Rcl Nj", "99.00"},
      {"cf-10", flows + "3 ChS Nj 10 I NPV", "-1,000.00"},  // -3 acts as 0
      {"cf-11", flows + "Rcl CFj Rcl N", "0.00"},
      {"cf-12", "19 N 5 CFj", "Error 6"},
      {"cf-13", "19 N 5 CFj Rcl N", "19.00"},
      {"cf-14", flows + "2.5 N 10 I NPV", "Error 6"},
      {"cf-15", "100 CFo 100 CFj IRR", "Error 5"},  // no outflow: no rate
      {"cf-16", flows + "100 ChS I NPV", "Error 5"},
  });
}

TEST(TavfBatch, AmortizationInterestAndDepreciation) {
  const std::string loan = "0 N 1 I 10000 PV 888.49 ChS Pmt ";
  const std::string asset = "10000 PV 1000 FV 5 N ";
  expectDisplays({
      {"am-1", loan + "1 Amort", "-100.00"},
      {"am-2", loan + "1 Amort x↔y", "-788.49"},
      {"am-3", loan + "1 Amort Rcl PV", "9,211.51"},
      {"am-4", loan + "1 Amort Rcl N", "1.00"},
      {"am-5", loan + "1 Amort 11 Amort Rcl N", "12.00"},
      {"am-6", "Beg " + loan + "1 Amort x↔y", "-888.49 Beg"},
      {"am-7", loan + "0 Amort", "Error 5"},
      {"am-8", loan + "1.5 Amort", "Error 5"},
      {"int-1", "60 N 7 I 450 PV Int", "-5.25"},
      {"int-2", "60 N 7 I 450 PV Int x↔y", "-450.00"},
      {"int-3", "60 N 7 I 450 PV Int R↓ R↓", shown(-450 * 0.07 * 60 / 365)},
      {"sl-1", asset + "2 SL", "1,800.00"},
      {"sl-2", asset + "2 SL x↔y", "5,400.00"},
      {"sl-3", asset + "6 SL", "0.00"},
      {"soyd-1", asset + "1 SOYD", "3,000.00"},
      {"soyd-2", asset + "1 SOYD x↔y", "6,000.00"},
      {"db-1", asset + "200 I 1 DB", "4,000.00"},
      {"db-2", asset + "200 I 5 DB", "296.00"},
      {"db-3", asset + "200 I 5 DB x↔y", "0.00"},
      {"db-4", asset + "200 I 0 DB x↔y", "9,000.00"},
      {"db-5", asset + "200 I 1.5 DB", "Error 5"},
  });
}

// The clean price per 100 written out coupon by coupon: each of the coupons and the
// redemption discounted over (k - a) half years, less the accrued part of the coupon.
double bondPrice(int coupons, double a, double coupon, double yield) {
  const double v = 1 + yield / 200;
  double dirty = std::pow(v, -(coupons - a));
  for (int k = 1; k <= coupons; ++k) dirty += coupon / 200 * std::pow(v, -(k - a));
  return (dirty - a * coupon / 200) * 100;
}

TEST(TavfBatch, CalendarAndBonds) {
  using namespace std::chrono;
  const auto days = [](year_month_day a, year_month_day b) {
    return shown(static_cast<double>((sys_days{b} - sys_days{a}).count()));
  };
  // DATE's text: month,day,year and the ISO weekday, the date counted with <chrono>.
  const auto dateShown = [](year_month_day start, int count) {
    const sys_days d = sys_days{start} + std::chrono::days{count};
    const year_month_day r{d};
    return std::to_string(static_cast<unsigned>(r.month())) + "," +
           std::to_string(static_cast<unsigned>(r.day())) + "," +
           std::to_string(static_cast<int>(r.year())) + " " +
           std::to_string(weekday{d}.iso_encoding());
  };
  expectDisplays({
      {"dys-1", "12.252003 ENTER 3.012004 ΔDays", days(2003y / December / 25, 2004y / March / 1)},
      {"dys-2", "12.252003 ENTER 3.012004 ΔDays x↔y", "66.00"},
      {"dys-3", "2.281900 ENTER 3.011900 ΔDays", days(1900y / February / 28, 1900y / March / 1)},
      {"dys-4", "2.281900 ENTER 2.291900 ΔDays", "Error 8"},
      {"dys-5", "d.my 25.122003 ENTER 1.032004 ΔDays", "67.00 D.MY"},
      {"date-1", "12.252003 ENTER 30 Date", "1,24,2004 6"},
      {"date-2", "3.052003 ENTER 5 ChS Date", dateShown(2003y / March / 5, -5)},
      {"date-3", "12.252003 ENTER 30 Date x↔y", "12.25"},  // no stack level changed
      {"date-4", "12.252003 ENTER 40000 Date", dateShown(2003y / December / 25, 40000)},
      {"date-5", "12.252003 ENTER 1.5 Date", "Error 8"},
      {"date-6", "10.151582 ENTER 0 Date", "10,15,1582 5"},
      {"date-8", "d.my 25.122003 ENTER 30 Date", "24,1,2004 6 D.MY"},
      {"date-7", "10.141582 ENTER 0 Date", "Error 8"},
      {"bond-1", "8 Pmt 8 I 6.152003 ENTER 6.152013 Price", "100.00"},
      {"bond-2", "8 Pmt 8 I 9.152003 ENTER 6.152013 Price <c> <v> 4",
       shown(bondPrice(20, 92.0 / 183, 8, 8), 4)},
      {"bond-3", "8 Pmt 8 I 9.152003 ENTER 6.152013 Price x↔y <c> <v> 4", shown(92.0 / 183 * 4, 4)},
      {"bond-4", "8 Pmt 100 PV 6.152003 ENTER 6.152013 YTM", "8.00"},
      {"bond-5", "8 Pmt 500 PV 6.152003 ENTER 6.152013 YTM", "Error 8"},
      {"bond-6", "8 Pmt 8 I 6.152013 ENTER 6.152013 Price", "Error 8"},
  });
}

// Program entry and its step display are tested on the calculator itself (batch mode leaves
// program mode at the end of a script); here programs keyed in a script run.
TEST(TavfBatch, ProgramsKeyedInAScriptRun) {
  expectDisplays({
      {"run-1", "P/R Prgm 2 * P/R 3 R/S", "6.00"},
      {"run-2", "Gto 0 5", "0.00"},  // every step holds GTO 00 after start-up
      {"run-3", "Gto 5 <q>", "Error 4"},
      {"run-4", "P/R Prgm x≤y 1 2 P/R 5 ENTER 3 R/S", "12.00"},
  });
}

// A program file: three comment lines, one line of step labels per step, Ctrl-Z.
TEST(TavfBatch, ProgramFilesSaveAndLoad) {
  TempDirectory dir;
  writeFile(dir.file("SHORT.PRG"), "|\r\n|\r\n|\r\nSto + 5 \r\nRcl 5 \r\n2 \r\n* \r\n\x1A");
  const std::string load = "<F6> \"SHORT.PRG\" <Enter> <Esc> ";
  EXPECT_EQ(runTavf(dir.path(), load + "Gto 0 5").display(), "Error 4");  // step 5 is empty
  EXPECT_EQ(runTavf(dir.path(), load + "Gto 0 4").display(), "0.00");
  // 3 added to R5 (0), recalled and doubled, step by step.
  EXPECT_EQ(runTavf(dir.path(), load + "3 Sst Sst Sst Sst").display(), "6.00");
  // Run, it goes on through the empty steps to the end of memory and stops there showing X.
  EXPECT_EQ(runTavf(dir.path(), load + "3 R/S").display(), "6.00");

  // Saved with its step labels (the weighted mean's "x,w" among them) and loaded back.
  ASSERT_EQ(runTavf(dir.path(), "P/R Prgm x,w 1 + P/R <F7> \"W.PRG\" <Enter> <Esc>").status, 0);
  const std::string saved = fileBytes(dir.file("W.PRG"));
  EXPECT_EQ(saved.substr(0, 33), "|\r\n|\r\n|\r\nx,w \r\n1 \r\n+ \r\nGto 0 0 \r\n") << saved;
  // The pairs (2, 1) and (4, 3): the weighted mean 14 / 6, then 1 added.
  EXPECT_EQ(
      runTavf(dir.path(), "1 ENTER 2 Σ+ 3 ENTER 4 Σ+ <F6> \"W.PRG\" <Enter> <Esc> R/S").display(),
      shown(14.0 / 6 + 1));
}

TEST(TavfBatch, TapeRecordsKeysAndResults) {
  TempDirectory dir;
  const BatchResult run = runTavf(dir.path(), "2 ENTER 3 + 12.252003 ENTER 30 Date");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> tape = run.tape();
  ASSERT_EQ(tape.size(), 8u) << run.out;
  EXPECT_EQ(words(tape[0]).front(), "2");
  EXPECT_EQ(words(tape[0]).back(), "ENTER");
  EXPECT_EQ(words(tape[3]), (std::vector<std::string>{"5.00"}));
  EXPECT_EQ(words(tape[6]).back(), "Date");
  EXPECT_EQ(words(tape[7]), (std::vector<std::string>{"1,24,2004", "6"}));
}

}  // namespace
}  // namespace apps::testing
