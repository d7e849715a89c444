/*
 * Checks the bit operations on a CalculatorState against a slow model that moves the characters of
 * a digit string. A typical test builds a state with stateWith, copies it, edits in the copy only
 * what the operation should change, runs the operation and compares the two with expectSame, so an
 * unwanted side effect fails as well. Short tables of worked examples and the native rotates guard
 * against an error shared by the model and the operations.
 */
#include "programmer/bit_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "word_reference.h"

namespace programmer {
namespace {

using reference::kWordSizes;
using reference::samplePatterns;

// The reference model: a word as its string of "0"/"1" digits, most significant first, moved
// digit by digit as the calculator's manual describes each key.
struct Digits {
  std::string d;
  // Carry: the flag before a move on the way in, the flag after it on the way out.
  bool c;
};

// Gives exactly ws characters, leading zeros included, so a position in the string always means
// the same bit: 5 at 4 bits is "0101".
std::string digitsOf(uint64_t p, int ws) {
  std::string d;
  for (int i = ws - 1; i >= 0; --i) d += ((p >> i) & 1) ? '1' : '0';
  return d;
}

// The inverse of digitsOf: "0101" builds up as 0, 1, 2, 5.
uint64_t patternOf(const std::string& d) {
  uint64_t p = 0;
  for (char ch : d) p = p << 1 | (ch == '1' ? 1 : 0);
  return p;
}

// The leading digit must be saved in the carry before the string is replaced. A one-digit word
// works too: nothing remains after substr(1), and the result is "0".
Digits refShiftLeft(Digits w) {
  w.c = w.d.front() == '1';
  w.d = w.d.substr(1) + "0";
  return w;
}

Digits refShiftRight(Digits w) {
  w.c = w.d.back() == '1';
  w.d = "0" + w.d.substr(0, w.d.size() - 1);
  return w;
}

// After the shift the carry holds the digit that fell out, and that digit refills the freed place:
// 0x81 shifts to 0x02 with carry 1 and becomes 0x03.
Digits refRotateLeft(Digits w) {
  w = refShiftLeft(w);
  w.d.back() = w.c ? '1' : '0';
  return w;
}

Digits refRotateRight(Digits w) {
  w = refShiftRight(w);
  w.d.front() = w.c ? '1' : '0';
  return w;
}

// Word and carry turn as one ring of ws + 1 digits. The old carry has to be saved because the
// shift overwrites it. At 8 bits 0x02 with carry 1 becomes 0x05 with carry 0.
Digits refRotateLeftCarry(Digits w) {
  const bool old = w.c;
  w = refShiftLeft(w);
  w.d.back() = old ? '1' : '0';
  return w;
}

// The same ring turned the other way: the old carry enters at the top while the lowest digit
// becomes the new carry.
Digits refRotateRightCarry(Digits w) {
  const bool old = w.c;
  w = refShiftRight(w);
  w.d.front() = old ? '1' : '0';
  return w;
}

// After the shift the old sign digit stands at index 1 and is copied back to index 0: 0x81 gives
// "01000000", then "11000000", which is 0xC0. A one-digit word has no index 1, so its shifted zero
// stands.
Digits refArithmeticShiftRight(Digits w) {
  w = refShiftRight(w);
  if (w.d.size() > 1 && w.d[1] == '1') w.d[0] = '1';
  return w;
}

using RefMove = Digits (*)(Digits);
using Operation = int (*)(CalculatorState&);

// Fills z and t with different patterns, so that a stack that drops or fails to drop shows up
// wherever the word is wide enough. They are cut to ws bits, but x and y are stored as given,
// which lets a test pass in bits above the word.
CalculatorState stateWith(int ws, uint64_t x, uint64_t y, bool c, bool g) {
  CalculatorState s;
  s.ws = ws;
  s.x = s.workingX = x;
  s.y = y;
  s.z = 0x5A5A5A5A5A5A5A5Au & reference::mask(ws);
  s.t = 0x0123456789ABCDEFu & reference::mask(ws);
  // A marker: the tests that compare whole states expect lstX to come through unchanged.
  s.lstX = 0x77;
  s.flags[kCarryFlag] = c;
  s.flags[kOutOfRangeFlag] = g;
  s.flags[kLeadingZerosFlag] = true;
  return s;
}

// Everything an operation may not touch unless it says so.
void expectSame(const CalculatorState& a, const CalculatorState& b, const std::string& id) {
  // x and workingX are compared separately because an operation must store its result in both.
  EXPECT_EQ(a.x, b.x) << id;
  EXPECT_EQ(a.workingX, b.workingX) << id;
  EXPECT_EQ(a.y, b.y) << id;
  EXPECT_EQ(a.z, b.z) << id;
  EXPECT_EQ(a.t, b.t) << id;
  EXPECT_EQ(a.lstX, b.lstX) << id;
  for (int f = 0; f < kFlagCount; ++f) EXPECT_EQ(a.flags[f], b.flags[f]) << id << " flag " << f;
}

std::string caseId(const char* name, int ws, uint64_t x, uint64_t y = 0, bool c = false) {
  return std::string(name) + " ws=" + std::to_string(ws) + " x=" + std::to_string(x) +
         " y=" + std::to_string(y) + " c=" + std::to_string(c);
}

// Result word and carry of a table case; for a refused count, x is the count itself.
struct Expected {
  uint64_t x;
  bool c;
};

// The single-place keys against the reference over every sample word, both carries and both
// values of G, at every word size the tests use.
TEST(BitOps, SinglePlaceMovesMatchTheDigitModel) {
  struct Single {
    const char* name;
    Operation op;
    RefMove ref;
  };
  const Single singles[] = {
      {"SL", shiftLeft, refShiftLeft},
      {"SR", shiftRight, refShiftRight},
      {"RL", rotateLeft, refRotateLeft},
      {"RR", rotateRight, refRotateRight},
      {"RLC", rotateLeftCarry, refRotateLeftCarry},
      {"RRC", rotateRightCarry, refRotateRightCarry},
      {"ASR", arithmeticShiftRight, refArithmeticShiftRight},
  };
  for (const Single& op : singles) {
    for (int ws : kWordSizes) {
      for (uint64_t p : samplePatterns(ws)) {
        for (bool c : {false, true}) {
          for (bool g : {false, true}) {
            const std::string id = caseId(op.name, ws, p, 0, c) + " g=" + std::to_string(g);
            CalculatorState s = stateWith(ws, p, 0x1234 & reference::mask(ws), c, g);
            // The copy must be taken before the operation runs. Only x, workingX and the carry are
            // edited below, so G, the flag for leading zeros and the rest of the stack have to
            // survive.
            CalculatorState expected = s;
            const Digits r = op.ref({digitsOf(p, ws), c});
            expected.x = expected.workingX = patternOf(r.d);
            expected.flags[kCarryFlag] = r.c;
            ASSERT_EQ(op.op(s), kNoError) << id;
            expectSame(s, expected, id);
          }
        }
      }
    }
  }
}

// The examples of the calculator's manual, at 8 bits.
TEST(BitOps, ManualExamplesAtEightBits) {
  struct Case {
    const char* id;
    Operation op;
    uint64_t x;
    bool c;
    Complement mode;
    Expected out;
  };
  // The two RLC rows chain: 0x81 gives 0x02 with carry 1, and feeding both back gives 0x05. The
  // two ASR rows for 0x81 show that the sign digit is repeated in unsigned mode as well.
  const Case cases[] = {
      {"sl-81", shiftLeft, 0x81, false, Complement::twos, {0x02, true}},
      {"sr-81", shiftRight, 0x81, false, Complement::twos, {0x40, true}},
      {"rl-81", rotateLeft, 0x81, false, Complement::twos, {0x03, true}},
      {"rr-81", rotateRight, 0x81, false, Complement::twos, {0xC0, true}},
      {"rlc-81", rotateLeftCarry, 0x81, false, Complement::twos, {0x02, true}},
      {"rlc-02-again", rotateLeftCarry, 0x02, true, Complement::twos, {0x05, false}},
      {"asr-81", arithmeticShiftRight, 0x81, false, Complement::twos, {0xC0, true}},
      {"asr-81-unsigned",
       arithmeticShiftRight,
       0x81,
       false,
       Complement::unsignedMode,
       {0xC0, true}},
      {"asr-40", arithmeticShiftRight, 0x40, true, Complement::twos, {0x20, false}},
  };
  for (const Case& c : cases) {
    CalculatorState s = stateWith(8, c.x, 0x11, c.c, false);
    s.complement = c.mode;
    ASSERT_EQ(c.op(s), kNoError) << c.id;
    EXPECT_EQ(s.x, c.out.x) << c.id;
    EXPECT_EQ(s.workingX, c.out.x) << c.id;
    EXPECT_EQ(s.flags[kCarryFlag], c.out.c) << c.id;
    EXPECT_EQ(s.y, Word{0x11}) << c.id;
  }
}

// The only bit is both the sign and the bit shifted out. It goes to the carry and is not repeated,
// so 1 becomes 0.
TEST(BitOps, AsrOfAOneBitWordIsShiftRight) {
  CalculatorState s = stateWith(1, 1, 0, false, false);
  ASSERT_EQ(arithmeticShiftRight(s), kNoError);
  EXPECT_EQ(s.x, Word{0});
  EXPECT_TRUE(s.flags[kCarryFlag]);
}

// RLn, RRn, RLCn, RRCn: every count from 0 to ws, and the counts just above, against n single
// reference rotates of Y.
TEST(BitOps, RotatesByACountMatchTheDigitModel) {
  struct Counted {
    const char* name;
    Operation op;
    RefMove ref;
  };
  const Counted counted[] = {
      {"RLn", rotateLeftN, refRotateLeft},
      {"RRn", rotateRightN, refRotateRight},
      {"RLCn", rotateLeftCarryN, refRotateLeftCarry},
      {"RRCn", rotateRightCarryN, refRotateRightCarry},
  };
  for (const Counted& op : counted) {
    for (int ws : kWordSizes) {
      for (uint64_t y : samplePatterns(ws)) {
        for (bool c : {false, true}) {
          for (int n = 0; n <= ws + 1; ++n) {
            const uint64_t count = reference::mask(ws) & static_cast<uint64_t>(n);
            // A count that the word cannot hold would be cut to another number. At 2 bits n = 3
            // fits and must be refused, while at 1 bit n = 2 would turn into 0.
            if (count != static_cast<uint64_t>(n)) continue;  // does not fit the word
            const std::string id = caseId(op.name, ws, count, y, c);
            CalculatorState s = stateWith(ws, count, y, c, true);
            CalculatorState expected = s;
            // A count equal to ws is still valid. A plain rotate then returns the same word but
            // sets the carry from the last digit moved; a rotate through the carry needs ws + 1
            // steps to come full circle.
            if (count <= static_cast<uint64_t>(ws)) {
              Digits r{digitsOf(y, ws), c};
              // With a count of 0 the loop does not run, so the carry is expected to keep its old
              // value.
              for (uint64_t i = 0; i < count; ++i) r = op.ref(r);
              expected.x = expected.workingX = patternOf(r.d);
              // X held the count and Y the word. The result replaces both, so the stack drops by
              // one: Z moves to Y, T to Z, and T keeps its value. s has not been operated on yet,
              // so these are the old registers.
              expected.y = s.z;
              expected.z = s.t;
              expected.flags[kCarryFlag] = r.c;
              ASSERT_EQ(op.op(s), kNoError) << id;
            } else {
              // The expected state was not edited on this path: a refused count must leave the
              // registers and flags as they were.
              ASSERT_EQ(op.op(s), kErrorRange) << id;
            }
            expectSame(s, expected, id);
          }
        }
      }
    }
  }
}

// The native rotate of the widths C++ has, as a second reference for RLn and RRn.
template <typename U>
void expectNativeRotates(int ws) {
  for (uint64_t y : samplePatterns(ws)) {
    for (int n = 0; n <= ws; ++n) {
      // U must be exactly ws bits wide, or the native rotate would wrap at a different place. For
      // n equal to the width, std::rotl and std::rotr return the word unchanged, which RLn and RRn
      // must match.
      const U native = static_cast<U>(y);
      CalculatorState left = stateWith(ws, static_cast<uint64_t>(n), y, false, false);
      CalculatorState right = left;
      ASSERT_EQ(rotateLeftN(left), kNoError);
      ASSERT_EQ(rotateRightN(right), kNoError);
      EXPECT_EQ(left.x, static_cast<uint64_t>(std::rotl(native, n))) << ws << " " << y << " " << n;
      EXPECT_EQ(right.x, static_cast<uint64_t>(std::rotr(native, n))) << ws << " " << y << " " << n;
    }
  }
}

TEST(BitOps, RotatesByACountMatchNativeRotates) {
  expectNativeRotates<uint8_t>(8);
  expectNativeRotates<uint16_t>(16);
  expectNativeRotates<uint32_t>(32);
  expectNativeRotates<uint64_t>(64);
}

TEST(BitOps, ManualExamplesOfCountedRotates) {
  struct Case {
    const char* id;
    Operation op;
    uint64_t y, n;
    bool c;
    int error;
    Expected out;
  };
  // In the first row four left moves of 0x81 push out 1, 0, 0, 0, so the carry ends as 0 although
  // it started as 1. A count of 0 and a refused count both leave the carry alone.
  const Case cases[] = {
      {"rln-4", rotateLeftN, 0x81, 4, true, kNoError, {0x18, false}},
      {"rln-0-keeps-c", rotateLeftN, 0x81, 0, true, kNoError, {0x81, true}},
      {"rln-9", rotateLeftN, 0x81, 9, false, kErrorRange, {0x09, false}},
      {"rlcn-1", rotateLeftCarryN, 0x81, 1, false, kNoError, {0x02, true}},
      {"rrcn-9-keeps-c", rotateRightCarryN, 0x81, 9, true, kErrorRange, {0x09, true}},
  };
  for (const Case& c : cases) {
    CalculatorState s = stateWith(8, c.n, c.y, c.c, false);
    s.z = 0x22;
    s.t = 0x33;
    ASSERT_EQ(c.op(s), c.error) << c.id;
    EXPECT_EQ(s.x, c.out.x) << c.id;
    EXPECT_EQ(s.flags[kCarryFlag], c.out.c) << c.id;
    // The stack drops only on success; after a refusal the count is still in X and the word in Y.
    const bool dropped = c.error == kNoError;
    EXPECT_EQ(s.y, dropped ? Word{0x22} : c.y) << c.id;
    EXPECT_EQ(s.z, dropped ? Word{0x33} : Word{0x22}) << c.id;
    EXPECT_EQ(s.t, Word{0x33}) << c.id;
  }
}

TEST(BitOps, CountsAreReadUnsignedAndHugeOnesAreRefused) {
  // Read as signed, the all-ones word would be -1 and pass a check for being too large. Read as
  // unsigned it is 2^64 - 1, far above any count that 64 bits allow.
  for (Operation op : {rotateLeftN, rotateRightCarryN, maskLeft, maskRight, setBit, clearBit}) {
    CalculatorState s = stateWith(64, ~uint64_t{0}, 0x81, true, false);  // -1 in 2's complement
    const CalculatorState before = s;
    EXPECT_EQ(op(s), kErrorRange);
    expectSame(s, before, "all-ones count");
  }
}

TEST(BitOps, MasksMatchTheDigitModel) {
  for (int ws : kWordSizes) {
    for (int n = 0; n <= ws + 1; ++n) {
      if ((reference::mask(ws) & static_cast<uint64_t>(n)) != static_cast<uint64_t>(n)) continue;
      for (bool left : {true, false}) {
        const std::string id = caseId(left ? "MaskL" : "MaskR", ws, static_cast<uint64_t>(n));
        CalculatorState s = stateWith(ws, static_cast<uint64_t>(n), 0x1, true, true);
        CalculatorState expected = s;
        const int error = left ? maskLeft(s) : maskRight(s);
        if (n > ws) {
          EXPECT_EQ(error, kErrorRange) << id;
        } else {
          EXPECT_EQ(error, kNoError) << id;
          // Joining the two runs gives the mask without shifting, so n = 0 and n = ws need no
          // special case. At 8 bits with n = 3 the left mask is "11100000", or 0xE0, and the right
          // one "00000111".
          const std::string ones(static_cast<size_t>(n), '1');
          const std::string zeros(static_cast<size_t>(ws - n), '0');
          expected.x = expected.workingX = patternOf(left ? ones + zeros : zeros + ones);
        }
        expectSame(s, expected, id);
      }
    }
  }
}

TEST(BitOps, ManualExamplesOfMasks) {
  struct Case {
    const char* id;
    Operation op;
    uint64_t n;
    int error;
    // After a refused count of 9, X must still hold 9.
    uint64_t x;
  };
  const Case cases[] = {
      {"maskl-3", maskLeft, 3, kNoError, 0xE0}, {"maskr-3", maskRight, 3, kNoError, 0x07},
      {"maskl-8", maskLeft, 8, kNoError, 0xFF}, {"maskr-8", maskRight, 8, kNoError, 0xFF},
      {"maskl-9", maskLeft, 9, kErrorRange, 9}, {"maskr-9", maskRight, 9, kErrorRange, 9},
      {"maskl-0", maskLeft, 0, kNoError, 0x00}, {"maskr-0", maskRight, 0, kNoError, 0x00},
  };
  for (const Case& c : cases) {
    CalculatorState s = stateWith(8, c.n, 0x44, false, false);
    ASSERT_EQ(c.op(s), c.error) << c.id;
    EXPECT_EQ(s.x, c.x) << c.id;
    EXPECT_EQ(s.y, Word{0x44}) << c.id << ": the count is replaced, the stack does not move";
  }
}

TEST(BitOps, SetAndClearBitMatchTheDigitModel) {
  for (int ws : kWordSizes) {
    for (uint64_t y : samplePatterns(ws)) {
      for (int n = 0; n <= ws; ++n) {
        if ((reference::mask(ws) & static_cast<uint64_t>(n)) != static_cast<uint64_t>(n)) continue;
        for (bool set : {true, false}) {
          const std::string id = caseId(set ? "SB" : "CB", ws, static_cast<uint64_t>(n), y);
          CalculatorState s = stateWith(ws, static_cast<uint64_t>(n), y, true, false);
          CalculatorState expected = s;
          const int error = set ? setBit(s) : clearBit(s);
          // Bits are numbered from 0 to ws - 1, so n = ws is already out of range here, whereas
          // the masks and rotates accept it as a count.
          if (n >= ws) {
            EXPECT_EQ(error, kErrorRange) << id;
          } else {
            EXPECT_EQ(error, kNoError) << id;
            std::string d = digitsOf(y, ws);
            // Bit 0 is the last character, so bit n sits at ws - 1 - n: at 8 bits, bit 7 is index
            // 0.
            d[static_cast<size_t>(ws - 1 - n)] = set ? '1' : '0';
            expected.x = expected.workingX = patternOf(d);
            // y must take the old z before z is overwritten by t.
            expected.y = expected.z;
            expected.z = expected.t;
          }
          expectSame(s, expected, id);
        }
      }
    }
  }
}

TEST(BitOps, ManualExamplesOfSetAndClearBit) {
  struct Case {
    const char* id;
    Operation op;
    uint64_t y, n;
    int error;
    uint64_t x;
  };
  const Case cases[] = {
      {"sb-7", setBit, 0x00, 7, kNoError, 0x80},
      {"cb-7", clearBit, 0xFF, 7, kNoError, 0x7F},
      {"sb-8", setBit, 0x00, 8, kErrorRange, 8},
      {"cb-8", clearBit, 0xFF, 8, kErrorRange, 8},
  };
  for (const Case& c : cases) {
    CalculatorState s = stateWith(8, c.n, c.y, false, false);
    ASSERT_EQ(c.op(s), c.error) << c.id;
    EXPECT_EQ(s.x, c.x) << c.id;
  }
}

TEST(BitOps, LeftJustifyMatchesTheDigitModel) {
  for (int ws : kWordSizes) {
    for (uint64_t p : samplePatterns(ws)) {
      for (bool c : {false, true}) {
        const std::string id = caseId("LJ", ws, p, 0, c);
        CalculatorState s = stateWith(ws, p, 0x3, c, true);
        CalculatorState expected = s;
        std::string d = digitsOf(p, ws);
        int places = 0;
        // The limit on places ends the loop for an all-zero word, which would otherwise never gain
        // a leading 1.
        while (d.front() == '0' && places < ws) {
          d = d.substr(1) + "0";
          ++places;
        }
        // The justified word replaces Y and the number of shifts goes to X. The old Y is lost, and
        // Z and T do not move.
        expected.y = patternOf(d);
        // A word of zero reports 0 places, not ws. By contrast, 0x0001 at 16 bits takes 15 shifts
        // to reach 0x8000 and reports 15.
        expected.x = expected.workingX = places == ws ? 0 : static_cast<uint64_t>(places);
        ASSERT_EQ(leftJustify(s), kNoError) << id;
        expectSame(s, expected, id);
      }
    }
  }
}

TEST(BitOps, ManualExamplesOfLeftJustify) {
  CalculatorState s = stateWith(16, 0x0001, 0x9999, false, false);
  ASSERT_EQ(leftJustify(s), kNoError);
  EXPECT_EQ(s.y, Word{0x8000});
  EXPECT_EQ(s.x, Word{15});

  s = stateWith(16, 0, 0x9999, false, false);
  ASSERT_EQ(leftJustify(s), kNoError);
  EXPECT_EQ(s.y, Word{0});
  EXPECT_EQ(s.x, Word{0});
}

TEST(BitOps, BitCountAndNotMatchTheDigitModel) {
  for (int ws : kWordSizes) {
    for (uint64_t p : samplePatterns(ws)) {
      const std::string d = digitsOf(p, ws);
      // Here the carry starts set and for NOT it starts clear; both operations replace only X and
      // must leave it as found.
      CalculatorState s = stateWith(ws, p, 0x2, true, true);
      CalculatorState expected = s;
      expected.x = expected.workingX = static_cast<uint64_t>(std::count(d.begin(), d.end(), '1'));
      ASSERT_EQ(bitCount(s), kNoError);
      expectSame(s, expected, caseId("#B", ws, p));

      s = stateWith(ws, p, 0x2, false, true);
      expected = s;
      std::string inverted = d;
      for (char& ch : inverted) ch = ch == '1' ? '0' : '1';
      expected.x = expected.workingX = patternOf(inverted);
      ASSERT_EQ(logicalNot(s), kNoError);
      expectSame(s, expected, caseId("NOT", ws, p));
    }
  }
  CalculatorState s = stateWith(16, 0xFFFF, 0, false, false);
  ASSERT_EQ(bitCount(s), kNoError);
  EXPECT_EQ(s.x, Word{16}) << "#B of FFFFh at 16 bits";

  // Inverting zero must give twelve ones and nothing above them, so the bits beyond the word stay
  // clear.
  s = stateWith(12, 0, 0xABC, false, false);
  ASSERT_EQ(logicalNot(s), kNoError);
  EXPECT_EQ(s.x, Word{0xFFF}) << "NOT of 0 at 12 bits";
  EXPECT_EQ(s.y, Word{0xABC});
}

TEST(BitOps, LogicalOperationsMatchTheDigitModel) {
  struct Logical {
    const char* name;
    Operation op;
    // Works out one result digit from the digits of Y and X at the same position. The lambdas in
    // the table capture nothing, so they convert to this plain function pointer.
    char (*digit)(char y, char x);
  };
  const Logical logicals[] = {
      {"AND", logicalAnd, [](char y, char x) { return y == '1' && x == '1' ? '1' : '0'; }},
      {"OR", logicalOr, [](char y, char x) { return y == '1' || x == '1' ? '1' : '0'; }},
      {"XOR", logicalXor, [](char y, char x) { return y != x ? '1' : '0'; }},
  };
  for (const Logical& op : logicals) {
    for (int ws : kWordSizes) {
      for (uint64_t y : samplePatterns(ws)) {
        for (uint64_t x : samplePatterns(ws)) {
          const std::string id = caseId(op.name, ws, x, y);
          CalculatorState s = stateWith(ws, x, y, true, false);
          CalculatorState expected = s;
          const std::string dy = digitsOf(y, ws), dx = digitsOf(x, ws);
          std::string r = dy;
          for (size_t i = 0; i < r.size(); ++i) r[i] = op.digit(dy[i], dx[i]);
          expected.x = expected.workingX = patternOf(r);
          // Two operands become one result, so Z and T move down as they do after a counted
          // rotate.
          expected.y = s.z;
          expected.z = s.t;
          ASSERT_EQ(op.op(s), kNoError) << id;
          expectSame(s, expected, id);
        }
      }
    }
  }
}

TEST(BitOps, OperandsAreFittedFirst) {
  // At 8 bits 0x1FF is cut to 0xFF and 0xF0F0 to 0xF0, which gives 0xF0. In the second case 0x180
  // is cut to 0x80, whose top bit moves into the carry and leaves 0.
  CalculatorState s = stateWith(8, 0x1FF, 0xF0F0, false, false);  // bits above ws left over
  ASSERT_EQ(logicalAnd(s), kNoError);
  EXPECT_EQ(s.x, Word{0xF0});
  s = stateWith(8, 0x180, 0, false, false);
  ASSERT_EQ(shiftLeft(s), kNoError);
  EXPECT_EQ(s.x, Word{0});
  EXPECT_TRUE(s.flags[kCarryFlag]);
}

TEST(BitOps, BitTestChangesNothingButKeepsTheTypedNumber) {
  CalculatorState s = stateWith(16, 0x12, 0x34, true, true);
  s.x = 0x99;  // a number typed before B? is in working X only
  CalculatorState expected = s;
  // The number in workingX is taken over into x, replacing 0x99. Nothing else may change, so the
  // carry and G, both set here, must stay set.
  expected.x = 0x12;
  ASSERT_EQ(testBit(s), kNoError);
  expectSame(s, expected, "B?");
}

}  // namespace
}  // namespace programmer
