/*
 * Exposes the decimal state to the shell: the keyed number becomes tape text, and the program
 * memory becomes a flat word view aimed at the live state.
 */
#include "decimal/shell_binding.h"

#include "decimal/number_entry.h"

namespace decimal {
namespace {

constexpr uint16_t kEmptyStep[kStepKeys] = {0, 0, 0};

}  // namespace

shell::TapeEntry tapeEntry(const DecimalState& s) {
  return shell::TapeEntry{.entryText = keyedNumberText(s)};
}

shell::ProgramMemoryView programMemoryView(DecimalState& s, const Rules& rules) {
  // Words start at step 0, the entry buffer, so step n begins at word 3n.
  return shell::ProgramMemoryView{.words = &s.program.steps[0][0],
                                  .steps = rules.programSteps,
                                  .wordsPerStep = kStepKeys,
                                  .emptyStep = kEmptyStep};
}

}  // namespace decimal
