/*
 * Feeds data pairs into a DecimalState and checks what the statistics operations make of the sums
 * left in its registers. One parameterised test compares them, under scientific and financial
 * rules, with figures worked out from the raw pairs. Arguments go in through entryX and results
 * come back on the stack, except for slope, which writes to a reference. Further tests cover
 * register layout, removal of pairs, refused input, clearing and factorials.
 */
#include "decimal/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decimal/factorial.h"
#include "decimal/stack.h"

namespace decimal {
namespace {

struct Pair {
  double x, y;
};

// Two-pass reference figures of a data set, computed from the data, not from sums.
struct Reference {
  double meanX = 0, meanY = 0, sx = 0, sy = 0, slope = 0, intercept = 0, r = 0;
};

// Needs at least two pairs, with x not all equal and y not all equal, or a divisor below is zero.
// For (1,2), (2,4), (3,6) the means are 2 and 4, sxx = 2, syy = 8 and sxy = 4, so sx = 1, sy = 2,
// slope = 2, intercept = 0 and r = 4 / sqrt(16) = 1.
Reference referenceOf(const std::vector<Pair>& data) {
  Reference ref;
  const double n = static_cast<double>(data.size());
  for (const Pair& p : data) {
    ref.meanX += p.x / n;
    ref.meanY += p.y / n;
  }
  double sxx = 0, syy = 0, sxy = 0;
  for (const Pair& p : data) {
    sxx += (p.x - ref.meanX) * (p.x - ref.meanX);
    syy += (p.y - ref.meanY) * (p.y - ref.meanY);
    sxy += (p.x - ref.meanX) * (p.y - ref.meanY);
  }
  ref.sx = std::sqrt(sxx / (n - 1));
  ref.sy = std::sqrt(syy / (n - 1));
  ref.slope = sxy / sxx;
  ref.intercept = ref.meanY - ref.slope * ref.meanX;
  ref.r = sxy / std::sqrt(sxx * syy);
  return ref;
}

// Sigma+ of each pair as the key loop does it: y in Y, x keyed into EntryX.
void enter(DecimalState& s, const Rules& rules, const std::vector<Pair>& data) {
  for (const Pair& p : data) {
    s.stack[kY] = p.y;
    s.entryX = p.x;
    accumulate(s, rules, +1);
    // accumulate leaves the pair count in X, so entryX is brought level with it; otherwise it
    // would still hold the last x keyed.
    s.entryX = s.stack[kX];
  }
}

// The tolerance is relative for figures above 1 and absolute below: 1000 may be off by 1e-9, while
// 0 may be off by 1e-12.
void expectClose(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

// An exact rising line, an exact falling line and two scattered sets. A set added here needs
// varying x and a slope other than zero, since the test also divides by the slope.
const std::vector<std::vector<Pair>> kDataSets = {
    {{1, 2}, {2, 4}, {3, 6}},
    {{1, 6}, {2, 4}, {3, 2}},
    {{2.5, 7.1}, {3.7, 1.9}, {8.2, 4.4}, {5.5, 6.0}, {0.3, -2.2}},
    {{-40, 1e3}, {12.25, 3.5e3}, {19, -250}, {7, 0.125}},
};

class StatisticsOfDataSets : public ::testing::TestWithParam<std::vector<Pair>> {};

TEST_P(StatisticsOfDataSets, AgreeWithTwoPassFormulas) {
  const std::vector<Pair>& data = GetParam();
  const Reference ref = referenceOf(data);
  for (const Rules* rules : {&kScientificRules, &kFinancialRules}) {
    DecimalState s;
    enter(s, *rules, data);
    EXPECT_EQ(s.stack[kX], static_cast<double>(data.size()));
    EXPECT_EQ(s.registers[rules->firstSumRegister], static_cast<double>(data.size()));

    // Each operation that writes to the stack gets its own copy, so the next one starts from the
    // same levels and sums.
    DecimalState m = s;
    ASSERT_EQ(means(m, *rules), kNoError);
    expectClose(m.stack[kX], ref.meanX, "mean x");
    expectClose(m.stack[kY], ref.meanY, "mean y");

    DecimalState d = s;
    ASSERT_EQ(standardDeviation(d, *rules), kNoError);
    expectClose(d.stack[kX], ref.sx, "s x");
    expectClose(d.stack[kY], ref.sy, "s y");

    double b = 0;
    ASSERT_EQ(slope(s, *rules, b), kNoError);
    expectClose(b, ref.slope, "slope");

    DecimalState l = s;
    // Markers for the stack lift. Two results need one lift with X overwritten: 11 moves from Y to
    // Z and 12 from Z to T, while a second lift would push 11 into T.
    l.stack[kY] = 11;
    l.stack[kZ] = 12;
    ASSERT_EQ(linearRegression(l, *rules), kNoError);
    expectClose(l.stack[kY], ref.slope, "L.R. slope");
    expectClose(l.stack[kX], ref.intercept, "L.R. intercept");
    EXPECT_EQ(l.stack[kZ], 11) << "L.R. lifts once";
    EXPECT_EQ(l.stack[kT], 12);

    DecimalState e = s;
    // The argument is x here and y for estimateX below; the first data set gives 0 + 2 * 4 = 8 and
    // (5 - 0) / 2 = 2.5.
    e.entryX = 4;
    ASSERT_EQ(estimateY(e, *rules), kNoError);
    expectClose(e.stack[kX], ref.intercept + ref.slope * 4, "estimate of y");
    expectClose(e.stack[kY], ref.r, "r");

    DecimalState f = s;
    f.entryX = 5;
    ASSERT_EQ(estimateX(f, *rules), kNoError);
    expectClose(f.stack[kX], (5 - ref.intercept) / ref.slope, "estimate of x");
    expectClose(f.stack[kY], ref.r, "r with x");
  }
}

INSTANTIATE_TEST_SUITE_P(, StatisticsOfDataSets, ::testing::ValuesIn(kDataSets));

TEST(Statistics, SumsOfTheFinancialCalculatorLiveInR1ToR6) {
  DecimalState s;
  s.registers[0] = 77;
  s.registers[7] = 88;
  enter(s, kFinancialRules, {{3, 2}, {3, 2}});
  // R1 to R6 hold n and the sums of x, x squared, y, y squared and xy: two pairs (3, 2) give 2, 6,
  // 18, 4, 8, 12. The 77 and 88 on either side show that the neighbours are not touched.
  const double expected[] = {77, 2, 6, 18, 4, 8, 12, 88};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.registers[i], expected[i]) << "R" << i;
  ASSERT_EQ(means(s, kFinancialRules), kNoError);
  EXPECT_EQ(s.stack[kX], 3);
  EXPECT_EQ(s.stack[kY], 2);
}

TEST(Statistics, FallingDataHaveNegativeR) {
  DecimalState s;
  enter(s, kScientificRules, {{1, 6}, {2, 4}, {3, 2}});
  ASSERT_EQ(correlation(s, kScientificRules), kNoError);
  EXPECT_EQ(s.stack[kY], -1);
}

TEST(Statistics, SigmaMinusUndoesSigmaPlus) {
  DecimalState s;
  enter(s, kScientificRules, {{2.5, 7.1}, {3.7, 1.9}});
  // The pair to remove has to be supplied again, because accumulate with -1 subtracts what it
  // finds in Y and entryX.
  s.stack[kY] = 1.9;
  s.entryX = 3.7;
  accumulate(s, kScientificRules, -1);
  EXPECT_EQ(s.stack[kX], 1);
  ASSERT_EQ(means(s, kScientificRules), kNoError);
  EXPECT_EQ(s.stack[kX], 2.5) << "one pair: the means are the pair itself";
  EXPECT_EQ(s.stack[kY], 7.1);
  EXPECT_EQ(standardDeviation(s, kScientificRules), kErrorStatistics);

  s.stack[kY] = 7.1;
  s.entryX = 2.5;
  accumulate(s, kScientificRules, -1);
  EXPECT_EQ(s.stack[kX], 0);
  EXPECT_EQ(means(s, kScientificRules), kErrorStatistics);
}

TEST(Statistics, TooFewDataOrZeroDenominators) {
  const Rules& rules = kScientificRules;
  DecimalState empty;
  double b = 0;
  EXPECT_EQ(means(empty, rules), kErrorStatistics);
  EXPECT_EQ(standardDeviation(empty, rules), kErrorStatistics);
  EXPECT_EQ(slope(empty, rules, b), kErrorStatistics);
  EXPECT_EQ(correlation(empty, rules), kErrorStatistics);
  EXPECT_EQ(estimateY(empty, rules), kErrorStatistics);
  EXPECT_EQ(estimateX(empty, rules), kErrorStatistics);
  EXPECT_EQ(weightedMean(empty, rules), kErrorStatistics);

  DecimalState sameX;
  enter(sameX, rules, {{2, 1}, {2, 5}, {2, 9}});
  EXPECT_EQ(slope(sameX, rules, b), kErrorStatistics);
  EXPECT_EQ(linearRegression(sameX, rules), kErrorStatistics);
  EXPECT_EQ(estimateY(sameX, rules), kErrorStatistics);

  DecimalState flat;  // y constant: slope 0
  enter(flat, kFinancialRules, {{1, 5}, {2, 5}});
  flat.entryX = 5;
  EXPECT_EQ(estimateX(flat, kFinancialRules), kErrorStatistics);

  DecimalState fraction;  // n not whole
  enter(fraction, rules, {{1, 2}, {2, 3}, {4, 4}});
  // R0 holds n under the scientific rules.
  fraction.registers[0] = 2.5;
  EXPECT_EQ(standardDeviation(fraction, rules), kErrorStatistics);
}

TEST(Statistics, WeightedMean) {
  DecimalState s;
  // Weights keyed as x, values as y: 10 with weight 1, 20 with weight 3.
  enter(s, kFinancialRules, {{1, 10}, {3, 20}});
  ASSERT_EQ(weightedMean(s, kFinancialRules), kNoError);
  EXPECT_DOUBLE_EQ(s.stack[kX], (1 * 10 + 3 * 20) / 4.0);
}

TEST(Statistics, ClearLeavesTAndTheOtherRegisters) {
  DecimalState s;
  s.stack[kT] = 4;
  s.stack[kZ] = 3;
  s.registers[6] = 5;
  enter(s, kScientificRules, {{1, 2}});
  clearStatistics(s, kScientificRules);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.registers[i], 0);
  EXPECT_EQ(s.registers[6], 5);
  EXPECT_EQ(s.stack[kX], 0);
  EXPECT_EQ(s.stack[kY], 0);
  EXPECT_EQ(s.stack[kZ], 0);
  EXPECT_EQ(s.stack[kT], 4);
  EXPECT_EQ(s.entryX, 0);
}

TEST(Factorial, WholeNumbersUpTo69ThenTheLimit) {
  for (const double n : {0.0, 1.0, 5.0, 20.0, 69.0}) {
    DecimalState s;
    s.entryX = n;
    ASSERT_EQ(factorial(s, kScientificRules), kNoError) << n;
    // tgamma(n + 1) equals n!, and the tolerance is scaled by it because 69! is about 1.7e98.
    EXPECT_NEAR(s.stack[kX], std::tgamma(n + 1), 1e-13 * std::tgamma(n + 1)) << n;
  }
  DecimalState s;
  s.entryX = 5;
  factorial(s, kScientificRules);
  EXPECT_EQ(s.stack[kX], 120);

  struct Limit {
    const Rules* rules;
    double value;
  };
  for (const Limit& limit :
       {Limit{&kScientificRules, 9.99999999999e99}, Limit{&kFinancialRules, 9.999999999999e99}}) {
    DecimalState big;
    // 70! is about 1.2e100, so the result is the limit of the rule set, without an error.
    big.entryX = 70;
    EXPECT_EQ(factorial(big, *limit.rules), kNoError);
    EXPECT_EQ(big.stack[kX], limit.value);
  }
}

TEST(Factorial, OtherArgumentsAreError0) {
  for (const double x : {2.5, -1.0, -0.5}) {
    DecimalState s;
    // Differs from entryX so that a write to X despite the refusal would show.
    s.stack[kX] = 7;
    s.entryX = x;
    EXPECT_EQ(factorial(s, kScientificRules), kErrorMath) << x;
    EXPECT_EQ(s.stack[kX], 7) << x;
  }
}

}  // namespace
}  // namespace decimal
