#pragma once
// The financial calculator's state: the shared decimal state (stack, EntryX, LastX, the flags,
// the 26 registers and the program memory) and what only this calculator has: the cash-flow
// counts, the payment, odd-period and date modes, the display decimals, StoreContext, the %T
// total, the previous key, the per-key flags and the program editor's step-building state.
// One static instance lives as long as the program and survives between pop-ups; tests build
// fresh ones.
//
// Invariants:
// - core.registers[0..25]: R0..R9, R.0..R.9 (also the flows CF0..CF19; R1..R6 the statistics
//   sums), then PV, FV, PMT, i, n and the last 360-day simple interest.
// - 0 <= displayDigits <= 9.
// - Program memory is core.program.steps[0..100]; step 0 is never written and keys are stored
//   only into steps 1..98. ProgramMode is shell.programEntry, ProgramRunning shell.running.
#include <cstdint>

#include "decimal/decimal_state.h"
#include "financial/calendar.h"
#include "financial/cash_flows.h"
#include "shell/key_word.h"

namespace financial {

inline constexpr int kRegisterPv = 20;
inline constexpr int kRegisterFv = 21;
inline constexpr int kRegisterPmt = 22;
inline constexpr int kRegisterI = 23;
inline constexpr int kRegisterN = 24;
inline constexpr int kRegisterInterest = 25;
inline constexpr int kRegisterCount = 26;

inline constexpr int kProgramSteps = 100;      // steps 1..100 after the entry buffer
inline constexpr int kFirstUnstoredStep = 99;  // steps 99 and 100 take no keys

// The program editor's state while a step is being built.
enum class StepBuilding {
  afterStoRcl,    // STO or RCL has started the current step
  afterOperator,  // STO or RCL was followed by an arithmetic key
  idle,
};

// Set at the start of each key.
struct KeyCycle {
  bool track = true;         // StoreContext follows the key
  bool show = true;          // the loop displays and tapes the result itself
  bool keepDisplay = false;  // the next display is left as it is (set by DATE for one key)
};

struct FinancialState {
  FinancialState() {
    for (int16_t& count : cashFlowCounts) count = 1;
  }

  decimal::DecimalState core;
  int16_t cashFlowCounts[kCashFlowGroups];
  bool endMode = true;
  bool compoundOddPeriod = false;
  DateOrder dateOrder = DateOrder::monthDayYear;
  int displayDigits = 2;
  bool storeContext = true;
  double percentTotalBase = 0;
  shell::KeyWord previousKey = 0;
  KeyCycle cycle;
  StepBuilding stepBuilding = StepBuilding::idle;
};

}  // namespace financial
