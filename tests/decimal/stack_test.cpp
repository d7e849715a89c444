/*
 * Checks the moves of the four-level stack and checkedResult, which passes finite library results
 * through and turns infinities and NaN into a math error with 0 as the result.
 */
#include "decimal/stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "decimal_rig.h"

namespace decimal {
namespace {

TEST(Stack, LiftAndDropMoveTheLevels) {
  DecimalState s;
  s.stack[kX] = 1;
  s.stack[kY] = 2;
  s.stack[kZ] = 3;
  s.stack[kT] = 4;
  // From 1 2 3 4, X to T, the lift gives 1 1 2 3 and loses the 4. The two drops give 1 2 3 3 and
  // then 2 3 3 3, because T keeps its value.
  liftStack(s);
  EXPECT_EQ(s.stack[kX], 1);
  EXPECT_EQ(s.stack[kY], 1);
  EXPECT_EQ(s.stack[kZ], 2);
  EXPECT_EQ(s.stack[kT], 3);
  dropStack(s);
  dropStack(s);
  EXPECT_EQ(s.stack[kX], 2);
  EXPECT_EQ(s.stack[kY], 3);
  EXPECT_EQ(s.stack[kZ], 3);
  EXPECT_EQ(s.stack[kT], 3);
}

// A library result that is no number goes through the shell's mathError to the calculator,
// which clears the stack and EntryX; the result is taken as 0.
TEST(Stack, LibraryFailureIsError0WithTheStackCleared) {
  const double failures[] = {std::sqrt(-1.0), std::log(0.0), std::exp(1000.0),
                             std::numeric_limits<double>::quiet_NaN()};
  for (const double failure : failures) {
    // Each failure gets a fresh rig, since an error code left by one would hide a missing error in
    // the next.
    testing::DecimalRig r;
    for (double& level : r.state.stack) level = 5;
    r.state.entryX = 5;
    r.state.lastX = 6;
    EXPECT_EQ(checkedResult(r.shell, failure), 0) << failure;
    EXPECT_EQ(r.state.errorCode, kErrorMath);
    for (const double level : r.state.stack) EXPECT_EQ(level, 0);
    EXPECT_EQ(r.state.entryX, 0);
    EXPECT_EQ(r.state.lastX, 6) << "LastX keeps the argument";
  }
  testing::DecimalRig r;
  r.state.stack[kY] = 5;
  EXPECT_EQ(checkedResult(r.shell, 1e308), 1e308);
  EXPECT_EQ(checkedResult(r.shell, std::exp(-1000.0)), 0) << "underflow is no failure";
  EXPECT_EQ(r.state.errorCode, kNoError);
  EXPECT_EQ(r.y(), 5);
}

}  // namespace
}  // namespace decimal
