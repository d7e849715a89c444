/*
 * Checks normalizeKey, which maps a key word under a calculator's rules to two words: the result
 * the calculator acts on and the face key used for highlighting. A table pins the aliases of both
 * rule sets, and a sweep over the 16-bit words checks that normalizing a result changes nothing.
 * The last test follows a typed key through the shell, where nextKey returns the result and the
 * shell's state keeps the face key.
 */
#include "decimal/normalize_key.h"

#include <gtest/gtest.h>

#include "decimal_rig.h"

namespace decimal {
namespace {

using shell::KeyWord;

// The two expected words differ for digits: keypad 0, 0x0030, has face key 0x326D and result 0x30.
// In the other rows they are equal.
struct NormalizeCase {
  const char* id;
  const Rules* rules;
  KeyWord input;
  KeyWord faceKey;
  KeyWord result;
};

class NormalizeCases : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeCases, FaceKeyAndResult) {
  const NormalizeCase& c = GetParam();
  const NormalizedKey n = normalizeKey(*c.rules, c.input);
  EXPECT_EQ(n.faceKey, c.faceKey) << c.id;
  EXPECT_EQ(n.result, c.result) << c.id;
}

const Rules* const kSci = &kScientificRules;
const Rules* const kFin = &kFinancialRules;

// An alias can run in opposite directions under the two rule sets: 0x273B becomes 0x002D with the
// scientific rules, while 0x002D becomes 0x273B with the financial ones. A changed alias therefore
// needs a look at the rows of both.
INSTANTIATE_TEST_SUITE_P(
    , NormalizeCases,
    ::testing::Values(NormalizeCase{"nk-1.1 keypad 0", kSci, 0x0030, 0x326D, 0x30},
                      NormalizeCase{"nk-1.2 face 0", kSci, 0x326D, 0x326D, 0x30},
                      NormalizeCase{"nk-1.3 keypad 4", kFin, 0x0034, 0x1675, 0x34},
                      NormalizeCase{"nk-1.4 face 9", kFin, 0x0A39, 0x0A39, 0x39},
                      NormalizeCase{"nk-2.1 sci keypad +", kSci, 0x002B, 0x0B30, 0x0B30},
                      NormalizeCase{"nk-2.2 sci g =", kSci, 0x8D3D, 0x0B30, 0x0B30},
                      NormalizeCase{"nk-2.3 sci keypad *", kSci, 0x002A, 0x1970, 0x1970},
                      NormalizeCase{"nk-2.4 sci keypad -", kSci, 0x002D, 0x002D, 0x002D},
                      NormalizeCase{"nk-2.5 sci main -", kSci, 0x0C2D, 0x002D, 0x002D},
                      NormalizeCase{"nk-2.6 sci ; key", kSci, 0x273B, 0x002D, 0x002D},
                      NormalizeCase{"nk-2.7 sci keypad .", kSci, 0x002E, 0x332C, 0x332C},
                      NormalizeCase{"nk-2.8 sci keypad /", kSci, 0x002F, 0x352F, 0x352F},
                      NormalizeCase{"nk-2.9 sci Enter", kSci, 0x1C0D, 0x2368, 0x2368},
                      NormalizeCase{"nk-2.10 sci main + is no alias", kSci, 0x0D2B, 0x0D2B, 0x0D2B},
                      NormalizeCase{"nk-2.11 sci % is no alias", kSci, 0x0625, 0x0625, 0x0625},
                      NormalizeCase{"nk-3.1 fin f +", kFin, 0x4D2B, 0x0B30, 0x0B30},
                      NormalizeCase{"nk-3.2 fin main +", kFin, 0x0D2B, 0x0B30, 0x0B30},
                      NormalizeCase{"nk-3.3 fin main =", kFin, 0x0D3D, 0x0B30, 0x0B30},
                      NormalizeCase{"nk-3.4 fin keypad + with f", kFin, 0x4E2B, 0x0B30, 0x0B30},
                      NormalizeCase{"nk-3.5 fin main *", kFin, 0x092A, 0x1970, 0x1970},
                      NormalizeCase{"nk-3.6 fin g *", kFin, 0x892A, 0x1970, 0x1970},
                      NormalizeCase{"nk-3.7 fin keypad -", kFin, 0x002D, 0x273B, 0x273B},
                      NormalizeCase{"nk-3.8 fin /", kFin, 0x352F, 0xB52F, 0xB52F},
                      NormalizeCase{"nk-3.9 fin main %", kFin, 0x0625, 0x1474, 0x1474},
                      NormalizeCase{"nk-3.10 fin f %", kFin, 0x4625, 0x1474, 0x1474},
                      NormalizeCase{"nk-3.11 fin Enter", kFin, 0x1C0D, 0x2368, 0x2368},
                      NormalizeCase{"nk-3.12 fin ; is its own minus", kFin, 0x273B, 0x273B, 0x273B},
                      NormalizeCase{"nk-4.1 other keys unchanged", kFin, 0x2F76, 0x2F76, 0x2F76}));

// Steps store results and the shell stores nothing else, so a result must come back as it
// is, and the face key of a result must be the face key of the key it came from.
TEST(NormalizeKey, ResultsAreFixedPointsForEveryKeyWord) {
  for (const Rules* rules : {kSci, kFin}) {
    // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and the loop would
    // not end.
    for (int k = 0; k <= 0xFFFF; ++k) {
      const NormalizedKey n = normalizeKey(*rules, static_cast<KeyWord>(k));
      // Financial keypad 4, 0x0034, gives the result 0x34, which is the same word, so the second
      // call must find face key 0x1675 again.
      const NormalizedKey again = normalizeKey(*rules, n.result);
      ASSERT_EQ(again.result, n.result) << std::hex << k;
      ASSERT_EQ(again.faceKey, n.faceKey) << std::hex << k;
    }
  }
}

TEST(NormalizeKey, ThroughTheShellTheFaceKeyIsHighlighted) {
  testing::DecimalRig r;
  // "u" is the Face's 4: the caller gets the plain character '4', while 0x1675 stays behind as the
  // last key and the current Face key.
  r.type("u");
  EXPECT_EQ(shell::nextKey(r.shell), '4');
  EXPECT_EQ(r.shell.keys.lastKey, 0x1675);
  EXPECT_EQ(r.shell.face.currentKey, 0x1675);
}

}  // namespace
}  // namespace decimal
