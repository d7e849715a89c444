/*
 * Decides whether a key may be used in the current mode. The table gives each listed key a mask of
 * modes, modeMask turns the state into the bit of its mode, and a key is valid when the two share
 * a bit. Nothing here changes the state.
 */
#include "programmer/valid_keys.h"

#include "programmer/key_words.h"

namespace programmer {
namespace {

using namespace keys;

// Short names for the table's second column. The digit masks follow the base: a digit is left out
// of every base too small to hold it, and float mode takes the decimal digits.
constexpr uint8_t kAll = kAllModesMask;
constexpr uint8_t kInt = kIntegerMask;
constexpr uint8_t kHex = kHexMask;
constexpr uint8_t kUpToOct = kFloatMask | kHexMask | kDecMask | kOctMask;  // digits 2-7
constexpr uint8_t kUpToDec = kFloatMask | kHexMask | kDecMask;             // digits 8, 9
constexpr uint8_t kFloat = kFloatMask;

}  // namespace

// The array has a fixed size, so kValidKeyCount must change together with the rows: too many rows
// do not compile, but too few do. Plain, upper and lower forms of a key are separate words and
// need a row each, as their modes can differ: plain k7 is valid up to octal and in float mode,
// while upper(k7) is valid in the integer modes only.
const ValidKey kValidKeys[kValidKeyCount] = {
    // Key row 1: A-F, 7, 8, 9, +; the shifts, masks and logic above; the g functions below.
    {k1, kHex},
    {k2, kHex},
    {k3, kHex},
    {k4, kHex},
    {k5, kHex},
    {k6, kHex},
    {k7, kUpToOct},
    {k8, kUpToDec},
    {k9, kUpToDec},
    {k0, kAll},
    {upper(k1), kInt},
    {upper(k2), kInt},
    {upper(k3), kInt},
    {upper(k4), kInt},
    {upper(k5), kInt},
    {upper(k6), kInt},
    {upper(k7), kInt},
    {upper(k8), kInt},
    {upper(k9), kInt},
    {upper(k0), kInt},
    {lower(k1), kInt},
    {lower(k2), kInt},
    {lower(k3), kInt},
    {lower(k4), kInt},
    {lower(k5), kInt},
    {lower(k6), kInt},
    {lower(k7), kInt},
    {lower(k8), kInt},
    {lower(k9), kInt},
    {lower(k0), kInt},
    // Key row 2: GSB GTO HEX DEC OCT BIN 4 5 6 x.
    {kQ, kAll},
    {kW, kAll},
    {kE, kAll},
    {kR, kAll},
    {kT, kAll},
    {kY, kAll},
    {kU, kUpToOct},
    {kI, kUpToOct},
    {kO, kUpToOct},
    {kP, kAll},
    {upper(kQ), kAll},
    {upper(kW), kAll},
    {upper(kE), kInt},
    {upper(kR), kInt},
    {upper(kT), kInt},
    {upper(kY), kInt},
    {upper(kU), kInt},
    {upper(kI), kInt},
    {upper(kO), kInt},
    {upper(kP), kInt},
    {lower(kQ), kAll},
    {lower(kW), kAll},
    {lower(kE), kAll},
    {lower(kR), kAll},
    {lower(kT), kAll},
    {lower(kY), kAll},
    {lower(kU), kInt},
    {lower(kI), kInt},
    {lower(kO), kInt},
    {lower(kP), kInt},
    // Key row 3: R/S SST Rdown x<>y BSP ENTER 1 2 3 -.
    {kA, kAll},
    {kS, kAll},
    {kD, kAll},
    {kF, kAll},
    {kG, kAll},
    {kH, kAll},
    {kJ, kAll},
    {kK, kUpToOct},
    {kL, kUpToOct},
    {kSemicolon, kAll},
    {upper(kA), kAll},
    {upper(kS), kAll},
    {upper(kD), kAll},
    {upper(kF), kAll},
    {upper(kG), kAll},
    {upper(kH), kInt},
    {upper(kJ), kInt},
    {upper(kK), kInt},
    {upper(kL), kInt},
    {upper(kSemicolon), kInt},
    {lower(kA), kAll},
    {lower(kS), kAll},
    {lower(kD), kAll},
    {lower(kF), kAll},
    {lower(kG), kAll},
    {lower(kH), kAll},
    {lower(kJ), kInt},
    {lower(kK), kInt},
    {lower(kL), kInt},
    {lower(kSemicolon), kInt},
    // Key row 4: OFF, STO RCL 0 ChS . /.
    {kZ, kAll},
    {kZ, kAll},
    {kV, kAll},
    {upper(kV), kInt},
    {lower(kV), kInt},
    {kB, kAll},
    {upper(kB), kAll},
    {lower(kB), kInt},
    {kM, kAll},
    {upper(kM), kInt},
    {lower(kM), kAll},
    {kComma, kAll},
    {upper(kComma), kInt},
    {lower(kComma), kAll},
    {kPeriod, kFloat},
    {upper(kPeriod), kFloat},
    {lower(kPeriod), kAll},
    {kSlash, kAll},
    {upper(kSlash), kInt},
    {lower(kSlash), kAll},
    // Keys that are no box of the Face.
    {kAltF10, kAll},
    {kExport, kAll},
};

uint8_t modeMask(const CalculatorState& s) {
  // Float mode is tested first, since the state has an integer base in float mode too and that
  // base must not count then.
  if (s.floatMode) return kFloatMask;
  switch (s.base) {
    case Base::hex:
      return kHexMask;
    case Base::dec:
      return kDecMask;
    case Base::oct:
      return kOctMask;
    case Base::bin:
      return kBinMask;
  }
  // An empty mask shares no bit with any row, so a base outside the four would make every key
  // invalid.
  return 0;
}

uint8_t validModes(shell::KeyWord key) {
  // The first row with the key decides; a later row with the same key has no effect.
  for (const ValidKey& v : kValidKeys)
    if (v.key == key) return v.modes;
  // A key that is not listed has no modes and is therefore invalid everywhere.
  return 0;
}

bool isValidKey(const CalculatorState& s, shell::KeyWord key) {
  // Plain k8 carries kUpToDec, which lacks the octal bit, so the result is 0 and false in octal;
  // in decimal the shared bit makes it true.
  return (validModes(key) & modeMask(s)) != 0;
}

}  // namespace programmer
