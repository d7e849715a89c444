// The financial calculator's continuous-memory section: a state written and read back is the
// same state, and a text with an item missing or out of range leaves the state alone.
#include "financial/state_section.h"

#include <gtest/gtest.h>

#include <string>

#include "financial/key_words.h"
#include "support/state_text.h"

namespace financial {
namespace {

FinancialState sampleState() {
  FinancialState s;
  decimal::DecimalState& d = s.core;
  d.stack[0] = -599.55, d.stack[1] = 1e-300, d.stack[2] = 3, d.stack[3] = 0.1;
  d.entryX = -599.55, d.lastX = 42;
  d.stackLift = false, d.entryOpen = true;
  for (int i = 0; i < kRegisterCount; ++i) d.registers[i] = i * 1.25 - 7;
  s.cashFlowCounts[3] = -32768, s.cashFlowCounts[19] = 99;
  s.endMode = false, s.compoundOddPeriod = true, s.dateOrder = DateOrder::dayMonthYear;
  s.displayDigits = 9, s.storeContext = false, s.percentTotalBase = 400;
  s.previousKey = keys::kClx;
  d.program.steps[1][0] = keys::kSto, d.program.steps[1][1] = keys::kAdd;
  d.program.steps[1][2] = '5', d.program.steps[100][0] = keys::kGto;
  d.program.pointer = 2, d.program.position = 1, s.stepBuilding = StepBuilding::afterStoRcl;
  return s;
}

std::string textOf(const FinancialState& s) {
  shell::StateWriter w;
  shell::beginState(w, "tavf");
  writeStateSection(s, w);
  shell::finishState(w);
  return w.text;
}

TEST(StateSection, WrittenStateReadsBackAsItWas) {
  const std::string text = textOf(sampleState());
  shell::StateReader r;
  ASSERT_EQ(shell::openState(r, text, "tavf"), shell::StateError::none);
  FinancialState read;
  ASSERT_TRUE(readStateSection(read, r));
  EXPECT_EQ(textOf(read), text);  // every kept item came back
  EXPECT_EQ(read.core.stack[1], 1e-300);
  EXPECT_EQ(read.cashFlowCounts[3], -32768);
  EXPECT_EQ(read.dateOrder, DateOrder::dayMonthYear);
  EXPECT_EQ(read.stepBuilding, StepBuilding::afterStoRcl);
  EXPECT_EQ(read.core.program.steps[1][2], '5');
}

TEST(StateSection, MissingOrOutOfRangeItemsLeaveTheStateAlone) {
  const std::string good = textOf(sampleState());
  const auto replaced = [&](const std::string& key, const std::string& values) {
    return support::withLineReplaced(good, key, key + " " + values);
  };
  {  // the rewriting itself keeps a valid text valid
    const std::string text = replaced("tavf.decimals", "4");
    shell::StateReader r;
    ASSERT_EQ(shell::openState(r, text, "tavf"), shell::StateError::none);
    FinancialState s;
    EXPECT_TRUE(readStateSection(s, r));
    EXPECT_EQ(s.displayDigits, 4);
  }
  const std::string bad[] = {
      replaced("tavf.decimals", "10"),
      replaced("tavf.program.place", "101 0 2"),
      replaced("tavf.program.place", "5 3 2"),
      replaced("tavf.cash_flow_counts", "1 2 3"),
  };
  for (const std::string& text : bad) {
    shell::StateReader r;
    ASSERT_EQ(shell::openState(r, text, "tavf"), shell::StateError::none) << text;
    FinancialState s;
    EXPECT_FALSE(readStateSection(s, r));
    EXPECT_EQ(textOf(s), textOf(FinancialState{}));
  }
}

}  // namespace
}  // namespace financial
