/*
 * Exercises readEntry, which turns keys into the integer being typed. A script of key words goes
 * through ScriptedKeys into readEntry, which keeps the number in state.workingX and draws it; the
 * checks then read the state and the text in video memory. X keeps its old value until the key
 * loop takes the number over, except where a digit after CHS completes a number inside the entry.
 * A script that runs out delivers OFF, so an entry ends even without a closing key. A
 * parameterised table covers digits by base and word size, and a fixture covers the editing keys.
 */
#include "programmer/entry.h"

#include <gtest/gtest.h>

#include <string>

#include "display_rig.h"

namespace programmer {
namespace {

using testing::digitKeys;
using testing::DisplayRig;
using testing::kEnterKey;
using testing::kNotAKey;
using testing::ScriptedKeys;

constexpr Complement kU = Complement::unsignedMode, k1 = Complement::ones, k2 = Complement::twos;

// Typing `digits` and then ENTER in one base and mode.
struct TypeCase {
  const char* id;
  Base base;
  int ws;
  Complement mode;
  const char* digits;
  // The raw bit pattern, not the signed value: 40000 in a 16-bit word stays 0x9C40 even when the
  // display reads it as negative.
  Word typed;          // working X afterwards
  // Long numbers show their last eight digits, so 18446744073709551615 reads 09551615.
  const char* window;  // what the display shows at the end (right-aligned in 8 columns)
  bool negative;       // the minus sign in column 11
};

// A digit that would overflow the word is dropped and the number before it stays. In dec-2, 6553 *
// 10 + 6 is 65536, one more than 16 bits hold, so 6553 remains; in oct-2 the last 0 of 200000
// would need bit 16, which leaves octal 20000, or 0x2000. The pattern 0x9C40 shows as 65536 -
// 40000 = 25536 in two's complement, but as its inverted bits 0x63BF = 25535 in ones' complement.
const TypeCase kTypeCases[] = {
    {"hex-1 fifth digit refused", Base::hex, 16, k2, "12345", 0x1234, "    1234", false},
    {"hex-2 leading zeros do not count", Base::hex, 16, k2, "0001234", 0x1234, "    1234", false},
    {"hex-3", Base::hex, 16, k2, "FFFF", 0xFFFF, "    FFFF", false},
    {"hex-4 17th digit refused", Base::hex, 64, k2, "12345678ABCDEF012", 0x12345678ABCDEF01,
     "ABCDEF01", false},
    {"hex-5 digits of no base", Base::hex, 16, k2, "9A", 0x9A, "      9A", false},
    {"oct-1", Base::oct, 16, k2, "177777", 0xFFFF, "  177777", false},
    {"oct-2 bit 16 refused", Base::oct, 16, k2, "200000", 0x2000, "   20000", false},
    {"oct-3 8 and 9 ignored", Base::oct, 16, k2, "1892", 0xA, "      12", false},
    {"oct-4 64 bits", Base::oct, 64, kU, "17777777777777777777777", 0xFFFFFFFFFFFFFFFF, "77777777",
     false},
    {"bin-1 2-9 ignored", Base::bin, 16, k2, "123456789", 0x1, "       1", false},
    {"bin-2 17th digit refused", Base::bin, 16, k2, "11111111111111111", 0xFFFF, "11111111", false},
    {"bin-3 65th digit refused", Base::bin, 64, k2,
     "11111111111111111111111111111111111111111111111111111111111111111", ~Word{0}, "11111111",
     false},
    {"dec-1 unsigned 65535", Base::dec, 16, kU, "65535", 0xFFFF, "   65535", false},
    {"dec-2 unsigned 65536 refused", Base::dec, 16, kU, "65536", 6553, "    6553", false},
    {"dec-3 32767 positive", Base::dec, 16, k2, "32767", 0x7FFF, "   32767", false},
    {"dec-4 40000 is -25536", Base::dec, 16, k2, "40000", 0x9C40, "   25536", true},
    {"dec-5 signed 65536 refused", Base::dec, 16, k2, "65536", 6553, "    6553", false},
    {"dec-6 1's 40000 is -25535", Base::dec, 16, k1, "40000", 0x9C40, "   25535", true},
    {"dec-7 A-F ignored", Base::dec, 16, k2, "1A2F", 12, "      12", false},
    {"dec-8 64 bits unsigned", Base::dec, 64, kU, "18446744073709551615", ~Word{0}, "09551615",
     false},
    {"dec-9 64 bits refused", Base::dec, 64, kU, "18446744073709551616", 1844674407370955161,
     "70955161", false},
    {"dec-10 64 bits signed", Base::dec, 64, k2, "9223372036854775808", Word{1} << 63, "54775808",
     true},
};

// GoogleTest finds this by argument-dependent lookup and prints the id in a failure instead of the
// bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* out) {
  *out << c.id;
}

class Typing : public ::testing::TestWithParam<TypeCase> {};

TEST_P(Typing, TakesOnlyDigitsOfTheBaseThatFit) {
  const TypeCase& c = GetParam();
  DisplayRig rig;
  rig.state.base = c.base;
  rig.state.ws = c.ws;
  rig.state.complement = c.mode;
  // A leftover value in both registers shows that the first digit starts a new number instead of
  // extending 0x77.
  rig.state.x = rig.state.workingX = 0x77;
  auto script = digitKeys(c.digits);
  script.push_back(kEnterKey);
  ScriptedKeys keys(script);
  const EntryResult r = readEntry(rig.shell, rig.state, keys.source());
  EXPECT_EQ(r.key, kEnterKey);
  EXPECT_TRUE(r.digitsEntered);
  EXPECT_EQ(rig.state.workingX, c.typed);
  EXPECT_EQ(rig.window(), c.window);
  EXPECT_EQ(rig.sign(), c.negative ? "-" : " ");
  EXPECT_EQ(rig.state.x, Word{0x77}) << "X waits for the key loop";
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names must
// differ within the suite. "oct-1" becomes "oct_1", so the number in each id keeps the results
// distinct.
std::string typeName(const ::testing::TestParamInfo<TypeCase>& p) {
  std::string name = p.param.id;
  for (char& ch : name) {
    // The cast matters because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Typing, ::testing::ValuesIn(kTypeCases), typeName);

// Tests that set no base or mode rely on the defaults of CalculatorState, which the expected
// values here take to be hexadecimal, 16 bits and two's complement.
struct EntryFixture : ::testing::Test {
  // Rewinds the script but not the rig: a second call in the same test starts from the state and
  // screen the first one left. The single-step count also carries on.
  EntryResult type(std::vector<shell::KeyWord> script) {
    keys.script = std::move(script);
    keys.next = 0;
    return readEntry(rig.shell, rig.state, keys.source());
  }
  static std::vector<shell::KeyWord> join(std::vector<shell::KeyWord> a,
                                          const std::vector<shell::KeyWord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  DisplayRig rig;
  ScriptedKeys keys{{}};
};

TEST_F(EntryFixture, DigitAfterChsCompletesTheNumberAndStartsAPositiveOne) {
  rig.state.base = Base::dec;
  rig.state.x = rig.state.workingX = 99;
  rig.state.y = 98;
  // CHS makes 12 into -12, which is 65536 - 12 = 0xFFF4. The 3 then completes that number: it
  // replaces the 99 in X, and the ENTER step copies it to Y and pushes the old Y, 98, to Z.
  const EntryResult r =
      type(join(digitKeys("12"), join({kChsKey}, join(digitKeys("3"), {kEnterKey}))));
  EXPECT_EQ(r.key, kEnterKey);
  EXPECT_TRUE(r.digitsEntered);
  EXPECT_EQ(rig.state.workingX, Word{3});
  EXPECT_EQ(rig.state.x, Word{0xFFF4}) << "-12, completed as ENTER does";
  EXPECT_EQ(rig.state.y, Word{0xFFF4});
  EXPECT_EQ(rig.state.z, Word{98}) << "the first number replaced X: no lift before it";
  EXPECT_FALSE(rig.state.stackLift) << "the next number replaces X";
  EXPECT_EQ(rig.window(), "       3");
  EXPECT_EQ(rig.sign(), " ");
}

TEST_F(EntryFixture, CompletingANumberLiftsFirstWhenTheStackLiftFlagIsSet) {
  rig.state.base = Base::dec;
  rig.state.x = rig.state.workingX = 99;
  rig.state.stackLift = true;
  // With the flag set, 99 is first lifted to Y; -12 then goes into X, and the ENTER step copies it
  // to Y and moves 99 on to Z. The script has no closing key, so OFF ends it.
  type(join(digitKeys("12"), join({kChsKey}, digitKeys("3"))));
  EXPECT_EQ(rig.state.x, Word{0xFFF4});
  EXPECT_EQ(rig.state.y, Word{0xFFF4});
  EXPECT_EQ(rig.state.z, Word{99});
}

TEST_F(EntryFixture, ChsAlwaysChangesTheSignShownAndTyped) {
  rig.state.base = Base::dec;
  // The typed pattern 0x9C40 already reads as -25536, so CHS makes it positive: 0x10000 - 0x9C40 =
  // 0x63C0.
  const EntryResult r = type(join(digitKeys("40000"), {kChsKey}));
  EXPECT_EQ(r.key, shell::kOffKey);
  EXPECT_EQ(rig.state.workingX, Word{0x63C0}) << "+25536";
  EXPECT_EQ(rig.window(), "   25536");
  EXPECT_EQ(rig.sign(), " ");
  type(join(digitKeys("40000"), {kChsKey, kChsKey}));
  EXPECT_EQ(rig.state.workingX, Word{0x9C40});
  EXPECT_EQ(rig.sign(), "-");
  // The window shows the magnitude 5 while the register holds 65536 - 5 = 0xFFFB.
  type(join(digitKeys("5"), {kChsKey}));
  EXPECT_EQ(rig.state.workingX, Word{0xFFFB});
  EXPECT_EQ(rig.window(), "       5");
  EXPECT_EQ(rig.sign(), "-");
}

TEST_F(EntryFixture, ChsInHexShowsTheNegatedPattern) {
  // 0x10000 - 0x12 = 0xFFEE; in hexadecimal the pattern itself is shown and the sign column stays
  // blank.
  type(join(digitKeys("12"), {kChsKey}));
  EXPECT_EQ(rig.state.workingX, Word{0xFFEE});
  EXPECT_EQ(rig.window(), "    FFEE");
  EXPECT_EQ(rig.sign(), " ");
}

TEST_F(EntryFixture, ChsEndsTheEntryInUnsignedModeOrWithNothingTyped) {
  rig.state.complement = kU;
  // Without a sign to change, CHS is handed back to the caller as the closing key, and the number
  // typed stays as it is.
  EntryResult r = type(join(digitKeys("12"), {kChsKey}));
  EXPECT_EQ(r.key, kChsKey);
  EXPECT_TRUE(r.digitsEntered);
  EXPECT_EQ(rig.state.workingX, Word{0x12});
  rig.state.complement = k2;
  r = type({kChsKey});
  EXPECT_EQ(r.key, kChsKey);
  EXPECT_FALSE(r.digitsEntered);
}

TEST_F(EntryFixture, BackspaceRemovesTheLastDigitOrEndsAnEmptyEntry) {
  rig.state.x = rig.state.workingX = 0x55;
  EntryResult r = type(join(digitKeys("12"), {kBspKey, kEnterKey}));
  EXPECT_TRUE(r.digitsEntered);
  EXPECT_EQ(rig.state.workingX, Word{1});
  EXPECT_EQ(rig.window(), "       1");

  r = type(join(digitKeys("1"), {kBackspaceKey, kEnterKey}));
  EXPECT_EQ(r.key, kEnterKey);
  EXPECT_FALSE(r.digitsEntered) << "removed digits do not count";
  EXPECT_EQ(rig.state.workingX, Word{0}) << "but the number shown and typed is 0";
  EXPECT_EQ(rig.window(), "       0");

  rig.state.workingX = 0x55;
  // With no digit to remove, BSP becomes the closing key and the caller has to act on it.
  r = type({kBspKey});
  EXPECT_EQ(r.key, kBspKey);
  EXPECT_FALSE(r.digitsEntered);
  EXPECT_EQ(rig.state.workingX, Word{0x55}) << "the key loop clears X";
}

TEST_F(EntryFixture, BackspaceClearsTheNegativeMark) {
  rig.state.base = Base::dec;
  // Dropping the last 0 of 40000 leaves 4000, which fits below the sign bit, so the mark must go
  // along with the digit.
  type(join(digitKeys("40000"), {kBspKey}));
  EXPECT_EQ(rig.state.workingX, Word{4000});
  EXPECT_EQ(rig.sign(), " ");
  EXPECT_FALSE(rig.state.entry.negativeMark);
}

TEST_F(EntryFixture, KeysNotValidInTheModeAreIgnoredAndSstStepsTheProgram) {
  // The refused key and SST both leave the number open, so the 2 still joins the 1.
  const EntryResult r =
      type(join(digitKeys("1"), join({kNotAKey, kSstKey}, join(digitKeys("2"), {kEnterKey}))));
  EXPECT_EQ(r.key, kEnterKey);
  EXPECT_EQ(rig.state.workingX, Word{0x12});
  EXPECT_EQ(keys.singleSteps, 1);
}

TEST_F(EntryFixture, SixtyFifthDigitIsDroppedEvenWhenItIsAZero) {
  rig.state.base = Base::bin;
  rig.state.ws = 64;
  type(join(digitKeys(std::string(64, '0')), digitKeys("1")));
  // The limit counts digits typed, zeros included: the final 1 would fit by value, since the
  // number is still 0, but it comes after 64 digits.
  EXPECT_EQ(rig.state.entry.digitCount, 64);
  EXPECT_EQ(rig.state.workingX, Word{0});
}

TEST_F(EntryFixture, ADigitTooLargeForATinyWordLeavesTheDisplay) {
  rig.state.base = Base::dec;
  rig.state.ws = 1;
  rig.state.complement = kU;
  rig.state.x = rig.state.workingX = 1;
  // One unsigned bit holds 0 or 1, so the 2 is refused as the very first digit and no entry
  // begins.
  const EntryResult r = type(join(digitKeys("2"), {kEnterKey}));
  EXPECT_FALSE(r.digitsEntered);
  EXPECT_EQ(rig.state.workingX, Word{1});
  EXPECT_EQ(rig.window(), "       1");
}

}  // namespace
}  // namespace programmer
