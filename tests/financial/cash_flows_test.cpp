#include "financial/cash_flows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace financial {
namespace {

struct Flows {
  double amounts[kCashFlowGroups] = {};
  int16_t counts[kCashFlowGroups] = {};
  Flows() {
    for (int16_t& c : counts) c = 1;
  }
};

// The amount paid in each period, occurrence by occurrence: occurrence k of group j falls in
// period j + e, e counting the occurrences after the first of every group so far.
std::vector<double> occurrences(const Flows& f, int lastGroup) {
  std::vector<double> byPeriod;
  int e = 0;
  for (int j = 0; j <= lastGroup; ++j) {
    for (int k = 0; k < f.counts[j]; ++k) {
      if (k > 0) ++e;
      const std::size_t p = j + e;
      if (byPeriod.size() <= p) byPeriod.resize(p + 1, 0);
      byPeriod[p] += f.amounts[j];
    }
  }
  return byPeriod;
}

double referenceNpv(const std::vector<double>& byPeriod, double rate) {
  double sum = 0;
  for (std::size_t p = 0; p < byPeriod.size(); ++p) sum += byPeriod[p] / std::pow(1 + rate, p);
  return sum;
}

// Plain bisection of the reference sum over [lo, hi], to the last bit.
double referenceIrr(const std::vector<double>& byPeriod, double lo, double hi) {
  double flo = referenceNpv(byPeriod, lo);
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    const double fm = referenceNpv(byPeriod, mid);
    if ((fm < 0) == (flo < 0)) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  return lo * 100;
}

Flows loanFlows() {
  Flows f;
  f.amounts[0] = -1000;
  f.amounts[1] = 300;
  f.counts[1] = 4;
  return f;
}

TEST(CashFlows, NetPresentValueOfGroupedFlows) {
  const Flows f = loanFlows();
  const Outcome npv = netPresentValue(f.amounts, f.counts, 1, 10);
  ASSERT_EQ(npv.error, kNoError);
  EXPECT_NEAR(npv.value, referenceNpv(occurrences(f, 1), 0.10), 1e-9);
  EXPECT_NEAR(npv.value, -49.04, 0.005);
}

TEST(CashFlows, PeriodsOfGroupsWithZeroAndNegativeCounts) {
  Flows f;
  const double amounts[] = {-500, 100, 200, 300, 400};
  const int16_t counts[] = {1, 3, 0, -3, 2};
  for (int j = 0; j < 5; ++j) f.amounts[j] = amounts[j], f.counts[j] = counts[j];
  // Group 1 fills periods 1-3; groups 2 and 3 contribute nothing; group 4 starts at 4 + 2.
  std::vector<double> byPeriod{-500, 100, 100, 100, 0, 0, 400, 400};
  EXPECT_EQ(occurrences(f, 4), byPeriod);
  const Outcome npv = netPresentValue(f.amounts, f.counts, 4, 7.5);
  ASSERT_EQ(npv.error, kNoError);
  EXPECT_NEAR(npv.value, referenceNpv(byPeriod, 0.075), 1e-9);
}

TEST(CashFlows, NetPresentValueRefusesItsInputs) {
  const Flows f = loanFlows();
  EXPECT_EQ(netPresentValue(f.amounts, f.counts, 1, -100).error, kErrorFinance);
  EXPECT_EQ(netPresentValue(f.amounts, f.counts, 2.5, 10).error, kErrorCashFlow);
  EXPECT_EQ(netPresentValue(f.amounts, f.counts, -1, 10).error, kErrorCashFlow);
  EXPECT_EQ(netPresentValue(f.amounts, f.counts, 20, 10).error, kErrorCashFlow);
}

TEST(CashFlows, InternalRateOfReturnToTheLastDigit) {
  const Flows f = loanFlows();
  const Outcome irr = internalRateOfReturn(f.amounts, f.counts, 1);
  ASSERT_EQ(irr.error, kNoError);
  EXPECT_NEAR(irr.value, referenceIrr(occurrences(f, 1), 0, 0.5), 1e-11);
  EXPECT_NEAR(irr.value, 7.713847, 5e-7);

  // Twenty groups of 99 payments; a non-whole n uses the groups up to its integer part.
  Flows big;
  big.amounts[0] = -50000;
  for (int j = 1; j < kCashFlowGroups; ++j) big.amounts[j] = 40 + j, big.counts[j] = 99;
  const Outcome many = internalRateOfReturn(big.amounts, big.counts, 19.5);
  ASSERT_EQ(many.error, kNoError);
  EXPECT_NEAR(many.value, referenceIrr(occurrences(big, 19), 0, 0.5), 1e-10);
}

TEST(CashFlows, InternalRateBelowZeroAndWithoutASolution) {
  Flows loss;
  loss.amounts[0] = -1000;
  loss.amounts[1] = 200;
  loss.counts[1] = 4;  // 800 back for 1000: the search walks down from 0
  const Outcome irr = internalRateOfReturn(loss.amounts, loss.counts, 1);
  ASSERT_EQ(irr.error, kNoError);
  EXPECT_NEAR(irr.value, referenceIrr(occurrences(loss, 1), -0.5, 0), 1e-11);
  EXPECT_LT(irr.value, 0);

  Flows gift;  // nothing paid out: no rate makes the sum 0
  gift.amounts[0] = 100;
  gift.amounts[1] = 100;
  EXPECT_EQ(internalRateOfReturn(gift.amounts, gift.counts, 1).error, kErrorFinance);
  EXPECT_EQ(internalRateOfReturn(gift.amounts, gift.counts, 20).error, kErrorCashFlow);
  // No groups at all: the sum is 0 at rate 0.
  const Outcome none = internalRateOfReturn(gift.amounts, gift.counts, -1);
  EXPECT_EQ(none.error, kNoError);
  EXPECT_EQ(none.value, 0);
}

}  // namespace
}  // namespace financial
