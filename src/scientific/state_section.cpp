/*
 * Converts the calculator state to named items of the state file and back. Writing flattens the
 * state into small arrays, one per item, and turns enums into fixed numbers; reading fills the
 * same arrays, checks them and builds a copy that replaces the state at the very end. The two
 * functions must agree on item names, array order and enum numbers, so a change to one needs the
 * same change in the other.
 */
#include "scientific/state_section.h"

#include <cstdint>

#include "scientific/profile.h"

namespace scientific {
namespace {

using shell::StateReader;
using shell::StateWriter;

// The two extra places are EntryX and LastX, which readStateSection takes from the fixed indexes 4
// and 5.
constexpr int kStackNumbers = decimal::kStackLevels + 2;  // X, Y, Z, T, EntryX, LastX
// The pointer runs from 0 to kProgramSteps inclusive, so there is one record more than there are
// steps: 206 for 205 steps. Three keys each would make 618 words, too many for one item, hence one
// item per key position.
constexpr int kStepRecords = kProgramSteps + 1;
// The step records by key position (an item holds at most 512 words).
constexpr const char* kStepKeyItems[decimal::kStepKeys] = {"tavs.program.k1", "tavs.program.k2",
                                                           "tavs.program.k3"};
constexpr int kFlags = 3 + kFlagCount;  // StackLift, EntryActive, EntryOpen, flags 0 and 1

// The numbers are the file's own and do not depend on the enumerators' values. Each must be the
// index of the same mode in kDisplayModes; a further mode needs a case here, a table entry and a
// higher limit in readStateSection.
int displayModeNumber(DisplayMode m) {
  switch (m) {
    case DisplayMode::fix:
      return 0;
    case DisplayMode::sci:
      return 1;
    case DisplayMode::eng:
      return 2;
  }
  return 0;
}
constexpr DisplayMode kDisplayModes[] = {DisplayMode::fix, DisplayMode::sci, DisplayMode::eng};

int angleModeNumber(AngleMode m) {
  switch (m) {
    case AngleMode::degrees:
      return 0;
    case AngleMode::radians:
      return 1;
    case AngleMode::grads:
      return 2;
  }
  return 0;
}
constexpr AngleMode kAngleModes[] = {AngleMode::degrees, AngleMode::radians, AngleMode::grads};

// As with the modes, each number is the index of the same state in kStepEntries; a value outside
// the enumerators is stored as idle.
int stepEntryNumber(StepEntry e) {
  switch (e) {
    case StepEntry::operandAwaited:
      return 0;
    case StepEntry::thirdKeyAwaited:
      return 1;
    case StepEntry::idle:
      return 2;
  }
  return 2;
}
constexpr StepEntry kStepEntries[] = {StepEntry::operandAwaited, StepEntry::thirdKeyAwaited,
                                      StepEntry::idle};

}  // namespace

void writeStateSection(const ScientificState& s, StateWriter& w) {
  const decimal::DecimalState& d = s.core;
  const double stack[kStackNumbers] = {d.stack[0], d.stack[1], d.stack[2],
                                       d.stack[3], d.entryX,   d.lastX};
  putNumbers(w, "tavs.stack", stack);
  putNumbers(w, "tavs.registers", std::span<const double>(d.registers, kRegisterCount));
  const bool flags[kFlags] = {d.stackLift, d.entryActive, d.entryOpen, s.program.flags[0],
                              s.program.flags[1]};
  putBools(w, "tavs.flags", flags);
  const int64_t modes[] = {displayModeNumber(s.displayMode), s.displayDigits,
                           angleModeNumber(s.angleMode)};
  putInts(w, "tavs.modes", modes);
  const uint64_t seed[] = {s.random.seed};
  putWords(w, "tavs.random_seed", seed);
  for (int k = 0; k < decimal::kStepKeys; ++k) {
    uint64_t keys[kStepRecords];
    // The memory is laid out by step and then key, the items by key and then step, so the indexes
    // swap here and swap back when read.
    for (int i = 0; i < kStepRecords; ++i) keys[i] = d.program.steps[i][k];
    putWords(w, kStepKeyItems[k], keys);
  }
  const int64_t place[] = {d.program.pointer, d.program.position, stepEntryNumber(s.program.entry)};
  putInts(w, "tavs.program.place", place);
  // All four return slots are written whatever the depth, so the unused ones must also lie within
  // the step range to be accepted on reading.
  const int64_t returns[kReturnStackDepth + 1] = {s.program.returnDepth, s.program.returns[0],
                                                  s.program.returns[1], s.program.returns[2],
                                                  s.program.returns[3]};
  putInts(w, "tavs.program.returns", returns);
}

bool readStateSection(ScientificState& s, const StateReader& r) {
  // Everything is read into this copy, the registers even directly, so a failure halfway leaves s
  // untouched. Fields that are not stored keep the values they have in s.
  ScientificState read = s;
  decimal::DecimalState& d = read.core;
  double stack[kStackNumbers];
  bool flags[kFlags];
  int modes[3];  // display mode, display digits, angle mode
  uint64_t seed[1];
  uint64_t steps[decimal::kStepKeys][kStepRecords];
  int place[3];  // pointer, entry position, step-entry state
  int returns[kReturnStackDepth + 1];
  if (!(getNumbers(r, "tavs.stack", stack) &&
        getNumbers(r, "tavs.registers", std::span<double>(d.registers, kRegisterCount)) &&
        getBools(r, "tavs.flags", flags) && getInts(r, "tavs.modes", 0, 9, modes) &&
        getWords(r, "tavs.random_seed", seed) && getWords(r, kStepKeyItems[0], steps[0]) &&
        getWords(r, kStepKeyItems[1], steps[1]) && getWords(r, kStepKeyItems[2], steps[2]) &&
        getInts(r, "tavs.program.place", 0, kProgramSteps, place) &&
        getInts(r, "tavs.program.returns", 0, kProgramSteps, returns)))
    return false;
  // getInts applies one range to a whole item, 0 to 9 here because of the digits, so the modes
  // need this tighter limit. An angle mode of 5 passes there and fails here; without this check it
  // would index past the end of kAngleModes.
  if (modes[0] > 2 || modes[2] > 2 || seed[0] > UINT32_MAX) return false;
  // The shared range 0 to kProgramSteps suits the pointer and the return steps; position, entry
  // state and depth have smaller limits. A depth of 5 would point beyond the four return slots.
  if (place[1] >= decimal::kStepKeys || place[2] > 2 || returns[0] > kReturnStackDepth)
    return false;
  // Words are checked before the cast to 16 bits below, which would otherwise turn 65536 into 0
  // without notice.
  for (const auto& keys : steps)
    for (const uint64_t word : keys)
      if (word > UINT16_MAX) return false;
  for (int i = 0; i < decimal::kStackLevels; ++i) d.stack[i] = stack[i];
  d.entryX = stack[4];
  d.lastX = stack[5];
  d.stackLift = flags[0], d.entryActive = flags[1], d.entryOpen = flags[2];
  read.program.flags[0] = flags[3], read.program.flags[1] = flags[4];
  read.displayMode = kDisplayModes[modes[0]];
  read.displayDigits = modes[1];
  read.angleMode = kAngleModes[modes[2]];
  read.random.seed = static_cast<uint32_t>(seed[0]);
  for (int i = 0; i < kStepRecords; ++i)
    for (int k = 0; k < decimal::kStepKeys; ++k)
      d.program.steps[i][k] = static_cast<uint16_t>(steps[k][i]);
  d.program.pointer = place[0];
  d.program.position = place[1];
  read.program.entry = kStepEntries[place[2]];
  read.program.returnDepth = returns[0];
  // Slot 0 of the item is the depth, so return i sits at i + 1.
  for (int i = 0; i < kReturnStackDepth; ++i) read.program.returns[i] = returns[i + 1];
  s = read;
  return true;
}

// Both functions hold a reference to s, so the writer stores the state as it is at the time of the
// call, not as it was when the section was made.
shell::StateSection stateSection(ScientificState& s) {
  return {[&s](StateWriter& w) { writeStateSection(s, w); },
          [&s](const StateReader& r) { return readStateSection(s, r); }};
}

}  // namespace scientific
