/*
 * Checks loan amortization, simple interest and depreciation against hand-worked tables and a
 * small ledger. In the loan tests the balance is positive and payments are negative, so the
 * interest and principal totals are negative too. amortize takes its rounding as a function with a
 * context pointer, and the ledger uses the same function, which keeps both in step to the cent.
 */
#include "financial/amortization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "financial/depreciation.h"
#include "financial/simple_interest.h"

namespace financial {
namespace {

// Two decimals as printf writes them: the display's rounding at DisplayDigits 2.
double roundTwo(void*, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return std::strtod(text, nullptr);
}
constexpr DisplayRounding kTwoDecimals{roundTwo, nullptr};

// The loan of 10000 at 1 % repaid in 12 payments of 888.49, payment by payment.
struct Ledger {
  double interest = 0, principal = 0, balance = 10000;
  // Only the interest is rounded; principal is what remains of the payment. From 10000 a payment
  // of -888.49 gives i = -100.00, principal -788.49 and balance 9211.51. With first and begin both
  // set no time has passed, so i = 0 and the whole payment reduces the balance.
  void pay(double payment, bool first, bool begin) {
    const double i = first && begin ? 0 : -roundTwo(nullptr, balance * 0.01);
    interest += i;
    principal += payment - i;
    balance += payment - i;
  }
};

TEST(Amortization, FirstPaymentThenTheRestOfTheLoan) {
  const TvmRegisters loan{0, 1, 10000, -888.49, 0};
  const Amortization one = amortize(loan, true, 1, kTwoDecimals);
  ASSERT_EQ(one.error, kNoError);
  EXPECT_DOUBLE_EQ(one.interest, -100.00);
  EXPECT_DOUBLE_EQ(one.principal, -788.49);
  EXPECT_DOUBLE_EQ(one.pv, 9211.51);
  EXPECT_EQ(one.n, 1);

  const Amortization rest = amortize({1, 1, one.pv, -888.49, 0}, true, 11, kTwoDecimals);
  ASSERT_EQ(rest.error, kNoError);
  Ledger ledger;
  ledger.pay(-888.49, true, false);
  // amortize totals only its own run, so interest and principal restart at 0 while the balance
  // carries over.
  ledger = Ledger{0, 0, ledger.balance};
  for (int k = 0; k < 11; ++k) ledger.pay(-888.49, false, false);
  EXPECT_NEAR(rest.interest, ledger.interest, 1e-9);
  EXPECT_NEAR(rest.principal, ledger.principal, 1e-9);
  EXPECT_NEAR(rest.pv, ledger.balance, 1e-9);
  // The payment is rounded to cents, so twelve of them leave a few cents rather than exactly 0.
  EXPECT_NEAR(rest.pv, 0, 0.05);
  EXPECT_EQ(rest.n, 12);
}

TEST(Amortization, BeginModeFirstPaymentIsAllPrincipal) {
  const Amortization a = amortize({0, 1, 10000, -888.49, 0}, false, 2, kTwoDecimals);
  ASSERT_EQ(a.error, kNoError);
  Ledger ledger;
  ledger.pay(-888.49, true, true);
  // The second payment bears interest again: 1 % of 9111.51 rounds to 91.12, which leaves 8314.14.
  ledger.pay(-888.49, false, true);
  EXPECT_NEAR(a.interest, ledger.interest, 1e-9);
  EXPECT_NEAR(a.pv, ledger.balance, 1e-9);
  // Only a run starting at n = 0 has the interest-free payment.
  const Amortization later = amortize({3, 1, 10000, -888.49, 0}, false, 1, kTwoDecimals);
  EXPECT_DOUBLE_EQ(later.interest, -100.00);
}

TEST(Amortization, PaymentCountMustBeAPositiveWholeNumber) {
  for (const double payments : {0.0, -2.0, 1.5}) {
    EXPECT_EQ(amortize({0, 1, 10000, -888.49, 0}, true, payments, kTwoDecimals).error,
              kErrorFinance)
        << payments;
  }
}

TEST(SimpleInterest, SixtyDaysOnBothYearBases) {
  // Days, yearly percent and principal: 450 * 0.07 is 31.50 a year, of which 60 / 360 is 5.25. The
  // results have the opposite sign to the principal.
  const SimpleInterest s = simpleInterest(60, 7, 450);
  EXPECT_DOUBLE_EQ(s.days360, -450 * 0.07 * 60 / 360);
  EXPECT_DOUBLE_EQ(s.days360, -5.25);
  EXPECT_DOUBLE_EQ(s.minusPv, -450);
  EXPECT_NEAR(s.days365, -450 * 0.07 * 60 / 365, 1e-12);
}

// Depreciation tables written out year by year for cost 10000, salvage 1000, 5 years.
TEST(Depreciation, YearTablesOfTheThreeMethods) {
  const Asset asset{5, 10000, 1000};
  struct Row {
    const char* id;
    Depreciation (*method)(const Asset&, double);
    double year, amount, remaining;
  };
  // The lambdas give the three methods one signature, and having no captures they convert to the
  // function pointer in Row; db fixes the factor at 200 %.
  const auto soyd = [](const Asset& a, double j) { return sumOfYearsDigits(a, j); };
  const auto sl = [](const Asset& a, double j) { return straightLine(a, j); };
  const auto db = [](const Asset& a, double j) { return decliningBalance(a, 200, j); };
  // remaining is the value still to be written off, salvage excluded. Declining balance takes 200
  // / 5 = 40 % of book value: 4000 of 10000 leaves 6000, or 5000 above salvage. In year 5, 40 % of
  // 1296 would be 518.40, but only 296 is left to take.
  const Row rows[] = {
      {"sl-0", sl, 0, 1800, 9000},     {"sl-2", sl, 2, 1800, 5400},
      {"sl-5", sl, 5, 1800, 0},        {"sl-6", sl, 6, 0, 0},
      {"soyd-0", soyd, 0, 0, 9000},    {"soyd-1", soyd, 1, 3000, 6000},
      {"soyd-3", soyd, 3, 1800, 1800}, {"soyd-5", soyd, 5, 600, 0},
      {"db-0", db, 0, 0, 9000},        {"db-1", db, 1, 4000, 5000},
      {"db-2", db, 2, 2400, 2600},     {"db-3", db, 3, 1440, 1160},
      {"db-4", db, 4, 864, 296},       {"db-5", db, 5, 296, 0},
      {"db-6", db, 6, 0, 0},
  };
  for (const Row& r : rows) {
    const Depreciation d = r.method(asset, r.year);
    ASSERT_EQ(d.error, kNoError) << r.id;
    EXPECT_NEAR(d.amount, r.amount, 1e-9) << r.id;
    EXPECT_NEAR(d.remaining, r.remaining, 1e-9) << r.id;
  }
}

TEST(Depreciation, FractionalLifeAndSalvageFloors) {
  // n = 4.5: the digits 4.5 + 3.5 + 2.5 + 1.5 + 0.5 = 12.5.
  const Asset asset{4.5, 12500 + 100, 100};
  // The base 12500 divided by 12.5 makes each digit worth 1000, so year 1 takes 4500 and the half
  // year at the end 500.
  const double ratios[] = {4.5, 3.5, 2.5, 1.5, 0.5};
  for (int j = 1; j <= 5; ++j) {
    EXPECT_NEAR(sumOfYearsDigits(asset, j).amount, ratios[j - 1] * 1000, 1e-9) << j;
  }
  // Straight line never goes below salvage; SOYD writes off a remainder under 1 at once.
  const Depreciation sl = straightLine({3, 1000, 0}, 3);
  EXPECT_NEAR(sl.remaining, 0, 1e-9);
  const Depreciation soyd = sumOfYearsDigits({2, 3.5, 0}, 1);  // 2.33 then 1.17 left
  EXPECT_NEAR(soyd.amount, 3.5 * 2 / 3, 1e-12);
  const Depreciation soydLast = sumOfYearsDigits({2, 2.5, 0}, 1);  // 0.83 left: under 1
  EXPECT_NEAR(soydLast.amount, 2.5, 1e-12);
  EXPECT_EQ(soydLast.remaining, 0);
}

TEST(Depreciation, RefusedYearsAndLives) {
  const Asset asset{5, 10000, 1000};
  EXPECT_EQ(straightLine(asset, 1.5).error, kErrorFinance);
  EXPECT_EQ(straightLine(asset, -1).error, kErrorFinance);
  EXPECT_EQ(straightLine({0, 10000, 1000}, 1).error, kErrorFinance);
  EXPECT_EQ(sumOfYearsDigits(asset, 2.5).error, kErrorFinance);
  EXPECT_EQ(sumOfYearsDigits(asset, -1).error, kErrorFinance);
  EXPECT_EQ(sumOfYearsDigits({0, 10000, 1000}, 0).error, kNoError);  // n is not tested
  EXPECT_EQ(decliningBalance(asset, 200, 0.5).error, kErrorFinance);
  EXPECT_EQ(decliningBalance({-1, 10000, 1000}, 200, 1).error, kErrorFinance);
}

}  // namespace
}  // namespace financial
