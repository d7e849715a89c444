#include "programmer/normalize_key.h"

#include "programmer/key_words.h"

namespace programmer {
namespace {

using namespace keys;

struct Alias {
  KeyWord from;
  KeyWord to;
};

// The main keyboard's "=" key is a calculator key only as "+": typed with Shift, which gives
// it the prefix of its Shift key (4D2Bh, 8D2Bh; 0D2Bh is the keyboard word itself), or after
// a prefix. "=" alone (0D3Dh) is no key. The main keyboard's "*" (Shift+8) comes with the
// prefix of its Shift key too and is the keypad's "*".
constexpr Alias kAliases[] = {
    {0x002A, kTimes},  {0x372A, kTimes}, {0x492A, kTimes}, {0x892A, kTimes}, {0x002B, kPlus},
    {0x0D2B, kPlus},   {0x4D2B, kPlus},  {0x4D3D, kPlus},  {0x4E2B, kPlus},  {0x8D2B, kPlus},
    {0x8D3D, kPlus},   {0x002D, kMinus}, {0x0C2D, kMinus}, {0x002E, kPoint}, {0x002F, kDivide},
    {0x352F, kDivide}, {0x1C0D, kEnter},
};

// The face digit keys 0..9.
constexpr KeyWord kFaceDigits[10] = {kM, kJ, kK, kL, kU, kI, kO, k7, k8, k9};

// 0-9 for a digit character or a face digit key, -1 for any other key.
int digitValue(KeyWord key) {
  if (key >= '0' && key <= '9') return key - '0';
  for (int d = 0; d < 10; ++d)
    if (kFaceDigits[d] == key) return d;
  return -1;
}

}  // namespace

NormalizedKey normalizeKey(KeyWord key) {
  if (const int d = digitValue(key); d >= 0) {
    return {kFaceDigits[d], static_cast<KeyWord>('0' + d)};
  }
  for (const Alias& a : kAliases)
    if (a.from == key) return {a.to, a.to};
  return {key, key};
}

}  // namespace programmer
