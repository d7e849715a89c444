/*
 * Checks how the word size is taken from X, how the stack is cut to it and how the complement mode
 * changes. setWordSize drops the stack and sets the size, while fitStack does the cutting as a
 * separate call.
 */
#include "programmer/word_size.h"

#include <gtest/gtest.h>

namespace programmer {
namespace {

CalculatorState stackOf(Word x, Word y, Word z, Word t) {
  CalculatorState s;
  s.x = s.workingX = x;
  s.y = y;
  s.z = z;
  s.t = t;
  return s;
}

// The drop happens even when the size is refused: the old Y is in X and T is copied into Z, but
// the size stays 16. The huge value has 64 in its low bits, so a test of those alone would wrongly
// accept it.
TEST(WordSize, TakesTheSizeFromXAfterTheDrop) {
  struct Case {
    const char* id;
    Word x;
    int error;
    int ws;
  };
  const Case cases[] = {
      {"ws-1 zero means 64", 0, kNoError, 64},
      {"ws-2", 1, kNoError, 1},
      {"ws-3", 12, kNoError, 12},
      {"ws-4", 64, kNoError, 64},
      {"ws-5 too large", 65, kErrorRange, 16},
      {"ws-6 huge", 0x8000000000000040, kErrorRange, 16},
  };
  for (const Case& c : cases) {
    CalculatorState s = stackOf(c.x, 0x11, 0x22, 0x33);
    EXPECT_EQ(setWordSize(s), c.error) << c.id;
    EXPECT_EQ(s.ws, c.ws) << c.id;
    EXPECT_EQ(s.x, Word{0x11}) << c.id;
    EXPECT_EQ(s.workingX, Word{0x11}) << c.id;
    EXPECT_EQ(s.y, Word{0x22}) << c.id;
    EXPECT_EQ(s.z, Word{0x33}) << c.id;
    EXPECT_EQ(s.t, Word{0x33}) << c.id;
  }
}

TEST(WordSize, GrowingZeroExtendsAndShrinkingCutsTheHighBits) {
  CalculatorState s = stackOf(16, 0xFF, 0xABCD, 0);
  s.ws = 8;
  fitStack(s);
  ASSERT_EQ(setWordSize(s), kNoError);
  fitStack(s);
  EXPECT_EQ(s.x, Word{0xFF}) << "-1 at 8 bits is 255 at 16, not FFFF";
  EXPECT_EQ(s.y, Word{0xCD}) << "the old Z, cut to 8 bits before and not extended";

  s = stackOf(0x1234, 0xABCD, 0xFFFF, 0x10000);
  s.ws = 8;
  s.lstX = 0xABCD;
  fitStack(s);
  EXPECT_EQ(s.x, Word{0x34});
  EXPECT_EQ(s.workingX, Word{0x34});
  EXPECT_EQ(s.y, Word{0xCD});
  EXPECT_EQ(s.z, Word{0xFF});
  EXPECT_EQ(s.t, Word{0});
  EXPECT_EQ(s.lstX, Word{0xABCD}) << "registers keep their bits";
}

TEST(Complement, ChangesOnlyTheModeAndRefreshesX) {
  CalculatorState s = stackOf(0, 7, 0, 0);
  // X and its working copy differ on purpose: X has to take over FFFF unconverted.
  s.workingX = 0xFFFF;
  ASSERT_EQ(setComplement(s, Complement::ones), kNoError);
  EXPECT_EQ(s.complement, Complement::ones);
  EXPECT_EQ(s.x, Word{0xFFFF});
  EXPECT_EQ(s.y, Word{7});
}

}  // namespace
}  // namespace programmer
