// The key loop's state as the keys leave it: StoreContext, LastX, the registers the financial
// keys write beside X, what CLEAR REG keeps, PRFX and a session that starts in a number.
#include <gtest/gtest.h>

#include <cmath>

#include "financial/calculator_state.h"
#include "session_rig.h"

namespace financial::testing {
namespace {

TEST(KeyLoop, StoreContextDecidesWhetherATvmKeyStoresOrSolves) {
  SessionRig rig;
  const FinancialState& s = rig.calc.state;
  rig.session("5 ENTER 3 +");
  EXPECT_TRUE(s.storeContext);  // "+" produced a result: PV would store it
  rig.session("PV");
  EXPECT_EQ(s.core.registers[kRegisterPv], 8);
  EXPECT_FALSE(s.storeContext);
  rig.session("Beg");  // no result key: the next TVM key still solves
  EXPECT_FALSE(s.storeContext);
  rig.session("1 N 10 I 0 Pmt FV");
  EXPECT_NEAR(s.core.registers[kRegisterFv], -8 * 1.1, 1e-12);
}

TEST(KeyLoop, FinancialKeysLeaveTheirOperandsAndRegisters) {
  SessionRig rig;
  const decimal::DecimalState& d = rig.calc.state.core;
  rig.session("60 N 7 I 450 PV 2 Int");
  EXPECT_DOUBLE_EQ(d.registers[kRegisterInterest], -5.25);
  EXPECT_NEAR(d.stack[decimal::kZ], -450 * 0.07 * 60 / 365, 1e-12);

  rig.session("0 N 1 I 10000 PV 888.49 ChS Pmt 3 Amort");
  EXPECT_EQ(d.stack[decimal::kZ], 3);  // the payments amortized
  EXPECT_EQ(d.registers[kRegisterN], 3);

  rig.session("8 Pmt 0 I 6.152003 ENTER 6.152013 Price");
  EXPECT_EQ(d.registers[kRegisterI], 0.000001);
  EXPECT_EQ(d.stack[decimal::kZ], 6.152013);
  EXPECT_EQ(d.stack[decimal::kT], 6.152003);

  rig.session("100 PV 6.152003 ENTER 6.152013 YTM");
  EXPECT_NEAR(d.stack[decimal::kX], 8, 1e-4);
  EXPECT_NEAR(d.registers[kRegisterI], 8, 1e-4);  // the last trial yield
  EXPECT_EQ(d.stack[decimal::kY], 6.152013);

  rig.session("12.252003 ENTER 30 Date");
  EXPECT_EQ(d.lastX, 30);
  // No stack level changed: the count keyed over X after ENTER is gone from the stack.
  EXPECT_EQ(d.stack[decimal::kX], 12.252003);
  EXPECT_EQ(d.entryX, 12.252003);
}

TEST(KeyLoop, ClearRegistersKeepsCountsModesAndProgram) {
  SessionRig rig;
  rig.session("1000 ChS CFo 300 CFj 4 Nj Beg d.my P/R Prgm 7 P/R 5 Sto . 9 Reg");
  const FinancialState& s = rig.calc.state;
  EXPECT_EQ(s.core.registers[19], 0);
  EXPECT_EQ(s.core.registers[0], 0);
  EXPECT_EQ(s.cashFlowCounts[1], 4);
  EXPECT_FALSE(s.endMode);
  EXPECT_EQ(s.dateOrder, DateOrder::dayMonthYear);
  EXPECT_EQ(s.core.program.steps[1][0], '7');
  EXPECT_EQ(s.core.lastX, 0);
}

TEST(KeyLoop, ErrorsLeaveTheRegistersAsTheyWere) {
  SessionRig rig;
  rig.session("12 N 1000 PV 1500 FV 7 I I");  // PV and FV both positive: Error 5
  const decimal::DecimalState& d = rig.calc.state.core;
  EXPECT_EQ(d.registers[kRegisterI], 7);
  rig.session("19 N 5 CFj");
  EXPECT_EQ(d.registers[kRegisterN], 19);
  rig.session("10000 PV 1000 FV 5 N 2.5 SL");
  EXPECT_EQ(d.registers[kRegisterPv], 10000);
}

TEST(KeyLoop, MantissaShownForAMomentThenX) {
  SessionRig rig;
  EXPECT_EQ(rig.session("123.456 Prfx ?"), (std::vector<std::string>{" 123.46"}));
  EXPECT_EQ(rig.calc.state.displayDigits, 2);
}

TEST(KeyLoop, ASessionEndedInsideANumberStartsFromZero) {
  SessionRig rig;
  rig.session("5 ENTER");
  rig.calc.state.core.entryOpen = true;  // as if the last pop-up ended while 7 was keyed
  EXPECT_EQ(rig.session("?"), (std::vector<std::string>{" 0.00"}));
  EXPECT_EQ(rig.calc.state.core.stack[decimal::kX], 0);
  EXPECT_EQ(rig.calc.state.core.stack[decimal::kY], 5);
}

}  // namespace
}  // namespace financial::testing
