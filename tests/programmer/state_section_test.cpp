// The programmer's calculator's kept state: every item comes back from the text as it was,
// and a text whose items break the state's invariants leaves the calculator as it was.
#include "programmer/state_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "programmer/program_memory.h"
#include "support/state_text.h"

namespace programmer {
namespace {

// Builds the state both tests start from. Its values are chosen to stand out, so that an item lost
// or swapped on the way through the text shows up, and they have to stay within the limits the
// reader accepts, or the round trip is refused as a whole. An item added to the kept state needs a
// value here and a check in EveryItemComesBack.
CalculatorState busyState() {
  CalculatorState s;
  clearProgram(s.program);
  s.ws = 37;
  s.complement = Complement::ones;
  s.base = Base::oct;
  s.floatMode = true;
  // The largest value for the word size: 37 one bits.
  s.x = 0x1F'FFFF'FFFF;
  s.y = 1;
  s.z = 2;
  s.t = 3;
  s.workingX = s.x;
  s.lstX = 0xFFFF'FFFF'FFFF'FFFF;  // kept with the bits it was stored with
  s.index = 9;
  // Each register gets its own value, register 2 for instance 0x207, so a shifted or swapped order
  // is noticed.
  for (int i = 0; i < kRegisterCount; ++i) s.registers[i] = 0x100u * i + 7;
  s.flags[1] = s.flags[kCarryFlag] = true;
  s.stackLift = true;
  std::strcpy(s.entry.text, "7A");
  s.entry.digitCount = 2;
  s.entry.signChanged = true;
  s.window = {
      .number = 3, .scrollOffset = -12, .leftMark = true, .rightMark = false, .resetRequest = true};
  s.floats.x = -1234.5;
  // A third has no exact binary or short decimal form, so it comes back equal only if the text
  // keeps the full precision of the double.
  s.floats.lstX = 1.0 / 3.0;
  s.floats.registers[15] = 6.02214076e23;
  s.floats.decimals = 9;
  std::strcpy(s.floats.entry.mantissa, "-12.5");
  // One less than the five characters of "-12.5", so this is not the length of the string.
  s.floats.entry.mantissaLength = 4;
  s.floats.entry.decimalPoint = true;
  s.floats.entry.exponentSign = '-';
  std::strcpy(s.floats.entry.exponentDigits, "7");
  s.floats.entry.exponentLength = 1;
  s.floats.entry.exponentEntry = true;
  s.floats.entry.open = true;
  std::strcpy(s.floats.entry.shown, "-12.5     -07");
  s.program.steps[1][kKeyWord] = 0x1E61;
  s.program.steps[1][kArgumentWord] = 0x0231;
  // Step 202 is the highest the pointer may reach; the refusal test tries 203.
  s.program.steps[202][kKeyWord] = 0x2368;
  s.program.pointer = 202;
  s.program.returns[0] = 17;
  s.program.returns[1] = 40;
  s.program.returnDepth = 2;
  s.program.stoppedByKey = true;
  return s;
}

// The section is written between the opening and the closing of a complete state text, as readText
// needs them to open it.
std::string textOf(const CalculatorState& s) {
  shell::StateWriter w;
  shell::beginState(w, "tavp");
  writeStateSection(s, w);
  shell::finishState(w);
  return w.text;
}

// False means either that the text could not be opened under this program's name or that the
// section was refused; the state is handed on only after a successful opening.
bool readText(CalculatorState& s, const std::string& text) {
  shell::StateReader r;
  if (shell::openState(r, text, "tavp") != shell::StateError::none) return false;
  return readStateSection(s, r);
}

TEST(StateSection, EveryItemComesBack) {
  const CalculatorState kept = busyState();
  CalculatorState s;
  // Going on after a refusal would only compare default values, so the test stops here.
  ASSERT_TRUE(readText(s, textOf(kept)));

  EXPECT_EQ(s.ws, 37);
  EXPECT_EQ(s.complement, Complement::ones);
  EXPECT_EQ(s.base, Base::oct);
  EXPECT_TRUE(s.floatMode);
  EXPECT_EQ(s.x, 0x1F'FFFF'FFFFu);
  EXPECT_EQ(s.y, 1u);
  EXPECT_EQ(s.z, 2u);
  EXPECT_EQ(s.t, 3u);
  EXPECT_EQ(s.workingX, s.x);
  EXPECT_EQ(s.lstX, 0xFFFF'FFFF'FFFF'FFFFu);
  EXPECT_EQ(s.index, 9u);
  for (int i = 0; i < kRegisterCount; ++i) EXPECT_EQ(s.registers[i], 0x100u * i + 7) << i;
  // The flags left unset are checked as well, so a reader that sets too many fails.
  for (int i = 0; i < kFlagCount; ++i) EXPECT_EQ(s.flags[i], i == 1 || i == kCarryFlag) << i;
  EXPECT_TRUE(s.stackLift);
  EXPECT_STREQ(s.entry.text, "7A");
  EXPECT_EQ(s.entry.digitCount, 2);
  EXPECT_TRUE(s.entry.signChanged);
  EXPECT_EQ(s.window.number, 3);
  EXPECT_EQ(s.window.scrollOffset, -12);
  EXPECT_TRUE(s.window.leftMark && !s.window.rightMark && s.window.resetRequest);

  EXPECT_EQ(s.floats.x, -1234.5);
  // Compared exactly, with no tolerance, because the text has to restore the same bits.
  EXPECT_EQ(s.floats.lstX, 1.0 / 3.0);
  EXPECT_EQ(s.floats.registers[15], 6.02214076e23);
  EXPECT_EQ(s.floats.decimals, 9);
  EXPECT_STREQ(s.floats.entry.mantissa, "-12.5");
  EXPECT_EQ(s.floats.entry.mantissaLength, 4);
  EXPECT_TRUE(s.floats.entry.decimalPoint);
  EXPECT_EQ(s.floats.entry.exponentSign, '-');
  EXPECT_STREQ(s.floats.entry.exponentDigits, "7");
  EXPECT_EQ(s.floats.entry.exponentLength, 1);
  EXPECT_TRUE(s.floats.entry.exponentEntry && s.floats.entry.open);
  EXPECT_STREQ(s.floats.entry.shown, "-12.5     -07");

  EXPECT_EQ(s.program.steps[0][kKeyWord], 0);
  EXPECT_EQ(s.program.steps[1][kKeyWord], 0x1E61);
  EXPECT_EQ(s.program.steps[1][kArgumentWord], 0x0231);
  EXPECT_EQ(s.program.steps[2][kKeyWord], kClearedStepKey);
  EXPECT_EQ(s.program.steps[202][kKeyWord], 0x2368);
  EXPECT_EQ(s.program.pointer, 202);
  EXPECT_EQ(s.program.returnDepth, 2);
  EXPECT_EQ(s.program.returns[0], 17);
  EXPECT_EQ(s.program.returns[1], 40);
  EXPECT_TRUE(s.program.stoppedByKey);
}

// One item of a good text replaced by a value the calculator cannot hold: refused, and the
// state keeps what it had.
TEST(StateSection, RefusesItemsOutOfRange) {
  const std::string good = textOf(busyState());
  const auto replaced = [&](const std::string& key, const std::string& line) {
    return support::withLineReplaced(good, key, line);
  };
  // The steps after step 0's key word, as written.
  const size_t steps = good.find("tavp.program.steps 0") + std::strlen("tavp.program.steps 0");
  // Starts with the blank before the next word and stops short of the line end. Putting 1e61 in
  // front changes step 0's key word alone. For the 16-bit case, substr(2) drops that blank and a
  // one-digit word, and 10000, hexadecimal for 65536, takes its place.
  const std::string rest = good.substr(steps, good.find('\n', steps) - steps);
  // Several values lie just past a limit, such as word sizes 0 and 65 around the range 1 to 64.
  // Texts are kept as the hexadecimal codes of their characters, so 47 is the G that is no digit.
  // The last case renames the line, so the item is missing.
  const struct {
    const char* id;
    std::string text;
  } cases[] = {
      {"word size 0", replaced("tavp.ws", "tavp.ws 0")},
      {"word size 65", replaced("tavp.ws", "tavp.ws 65")},
      {"complement 3", replaced("tavp.complement", "tavp.complement 3")},
      {"window 8", replaced("tavp.window", "tavp.window 8 0")},
      {"scroll 65", replaced("tavp.window", "tavp.window 0 65")},
      {"entry digit G", replaced("tavp.entry.text", "tavp.entry.text 47")},
      {"mantissa with two points",
       replaced("tavp.float.entry.mantissa", "tavp.float.entry.mantissa 2d312e2e35")},
      {"mantissa without its sign",
       replaced("tavp.float.entry.mantissa", "tavp.float.entry.mantissa 3132")},
      {"decimals 10", replaced("tavp.float.decimals", "tavp.float.decimals 10")},
      {"pointer 203", replaced("tavp.program.pointer", "tavp.program.pointer 203")},
      {"step 0 holding a key", replaced("tavp.program.steps", "tavp.program.steps 1e61" + rest)},
      {"step word above 16 bits",
       replaced("tavp.program.steps", "tavp.program.steps 0 10000" + rest.substr(2))},
      {"return depth 5", replaced("tavp.program.return_depth", "tavp.program.return_depth 5")},
      {"registers missing", replaced("tavp.registers", "tavp.other 0")},
  };
  for (const auto& c : cases) {
    CalculatorState s;
    // Neither value is what the text holds, 37 and a row of ones, and float mode is on in the text
    // but off here. A reader that stored items before it had checked them all would therefore be
    // caught, even if it returned false.
    s.ws = 8;
    s.x = 0x55;
    EXPECT_FALSE(readText(s, c.text)) << c.id;
    EXPECT_EQ(s.ws, 8) << c.id;
    EXPECT_EQ(s.x, 0x55u) << c.id;
    EXPECT_FALSE(s.floatMode) << c.id;
  }
}

}  // namespace
}  // namespace programmer
