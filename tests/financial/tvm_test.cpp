#include "financial/tvm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace financial {
namespace {

constexpr TvmModes kEnd{true, false};
constexpr TvmModes kBegin{false, false};

// Closed forms of the annuity written out here, independent of the equation's terms.
double referencePayment(double n, double iPercent, double pv, double fv, bool begin) {
  const double r = iPercent / 100;
  const double discount = std::pow(1 + r, -n);
  const double annuity = (1 - discount) / r * (begin ? 1 + r : 1);
  return -(pv + fv * discount) / annuity;
}

TEST(TvmSolve, MortgagePaymentAndBackToPresentValue) {
  TvmRegisters r{360, 0.5, 100000, 0, 0};
  const Outcome pmt = solvePayment(r, kEnd);
  ASSERT_EQ(pmt.error, kNoError);
  EXPECT_NEAR(pmt.value, referencePayment(360, 0.5, 100000, 0, false), 1e-9);
  EXPECT_NEAR(pmt.value, -599.55, 0.005);

  r.pmt = pmt.value;
  r.pv = 0;
  const Outcome pv = solvePresentValue(r, kEnd);
  ASSERT_EQ(pv.error, kNoError);
  EXPECT_NEAR(pv.value, 100000, 1e-7);

  r.pv = 100000;
  const Outcome begin = solvePayment(r, kBegin);
  ASSERT_EQ(begin.error, kNoError);
  EXPECT_NEAR(begin.value, pmt.value / 1.005, 1e-9);
}

TEST(TvmSolve, FutureValueAgainstCompoundGrowth) {
  // 10 years of 100 paid in at 6 %, on top of 1000: FV = -(PV v^n + PMT s_n).
  const TvmRegisters r{10, 6, -1000, -100, 0};
  const double v = 1.06;
  const double expected = 1000 * std::pow(v, 10) + 100 * (std::pow(v, 10) - 1) / 0.06;
  const Outcome fv = solveFutureValue(r, kEnd);
  ASSERT_EQ(fv.error, kNoError);
  EXPECT_NEAR(fv.value, expected, 1e-8);
  const Outcome fvBegin = solveFutureValue(r, kBegin);
  EXPECT_NEAR(fvBegin.value, 1000 * std::pow(v, 10) + 100 * (std::pow(v, 10) - 1) / 0.06 * v, 1e-8);
}

TEST(TvmSolve, OddPeriodSimpleOrCompounded) {
  // n = 10.5 at 8 %: the half period multiplies PV by 1.04 (simple) or by 1.08^0.5.
  const TvmRegisters r{10.5, 8, 0, -50, 2000};
  const double v = 1.08;
  const double rest = -50 * (1 - std::pow(v, -10)) / 0.08 + 2000 * std::pow(v, -10);
  EXPECT_NEAR(solvePresentValue(r, {true, false}).value, -rest / 1.04, 1e-9);
  EXPECT_NEAR(solvePresentValue(r, {true, true}).value, -rest / std::sqrt(1.08), 1e-9);
}

TEST(TvmSolve, PeriodsRoundUpOnlyBeyondFiveThousandths) {
  struct Case {
    const char* id;
    double exact;
    double expected;
  };
  const Case cases[] = {
      {"n-1", 24.004, 24}, {"n-2", 24.006, 25}, {"n-3", 10.0051, 11}, {"n-4", 12.0, 12}};
  for (const Case& c : cases) {
    // PV grown at 1 % for `exact` periods gives FV, with no payments.
    const TvmRegisters r{0, 1, -1000, 0, 1000 * std::pow(1.01, c.exact)};
    const Outcome n = solvePeriods(r, kEnd);
    ASSERT_EQ(n.error, kNoError) << c.id;
    EXPECT_EQ(n.value, c.expected) << c.id;
  }
}

TEST(TvmSolve, EachKeyFailsAtZeroInterestAndOnItsOwnTests) {
  const TvmRegisters zeroRate{12, 0, -1000, 10, 1500};
  EXPECT_EQ(solvePresentValue(zeroRate, kEnd).error, kErrorFinance);
  EXPECT_EQ(solveFutureValue(zeroRate, kEnd).error, kErrorFinance);
  EXPECT_EQ(solvePayment(zeroRate, kEnd).error, kErrorFinance);
  EXPECT_EQ(solvePeriods(zeroRate, kEnd).error, kErrorFinance);
  // PMT with n = 0, PV and FV at i = -100 %, n with a log of a non-positive ratio.
  EXPECT_EQ(solvePayment({0, 5, -1000, 0, 1500}, kEnd).error, kErrorFinance);
  EXPECT_EQ(solvePresentValue({12, -100, 0, 10, 1500}, kEnd).error, kErrorFinance);
  EXPECT_EQ(solveFutureValue({12, -100, 1000, 10, 0}, kEnd).error, kErrorFinance);
  EXPECT_EQ(solvePeriods({0, 5, 1000, 0, 1500}, kEnd).error, kErrorFinance);
  // -100 % itself passes the PMT test: v = 0 makes the factor 1/r * (1 - 0) well defined.
  EXPECT_EQ(solvePayment({12, -100, -1000, 0, 0}, kEnd).error, kNoError);
}

// Without payments the rate is (FV / -PV)^(1/n) - 1, written with expm1 and log so that small
// rates keep their digits; the search must agree far below the ninth decimal shown.
TEST(TvmSolveRate, MatchesClosedFormToTheLastDigits) {
  struct Case {
    const char* id;
    TvmRegisters r;
  };
  const Case cases[] = {
      {"i-1", {12, 0, -1000, 0, 1500}},  // 3.4366 % per period
      {"i-2", {12, 0, -1000, 0, 1006}},  // 0.04986 %: below the first step of the search
      {"i-3", {12, 0, -1000, 0, 500}},   // negative: -5.61 %
      {"i-4", {3, 0, 1000, 0, -8000}},   // 100 %
      {"i-5", {2, 0, -100, 0, 200.0008}},
  };
  for (const Case& c : cases) {
    const double expected = std::expm1(std::log(c.r.fv / -c.r.pv) / c.r.n) * 100;
    const Outcome i = solveRate(c.r, kEnd);
    ASSERT_EQ(i.error, kNoError) << c.id;
    EXPECT_NEAR(i.value, expected, 1e-12) << c.id;
  }
}

TEST(TvmSolveRate, WithPaymentsGivesBackTheRateThatMadeThePayment) {
  const double payment = referencePayment(360, 0.5, 100000, 0, false);
  const Outcome i = solveRate({360, 0, 100000, payment, 0}, kEnd);
  ASSERT_EQ(i.error, kNoError);
  EXPECT_NEAR(i.value, 0.5, 1e-12);
  const double begin = referencePayment(48, 1.25, -20000, 5000, true);
  const Outcome j = solveRate({48, 0, -20000, begin, 5000}, kBegin);
  ASSERT_EQ(j.error, kNoError);
  EXPECT_NEAR(j.value, 1.25, 1e-12);
}

TEST(TvmSolveRate, FailsBeforeSearchingOrWithoutASignChange) {
  const TvmRegisters refusedFirst[] = {
      {12, 0, 1000, 0, 1500},    // PV and FV both positive
      {12, 0, -1000, 0, -1500},  // both negative
      {12, 0, 0, -10, 0},        // both zero
      {-12, 0, -1000, 0, 1500},  // no payment and a negative n
  };
  for (const TvmRegisters& r : refusedFirst) {
    EXPECT_FALSE(rateSearchPossible(r));
    EXPECT_EQ(solveRate(r, kEnd).error, kErrorFinance);
  }
  // 99900 % per period lies beyond the 400 % the search covers.
  const TvmRegisters tooHigh{1, 0, -1000, 0, 1000000};
  EXPECT_TRUE(rateSearchPossible(tooHigh));
  EXPECT_EQ(solveRate(tooHigh, kEnd).error, kErrorFinance);
}

}  // namespace
}  // namespace financial
