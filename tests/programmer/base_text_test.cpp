/*
 * Checks the conversion between a word and its digit text in four bases. A word from the sample
 * patterns goes out through toBase, is compared with digits worked out separately, and comes back
 * through toWord. The later tests use tables of typed digits to pin down what happens to entries
 * too large for the word: toWord reduces them, while entryFits reports that they do not fit.
 */
#include "programmer/base_text.h"

#include <gtest/gtest.h>

#include <string>

#include "word_reference.h"

namespace programmer {
namespace {

// Digits of p in a power-of-two base, counted independently: one digit per `bits` bits,
// enough digits to hold ws bits.
std::string groupDigits(uint64_t p, int bits, int ws) {
  std::string out;
  // Rounds up so that a partly filled top digit still counts: 16 bits in octal give (16 + 2) / 3 =
  // 6 digits, the first holding a single bit.
  const int count = (ws + bits - 1) / bits;
  for (int i = 0; i < count; ++i, p >>= bits) {
    // The lowest digit comes off first, so each one goes in front of those already written.
    out.insert(out.begin(), "0123456789ABCDEF"[p & ((1u << bits) - 1)]);
  }
  return out;
}

TEST(BaseText, EveryBaseWritesAndReadsBackEveryWord) {
  for (int ws : reference::kWordSizes) {
    for (Complement c : reference::kModes) {
      for (uint64_t p : reference::samplePatterns(ws)) {
        const WordFormat f{ws, c};
        const std::string what =
            std::to_string(ws) + " " + reference::modeName(c) + " " + std::to_string(p);
        const struct {
          Base base;
          int bits;
        } grouped[] = {{Base::hex, 4}, {Base::oct, 3}, {Base::bin, 1}};
        for (auto g : grouped) {
          const BaseText t = toBase(p, g.base, f);
          ASSERT_EQ(std::string(t.text, static_cast<size_t>(t.length)), groupDigits(p, g.bits, ws))
              << what;
          // In these bases the text is the bare bit pattern, so even a word with its top bit set
          // is not reported as negative.
          ASSERT_FALSE(t.negative) << what;
          ASSERT_EQ(toWord(t.text, g.base, ws), p) << what;
        }
        const BaseText d = toBase(p, Base::dec, f);
        const reference::Int v = reference::valueOf(p, ws, c);
        // In 1's complement a word of all ones has the value 0, so v < 0 misses it. The sign is
        // still expected: at 8 bits 0xFF is a zero marked negative.
        const bool negativeZero = c == Complement::ones && v == 0 && p != 0;
        ASSERT_EQ(d.negative, v < 0 || negativeZero) << what;
        ASSERT_EQ(std::string(d.text), reference::toString(v < 0 ? -v : v)) << what;
        // The text holds the magnitude without its sign, so a negative word cannot be read back
        // from it: 0xFF at 8 bits in 2's complement is written as 1.
        if (!d.negative) {
          ASSERT_EQ(toWord(d.text, Base::dec, ws), p) << what;
        }
      }
    }
  }
}

// Whatever the base, the result is the typed number modulo 2^ws. Octal 777 is 0x1FF and leaves
// 0xFF at 8 bits; decimal 65536 leaves 0 at 16 bits; 2^64 + 1 leaves 1 at 64. Empty text reads as
// 0.
TEST(BaseText, ToWordKeepsTheLastDigitsThatFit) {
  struct Case {
    const char* id;
    const char* digits;
    Base base;
    int ws;
    Word want;
  };
  const Case cases[] = {
      {"tw-1", "12345", Base::hex, 16, 0x2345},
      {"tw-2", "FFF", Base::hex, 10, 0x3FF},
      {"tw-3", "777", Base::oct, 8, 0xFF},
      {"tw-4", "101", Base::bin, 2, 0x1},
      {"tw-5", "65536", Base::dec, 16, 0},
      {"tw-6", "40000", Base::dec, 16, 0x9C40},
      {"tw-7", "18446744073709551615", Base::dec, 64, ~Word{0}},
      {"tw-8", "18446744073709551617", Base::dec, 64, 1},
      {"tw-9", "0000000000000000000000000000000000000000000000000000000000000001", Base::bin, 64,
       1},
      {"tw-10", "", Base::dec, 16, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(toWord(c.digits, c.base, c.ws), c.want) << c.id;
}

TEST(BaseText, DigitsValidPerBase) {
  // The digits stand in order of value, so those valid in a base are exactly the first `valid`
  // characters.
  const std::string all = "0123456789ABCDEF";
  const struct {
    Base base;
    size_t valid;
  } bases[] = {{Base::hex, 16}, {Base::dec, 10}, {Base::oct, 8}, {Base::bin, 2}};
  for (auto b : bases) {
    for (size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(isBaseDigit(all[i], b.base), i < b.valid) << all[i] << " base " << b.valid;
    }
  }
}

// The fit depends on the bits needed, not on the signed range, which is why entryFits takes no
// mode. Decimal 40000 is above 32767 yet fits 16 bits as 0x9C40; its top bit then makes it
// negative in 2's complement. Hexadecimal FFFF stays non-negative because only decimal text
// carries a sign.
TEST(EntryFit, RefusesWhatNeedsMoreBitsThanTheWordHasAndReadsTheSignBitAsNegative) {
  struct Case {
    const char* id;
    const char* digits;
    Base base;
    int ws;
    Complement mode;
    bool fits;
    bool negative;
  };
  constexpr Complement kU = Complement::unsignedMode, k1 = Complement::ones, k2 = Complement::twos;
  const Case cases[] = {
      {"fit-1", "1234", Base::hex, 16, k2, true, false},
      {"fit-2", "12345", Base::hex, 16, k2, false, false},
      {"fit-3 leading zeros", "0001234", Base::hex, 16, k2, true, false},
      {"fit-4", "FFFF", Base::hex, 16, k2, true, false},
      {"fit-5", "FFFFFFFFFFFFFFFF", Base::hex, 64, k2, true, false},
      {"fit-6 17th digit", "10000000000000000", Base::hex, 64, k2, false, false},
      {"fit-7", "00000000000000000F", Base::hex, 64, k2, true, false},
      {"fit-8", "177777", Base::oct, 16, k2, true, false},
      {"fit-9", "200000", Base::oct, 16, k2, false, false},
      {"fit-10", "1777777777777777777777", Base::oct, 64, kU, true, false},
      {"fit-11", "2000000000000000000000", Base::oct, 64, kU, false, false},
      {"fit-12", "1111111111111111", Base::bin, 16, k2, true, false},
      {"fit-13", "10000000000000000", Base::bin, 16, k2, false, false},
      {"fit-14 64 digits", "1111111111111111111111111111111111111111111111111111111111111111",
       Base::bin, 64, k2, true, false},
      {"fit-15 65th digit", "11111111111111111111111111111111111111111111111111111111111111110",
       Base::bin, 64, k2, false, false},
      {"fit-16", "65535", Base::dec, 16, kU, true, false},
      {"fit-17", "65536", Base::dec, 16, kU, false, false},
      {"fit-18", "32767", Base::dec, 16, k2, true, false},
      {"fit-19", "40000", Base::dec, 16, k2, true, true},
      {"fit-20", "32768", Base::dec, 16, k1, true, true},
      {"fit-21", "65536", Base::dec, 16, k2, false, false},
      {"fit-22", "18446744073709551615", Base::dec, 64, kU, true, false},
      {"fit-23", "18446744073709551616", Base::dec, 64, kU, false, false},
      {"fit-24", "9223372036854775808", Base::dec, 64, k2, true, true},
      {"fit-25", "9223372036854775807", Base::dec, 64, k2, true, false},
      {"fit-26", "99999999999999999999999", Base::dec, 64, kU, false, false},
      {"fit-27", "0", Base::dec, 1, k2, true, false},
      {"fit-28", "1", Base::dec, 1, k2, true, true},
      {"fit-29", "2", Base::dec, 1, kU, false, false},
      {"fit-30", "000", Base::dec, 16, kU, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(entryFits(c.digits, c.base, c.ws), c.fits) << c.id;
    // The sign is compared only for entries that fit, since toWord would reduce the others to a
    // different number.
    if (c.fits) {
      const Word typed = toWord(c.digits, c.base, c.ws);
      EXPECT_EQ(toBase(typed, c.base, {c.ws, c.mode}).negative, c.negative) << c.id;
    }
  }
}

}  // namespace
}  // namespace programmer
