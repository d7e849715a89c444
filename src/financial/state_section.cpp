/*
 * Saves the calculator's lasting state as named entries and restores it from them. Writer and
 * reader must agree on names, array sizes and element order, since arrays such as the stack and
 * the flags are told apart by position alone. Reading fills a copy and replaces the live state
 * after every check has passed.
 */
#include "financial/state_section.h"

#include <cstdint>
#include <iterator>

namespace financial {
namespace {

using shell::StateReader;
using shell::StateWriter;

constexpr int kStackNumbers = decimal::kStackLevels + 2;  // X, Y, Z, T, EntryX, LastX
// Steps 0 to 100 of three keys each, 303 words, laid out step after step.
constexpr int kStepWords = (kProgramSteps + 1) * decimal::kStepKeys;
constexpr int kFlags = 7;

// These numbers are written to the saved state and index kBuildings on reading, so the two must
// change together.
int buildingNumber(StepBuilding b) {
  switch (b) {
    case StepBuilding::afterStoRcl:
      return 0;
    case StepBuilding::afterOperator:
      return 1;
    case StepBuilding::idle:
      return 2;
  }
  return 2;
}
constexpr StepBuilding kBuildings[] = {StepBuilding::afterStoRcl, StepBuilding::afterOperator,
                                       StepBuilding::idle};

}  // namespace

void writeStateSection(const FinancialState& s, StateWriter& w) {
  const decimal::DecimalState& d = s.core;
  const double stack[kStackNumbers] = {d.stack[0], d.stack[1], d.stack[2],
                                       d.stack[3], d.entryX,   d.lastX};
  putNumbers(w, "tavf.stack", stack);
  putNumbers(w, "tavf.registers", std::span<const double>(d.registers, kRegisterCount));
  // The order is fixed by the reader, which takes the flags back by index; a new flag needs kFlags
  // and both functions changed.
  const bool flags[kFlags] = {d.stackLift,         d.entryActive,
                              d.entryOpen,         s.endMode,
                              s.compoundOddPeriod, s.dateOrder == DateOrder::dayMonthYear,
                              s.storeContext};
  putBools(w, "tavf.flags", flags);
  int64_t counts[kCashFlowGroups];
  for (int j = 0; j < kCashFlowGroups; ++j) counts[j] = s.cashFlowCounts[j];
  putInts(w, "tavf.cash_flow_counts", counts);
  putInt(w, "tavf.decimals", s.displayDigits);
  const double total[] = {s.percentTotalBase};
  putNumbers(w, "tavf.percent_total", total);
  putInt(w, "tavf.previous_key", s.previousKey);
  uint64_t steps[kStepWords];
  for (int i = 0; i <= kProgramSteps; ++i)
    for (int k = 0; k < decimal::kStepKeys; ++k)
      steps[i * decimal::kStepKeys + k] = d.program.steps[i][k];
  putWords(w, "tavf.program.steps", steps);
  const int64_t place[] = {d.program.pointer, d.program.position, buildingNumber(s.stepBuilding)};
  putInts(w, "tavf.program.place", place);
}

bool readStateSection(FinancialState& s, const StateReader& r) {
  // Starting from a copy of s keeps its present values for fields the section does not carry, such
  // as the cycle flags.
  FinancialState read = s;
  decimal::DecimalState& d = read.core;
  double stack[kStackNumbers];
  bool flags[kFlags];
  int counts[kCashFlowGroups];
  double total[1];
  int previousKey = 0;
  uint64_t steps[kStepWords];
  int place[3];  // pointer, partial index, step-building state
  // Evaluation stops at the first entry that fails, and s is then still untouched.
  if (!(getNumbers(r, "tavf.stack", stack) &&
        getNumbers(r, "tavf.registers", std::span<double>(d.registers, kRegisterCount)) &&
        getBools(r, "tavf.flags", flags) &&
        getInts(r, "tavf.cash_flow_counts", INT16_MIN, INT16_MAX, counts) &&
        getInt(r, "tavf.decimals", 0, 9, read.displayDigits) &&
        getNumbers(r, "tavf.percent_total", total) &&
        getInt(r, "tavf.previous_key", 0, UINT16_MAX, previousKey) &&
        getWords(r, "tavf.program.steps", steps) &&
        getInts(r, "tavf.program.place", 0, kProgramSteps + 1, place)))
    return false;
  const int pointer = place[0], position = place[1], building = place[2];
  // The three numbers were read with one common range, 0 to 101, so their own limits are applied
  // here: pointer up to 100, position below the keys per step, building an index into kBuildings.
  // A pointer of 101 passes the first check and fails this one.
  if (pointer > kProgramSteps || position >= decimal::kStepKeys ||
      building >= static_cast<int>(std::size(kBuildings)))
    return false;
  // Refuses words above 65535, which the narrowing cast below would silently cut down: 65536 would
  // become 0, an empty key.
  for (const uint64_t word : steps)
    if (word > UINT16_MAX) return false;
  for (int i = 0; i < decimal::kStackLevels; ++i) d.stack[i] = stack[i];
  d.entryX = stack[4];
  d.lastX = stack[5];
  d.stackLift = flags[0], d.entryActive = flags[1], d.entryOpen = flags[2];
  read.endMode = flags[3], read.compoundOddPeriod = flags[4];
  read.dateOrder = flags[5] ? DateOrder::dayMonthYear : DateOrder::monthDayYear;
  read.storeContext = flags[6];
  for (int j = 0; j < kCashFlowGroups; ++j)
    read.cashFlowCounts[j] = static_cast<int16_t>(counts[j]);
  read.percentTotalBase = total[0];
  read.previousKey = static_cast<shell::KeyWord>(previousKey);
  for (int i = 0; i <= kProgramSteps; ++i)
    for (int k = 0; k < decimal::kStepKeys; ++k)
      d.program.steps[i][k] = static_cast<uint16_t>(steps[i * decimal::kStepKeys + k]);
  d.program.pointer = pointer;
  d.program.position = position;
  read.stepBuilding = kBuildings[building];
  // The single write to the live state.
  s = read;
  return true;
}

// Both functions hold a reference to s, so the state must outlive the returned section and stay at
// its address.
shell::StateSection stateSection(FinancialState& s) {
  return {[&s](StateWriter& w) { writeStateSection(s, w); },
          [&s](const StateReader& r) { return readStateSection(s, r); }};
}

}  // namespace financial
