// The continuous-memory text: what is put comes back exactly, and a text that is cut, altered,
// of another program or of a newer format is refused before any value is read.
#include "shell/state_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace shell {
namespace {

// Builds a complete text with one field of each kind. beginState has to come first and finishState
// last, since they write the header and the end line without which openState refuses the text.
// Another program name gives a text that is sound but belongs elsewhere.
std::string sampleText(std::string_view program = "tavp") {
  StateWriter w;
  beginState(w, program);
  putInt(w, "p.ws", 64);
  const int64_t ints[] = {std::numeric_limits<int>::min(), -1, 0, std::numeric_limits<int>::max()};
  putInts(w, "p.ints", ints);
  const bool flags[] = {true, false, true};
  putBools(w, "p.flags", flags);
  const uint64_t words[] = {0, 1, 0x8000000000000000u, ~uint64_t{0}};
  putWords(w, "p.words", words);
  // Values that a careless number format would lose: 0.1 has no exact binary form, -0.0 has only
  // its sign, and 5e-324 is the smallest positive double.
  const double numbers[] = {0.1,    -0.0,
                            5e-324, std::numeric_limits<double>::max(),
                            -1e100, std::numeric_limits<double>::infinity()};
  putNumbers(w, "p.numbers", numbers);
  putText(w, "p.text", " -12.5 x");
  putText(w, "p.empty", "");
  finishState(w);
  return w.text;
}

TEST(StateFile, ValuesComeBackExactly) {
  const std::string text = sampleText();
  StateReader r;
  // ASSERT stops the test here, as the getters below depend on a reader that opened.
  ASSERT_EQ(openState(r, text, "tavp"), StateError::none);

  int ws = 0;
  // Both limits are inclusive: 64 is accepted with 64 as the maximum, while the next test shows it
  // refused with 63.
  EXPECT_TRUE(getInt(r, "p.ws", 1, 64, ws));
  EXPECT_EQ(ws, 64);
  int ints[4] = {};
  EXPECT_TRUE(
      getInts(r, "p.ints", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ints));
  EXPECT_EQ(ints[0], std::numeric_limits<int>::min());
  EXPECT_EQ(ints[1], -1);
  EXPECT_EQ(ints[3], std::numeric_limits<int>::max());
  bool flags[3] = {};
  EXPECT_TRUE(getBools(r, "p.flags", flags));
  EXPECT_TRUE(flags[0] && !flags[1] && flags[2]);
  uint64_t words[4] = {};
  EXPECT_TRUE(getWords(r, "p.words", words));
  EXPECT_EQ(words[2], 0x8000000000000000u);
  EXPECT_EQ(words[3], ~uint64_t{0});
  double numbers[6] = {};
  EXPECT_TRUE(getNumbers(r, "p.numbers", numbers));
  EXPECT_EQ(numbers[0], 0.1);
  // -0.0 == 0.0 is true, so only signbit can tell that the sign survived.
  EXPECT_TRUE(std::signbit(numbers[1]) && numbers[1] == 0.0);
  EXPECT_EQ(numbers[2], 5e-324);
  EXPECT_EQ(numbers[3], std::numeric_limits<double>::max());
  EXPECT_EQ(numbers[4], -1e100);
  EXPECT_TRUE(std::isinf(numbers[5]));
  char text16[16] = "unchanged";
  EXPECT_TRUE(getText(r, "p.text", text16, sizeof text16));
  EXPECT_STREQ(text16, " -12.5 x");
  EXPECT_TRUE(getText(r, "p.empty", text16, sizeof text16));
  EXPECT_STREQ(text16, "");
}

// A getter that cannot give what is asked for fails and leaves its output alone.
TEST(StateFile, GettersRefuseWhatDoesNotFit) {
  const std::string text = sampleText();
  StateReader r;
  ASSERT_EQ(openState(r, text, "tavp"), StateError::none);
  // The 7 is a marker: it must survive all three failed calls below, so a getter may store its
  // result only after every check has passed.
  int one = 7;
  EXPECT_FALSE(getInt(r, "p.ws", 1, 63, one)) << "above the range";
  EXPECT_FALSE(getInt(r, "p.missing", 0, 100, one)) << "missing";
  EXPECT_FALSE(getInt(r, "p.ints", -1000, 1000, one)) << "four values for one";
  EXPECT_EQ(one, 7);
  int two[2] = {5, 5};
  EXPECT_FALSE(getInts(r, "p.ws", 0, 100, two)) << "one value for two";
  EXPECT_EQ(two[0], 5);
  bool flag = false;
  EXPECT_FALSE(getBool(r, "p.ws", flag)) << "64 is no flag";
  uint64_t words[3] = {};
  EXPECT_FALSE(getWords(r, "p.words", words)) << "four words for three";
  // The text " -12.5 x" has eight characters and needs nine bytes with its NUL, so it fails by one
  // and must not be cut to fit.
  char small[8] = "same";
  EXPECT_FALSE(getText(r, "p.text", small, sizeof small)) << "8 bytes do not fit 7 + NUL";
  EXPECT_STREQ(small, "same");
}

// Each damaged form of a good text, with the reason it is refused for.
TEST(StateFile, RefusesTextsThatCannotBeUsed) {
  const std::string good = sampleText();
  std::string altered = good;
  // The offset 5 skips "p.ws " and lands on the 6. As 34 still lies within 1 to 64, a range check
  // would let it through; the checksum has to catch it.
  altered[good.find("p.ws 64") + 5] = '3';  // 34: a plausible value, but not the one written
  std::string future = good;
  // The first " 1 " is the version in the header line. The checksum is not worked out again, yet
  // the expected error is newerFormat and not damaged, so the version has to be judged before the
  // checksum.
  future.replace(future.find(" 1 "), 3, " 2 ");
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(15);
  std::string noise(600, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    const char* id;
    std::string text;
    StateError error;
  } cases[] = {
      {"empty", "", StateError::notStateFile},
      {"random bytes", noise, StateError::notStateFile},
      {"header only", "tavro-state 1 tavp\n", StateError::damaged},
      {"cut in the middle", good.substr(0, good.size() / 2), StateError::damaged},
      {"end line cut", good.substr(0, good.size() - 3), StateError::damaged},
      {"last newline cut", good.substr(0, good.size() - 1), StateError::damaged},
      {"one value altered", altered, StateError::damaged},
      {"another program's", sampleText("tavf"), StateError::otherProgram},
      {"a newer format", future, StateError::newerFormat},
      {"version zero", "tavro-state 0 tavp\nend 00000000\n", StateError::notStateFile},
  };
  // Each case gets a new reader, so nothing carries over from the text before it.
  for (const auto& c : cases) {
    StateReader r;
    EXPECT_EQ(openState(r, c.text, "tavp"), c.error) << c.id;
  }
}

// The CRC-32 of the format is the common one (the check value of "123456789").
TEST(StateFile, ChecksumIsCrc32) {
  // Texts already saved depend on this algorithm: with a different checksum, openState would
  // refuse them as damaged.
  EXPECT_EQ(stateChecksum("123456789"), 0xCBF43926u);
}

}  // namespace
}  // namespace shell
