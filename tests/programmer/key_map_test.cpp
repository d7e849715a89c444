/*
 * Checks how a key word is classified before it is carried out: which face key and which result it
 * normalizes to, in which modes it is valid, and whether an action row exists for it. The first
 * two checks compare hand-written tables of expectations. The last one walks kValidKeys itself, so
 * a key entered there without an action row fails unless takenBeforeDispatch excuses it.
 */
#include "programmer/key_map.h"

#include <gtest/gtest.h>

#include "programmer/key_words.h"
#include "programmer/normalize_key.h"
#include "programmer/valid_keys.h"

namespace programmer {
namespace {

using shell::KeyWord;

struct NormalizeCase {
  KeyWord in;
  KeyWord faceKey;
  KeyWord result;
};

// The high byte matters as well as the character: 0x4D3D becomes kPlus while 0x0D3D stays as it
// is, and 0x4037 is no digit although its low byte is '7'. For digits the two outputs differ: both
// '0' and kM give face key kM and result '0'.
const NormalizeCase kNormalizeCases[] = {
    {0x002A, keys::kTimes, keys::kTimes},
    {0x372A, keys::kTimes, keys::kTimes},
    {0x002B, keys::kPlus, keys::kPlus},
    {0x4D2B, keys::kPlus, keys::kPlus},
    {0x4D3D, keys::kPlus, keys::kPlus},
    {0x4E2B, keys::kPlus, keys::kPlus},
    {0x8D2B, keys::kPlus, keys::kPlus},
    {0x8D3D, keys::kPlus, keys::kPlus},
    {0x0D2B, keys::kPlus, keys::kPlus},
    {0x0D3D, 0x0D3D, 0x0D3D},
    {0x002D, keys::kMinus, keys::kMinus},
    {0x0C2D, keys::kMinus, keys::kMinus},
    {0x002E, keys::kPoint, keys::kPoint},
    {0x002F, keys::kDivide, keys::kDivide},
    {0x352F, keys::kDivide, keys::kDivide},
    {0x1C0D, keys::kEnter, keys::kEnter},
    {'0', keys::kM, '0'},
    {'9', keys::k9, '9'},
    {keys::kM, keys::kM, '0'},
    {keys::kJ, keys::kJ, '1'},
    {keys::kK, keys::kK, '2'},
    {keys::kL, keys::kL, '3'},
    {keys::kU, keys::kU, '4'},
    {keys::kI, keys::kI, '5'},
    {keys::kO, keys::kO, '6'},
    {keys::k7, keys::k7, '7'},
    {keys::k8, keys::k8, '8'},
    {keys::k9, keys::k9, '9'},
    {keys::k1, keys::k1, keys::k1},
    {keys::upper(keys::k7), keys::upper(keys::k7), keys::upper(keys::k7)},
    {0x4037, 0x4037, 0x4037},
    {keys::kGsb, keys::kGsb, keys::kGsb},
};

TEST(KeyMap, NormalizeKeyGivesTheFaceKeyAndTheResult) {
  for (const NormalizeCase& c : kNormalizeCases) {
    const NormalizedKey n = normalizeKey(c.in);
    EXPECT_EQ(n.faceKey, c.faceKey) << std::hex << c.in;
    EXPECT_EQ(n.result, c.result) << std::hex << c.in;
    // A result must survive a second pass unchanged: kM gives '0', and '0' gives '0' again.
    EXPECT_EQ(normalizeKey(n.result).result, n.result) << std::hex << c.in;
  }
}

struct ValidCase {
  KeyWord key;
  uint8_t modes;
};

const ValidCase kValidCases[] = {
    {keys::k1, kHexMask},                   // A
    {keys::k7, kAllModesMask & ~kBinMask},  // 7
    {keys::k8, kFloatMask | kHexMask | kDecMask},
    {keys::kJ, kAllModesMask},  // 1
    {keys::kPoint, kFloatMask},
    {keys::upper(keys::kPeriod), kFloatMask},  // EEx
    {keys::upper(keys::k1), kIntegerMask},     // SL
    {keys::kRtn, kAllModesMask},
    {keys::upper(keys::kM), kIntegerMask},  // a blank box
    {keys::kAltF10, kAllModesMask},
    {keys::kExport, kAllModesMask},
    {0x0D3D, 0},  // "=" alone
    {0x011B, 0},  // Esc
};

TEST(KeyMap, ValidKeysHaveTheirModeMasks) {
  for (const ValidCase& c : kValidCases) EXPECT_EQ(validModes(c.key), c.modes) << std::hex << c.key;
  // One state is altered step by step: base is still oct when floatMode is set, so the last two
  // checks show that float mode overrides the base.
  CalculatorState s;
  s.base = Base::bin;
  EXPECT_FALSE(isValidKey(s, keys::k7));
  s.base = Base::oct;
  EXPECT_TRUE(isValidKey(s, keys::k7));
  s.floatMode = true;
  EXPECT_TRUE(isValidKey(s, keys::kPoint));
  EXPECT_FALSE(isValidKey(s, keys::upper(keys::k1)));
}

// The keys that never reach the dispatch: the entry takes digits, ".", EEx and SST, the key
// loop ends the session at OFF and the export request.
bool takenBeforeDispatch(KeyWord key) {
  const KeyWord result = normalizeKey(key).result;
  if (result >= '0' && result <= '9') return true;
  // The digit keys' high byte is one more than their digit: 0x0231 has high byte 2, and '0' + 2 -
  // 1 is '1', its low byte. Testing both bytes keeps other words that lie between k1 and k6 from
  // being skipped.
  if (key >= keys::k1 && key <= keys::k6 && (key & 0xFF) == '0' + (key >> 8) - 1) return true;
  return key == keys::kPoint || key == keys::upper(keys::kPeriod) || key == keys::kSst ||
         key == keys::kOff || key == keys::kExport;
}

TEST(KeyMap, EveryValidKeyThatReachesTheDispatchHasARow) {
  for (const ValidKey& v : kValidKeys) {
    if (takenBeforeDispatch(v.key)) continue;
    EXPECT_NE(findKeyAction(v.key), nullptr) << std::hex << v.key;
  }
}

TEST(KeyMap, ThePcBackspaceKeyHasARowThoughItIsNoKeyOfTheTable) {
  EXPECT_NE(findKeyAction(keys::kBackspace), nullptr);
  EXPECT_EQ(validModes(keys::kBackspace), 0);
}

}  // namespace
}  // namespace programmer
