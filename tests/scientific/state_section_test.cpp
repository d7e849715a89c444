// The scientific calculator's continuous-memory section: a state written and read back is the
// same state, and a text with an item missing or out of range leaves the state alone.
#include "scientific/state_section.h"

#include <gtest/gtest.h>

#include <string>

#include "scientific/key_table.h"
#include "support/state_text.h"

namespace scientific {
namespace {

// Sets items to values that differ from one another, several of them at the end of their range: 9
// digits, a seed with all 32 bits set, and program step 205, where 206 is refused further down. An
// item that gets lost or swapped on the way then changes the text.
ScientificState sampleState() {
  ScientificState s;
  decimal::DecimalState& d = s.core;
  d.stack[0] = -1.2346e4, d.stack[1] = 1e-300, d.stack[2] = 3, d.stack[3] = 0.1;
  d.entryX = -1.2346e4, d.lastX = 42;
  d.stackLift = false, d.entryOpen = true;
  for (int i = 0; i < kRegisterCount; ++i) d.registers[i] = i * 1.25 - 7;
  s.displayMode = DisplayMode::eng, s.displayDigits = 9, s.angleMode = AngleMode::grads;
  s.random.seed = 0xFFFFFFFFu;
  s.program.flags[1] = true;
  d.program.steps[1][0] = keys::kSto, d.program.steps[1][1] = keys::kPlus;
  d.program.steps[1][2] = '5', d.program.steps[205][0] = keys::kToRectangular;
  d.program.pointer = 205, d.program.position = 1;
  s.program.entry = StepEntry::operandAwaited;
  s.program.returnDepth = 3, s.program.returns[0] = 7, s.program.returns[2] = 204;
  return s;
}

// Begins, fills and finishes one text, in that order; openState must be given the same "tavs"
// name. The tests also use the text as an equality check for whole states.
std::string textOf(const ScientificState& s) {
  shell::StateWriter w;
  shell::beginState(w, "tavs");
  writeStateSection(s, w);
  shell::finishState(w);
  return w.text;
}

TEST(StateSection, WrittenStateReadsBackAsItWas) {
  const std::string text = textOf(sampleState());
  shell::StateReader r;
  ASSERT_EQ(shell::openState(r, text, "tavs"), shell::StateError::none);
  ScientificState read;
  ASSERT_TRUE(readStateSection(read, r));
  EXPECT_EQ(textOf(read), text);  // every kept item came back
  // Comparing texts would miss an item that writer and reader both skip, so these lines check
  // against the values set in sampleState.
  EXPECT_EQ(read.core.stack[1], 1e-300);
  EXPECT_EQ(read.random.seed, 0xFFFFFFFFu);
  EXPECT_EQ(read.displayMode, DisplayMode::eng);
  EXPECT_EQ(read.angleMode, AngleMode::grads);
  EXPECT_EQ(read.program.entry, StepEntry::operandAwaited);
  EXPECT_EQ(read.program.returns[2], 204);
  EXPECT_EQ(read.core.program.steps[205][0], keys::kToRectangular);
}

TEST(StateSection, MissingOrOutOfRangeItemsLeaveTheStateAlone) {
  const std::string good = textOf(sampleState());
  // Starts from the good text on each call, so each bad text differs from a valid one in a single
  // line. The key is put back because the whole line is replaced.
  const auto replaced = [&](const std::string& key, const std::string& values) {
    return support::withLineReplaced(good, key, key + " " + values);
  };
  {  // the rewriting itself keeps a valid text valid
    const std::string text = replaced("tavs.modes", "1 2 1");  // the reader keeps a view of it
    shell::StateReader r;
    ASSERT_EQ(shell::openState(r, text, "tavs"), shell::StateError::none);
    ScientificState s;
    EXPECT_TRUE(readStateSection(s, r));
    EXPECT_EQ(s.displayMode, DisplayMode::sci);
    EXPECT_EQ(s.displayDigits, 2);
    EXPECT_EQ(s.angleMode, AngleMode::radians);
  }
  // The three modes lines each break one value in turn: display mode 3, 10 digits, angle mode 3.
  // The seed 100000000 is 2^32 in hexadecimal, one above the sample's 0xFFFFFFFF; as a decimal
  // number it would fit.
  const std::string bad[] = {
      replaced("tavs.modes", "3 4 0"),
      replaced("tavs.modes", "0 10 0"),
      replaced("tavs.modes", "0 4 3"),
      replaced("tavs.program.place", "206 0 2"),
      replaced("tavs.program.place", "5 3 2"),
      replaced("tavs.program.place", "5 0 3"),
      replaced("tavs.program.returns", "5 1 2 3 4"),
      replaced("tavs.random_seed", "100000000"),
      replaced("tavs.flags", "1 0 1"),
      replaced("tavs.program.k3", "10000"),
  };
  for (const std::string& text : bad) {
    shell::StateReader r;
    // Opening must still succeed, so that the refusal comes from readStateSection.
    ASSERT_EQ(shell::openState(r, text, "tavs"), shell::StateError::none) << text;
    ScientificState s;
    EXPECT_FALSE(readStateSection(s, r)) << text.substr(0, 200);
    // The state starts at its defaults, so items stored before the bad one was met would show up
    // here.
    EXPECT_EQ(textOf(s), textOf(ScientificState{}));
  }
}

}  // namespace
}  // namespace scientific
