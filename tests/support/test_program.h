#pragma once
// A program that exists only in the tests: the shared layers (shell, resident, host) are
// driven with it instead of a real calculator. It has its own identity (TAVRO-T, the T hotkey),
// a handful of keys on the Face where the PC keys sit, and two layouts built from the shell's
// own: kTestProfile with the separate-sign tape, kTestDecimalProfile with the decimal tape and
// display.
//
// Invariants:
// - Nothing here is taken from a calculator; a record's place on the Face is its PC key's.
// - Every record named in a test of the shared layers is in kTestKeys.
#include "shell/display_fields.h"
#include "shell/face.h"
#include "shell/key_word.h"
#include "shell/profile.h"
#include "support/program_under_test.h"

namespace rig {

namespace testKeys {
using shell::KeyWord;
constexpr KeyWord upper(KeyWord plain) {
  return static_cast<KeyWord>(plain | shell::kUpperPrefixBit);
}
constexpr KeyWord lower(KeyWord plain) {
  return static_cast<KeyWord>(plain | shell::kLowerPrefixBit);
}
// The plain KeyWords of the PC keys the test program uses.
inline constexpr KeyWord k1 = 0x0231, k7 = 0x0837, k8 = 0x0938, k9 = 0x0A39, k0 = 0x0B30;
inline constexpr KeyWord kQ = 0x1071, kE = 0x1265, kR = 0x1372, kT = 0x1474, kU = 0x1675;
inline constexpr KeyWord kI = 0x1769, kO = 0x186F, kA = 0x1E61, kS = 0x1F73, kH = 0x2368;
inline constexpr KeyWord kJ = 0x246A, kK = 0x256B, kL = 0x266C, kZ = 0x2C7A, kV = 0x2F76;
inline constexpr KeyWord kM = 0x326D, kComma = 0x332C, kPeriod = 0x342E, kSlash = 0x352F;
}  // namespace testKeys

inline constexpr shell::KeyRecord kTestKeys[] = {
    {testKeys::upper(testKeys::k1), 1, 1, "Shl"},
    {testKeys::upper(testKeys::k7), 1, 7, "Mask"},
    {testKeys::k1, 2, 1, "A"},
    {testKeys::k7, 2, 7, "7"},
    {testKeys::k8, 2, 8, "8"},
    {testKeys::k9, 2, 9, "9"},
    {testKeys::k0, 2, 10, "+"},
    {testKeys::lower(testKeys::k1), 3, 1, "Rev"},
    {testKeys::lower(testKeys::k7), 3, 7, "Bits"},
    {testKeys::upper(testKeys::kE), 4, 3, ""},  // a function without a name
    {testKeys::kQ, 5, 1, "Gsb"},
    {testKeys::kR, 5, 4, "x\x1Dy"},
    {testKeys::kU, 5, 7, "4"},
    {testKeys::kI, 5, 8, "5"},
    {testKeys::kO, 5, 9, "6"},
    {testKeys::lower(testKeys::kQ), 6, 1, "Rtn"},
    {testKeys::lower(testKeys::kT), 6, 5, "\xFB"},
    {testKeys::upper(testKeys::kH), 7, 6, "Wndo"},
    {testKeys::kA, 8, 1, "Rcl"},
    {testKeys::kS, 8, 2, "R/S"},
    {testKeys::lower(testKeys::kA), 9, 1, "P/R"},
    {testKeys::kH, 8, 6, "ENTER"},
    {testKeys::kJ, 8, 7, "1"},
    {testKeys::kK, 8, 8, "2"},
    {testKeys::kL, 8, 9, "3"},
    {testKeys::kZ, 11, 1, ""},  // OFF
    {shell::kUpperPrefixKey, 11, 2, ""},
    {shell::kLowerPrefixKey, 11, 3, ""},
    {testKeys::kV, 11, 4, "Sto"},
    {testKeys::kM, 11, 7, "0"},
    {testKeys::kComma, 11, 8, "CHS"},
    {testKeys::kPeriod, 11, 9, "."},
    {testKeys::lower(testKeys::kSlash), 12, 10, "x=0"},
    {0, 0, 0, nullptr},
};

inline constexpr shell::FaceLabel kTestFaceLabels[] = {
    {1, 1, "SHL"},    {1, 7, "MASK"}, {2, 1, "A"},   {2, 7, "7"},     {2, 8, "8"},
    {2, 9, "9"},      {2, 10, "+"},   {3, 1, "REV"}, {3, 7, "BITS"},  {5, 1, "GSB"},
    {5, 4, "x\x1Dy"}, {5, 7, "4"},    {5, 8, "5"},   {5, 9, "6"},     {6, 1, "RTN"},
    {6, 5, "\xFB"},   {7, 6, "WNDO"}, {8, 1, "RCL"}, {8, 2, "R/S"},   {9, 1, "P/R"},
    {8, 7, "1"},      {8, 8, "2"},    {8, 9, "3"},   {11, 1, "ON"},   {11, 4, "STO"},
    {11, 7, "0"},     {11, 8, "CHS"}, {11, 9, "."},  {12, 10, "x=0"}, {0, 0, nullptr},
};

inline constexpr shell::Profile kTestProfile{
    .programName = "tavt",
    .productName = "TAVRO-T",
    .exeName = "TAVT.EXE",
    .bannerTitle = "TAVRO-T  TEST  CALCULATOR",
    .hotkeyLetter = 'T',
    .display = shell::kProgrammerDisplay,
    .heldShiftRule = shell::HeldShiftRule::refuseWithBeep,
    .shiftedKeys = {0x0D2B, 0x0625, 0x092A},  // "+", "%" and "*"
    .importPointKey = testKeys::kPeriod,
    .importChsKey = testKeys::kComma,
    .consumeKey = nullptr,
    .cursorColumn = 12,
    .helpTitle = "TAVRO-T Test",
    .printerIndicatorRow = 7,
    .tapeFileIndicatorRow = 8,
    .tapeLeftColumn = 80 - 27,  // the separate-sign tape's window is 27 columns wide
    .defaultTapeFile = "TAVT.TAP",
    .tape = shell::kProgrammerTape,
    .programSteps = 203,
    .hotkeyScan = 0x14,
    .checkWord = 0x0354,
};

inline constexpr shell::Profile kTestDecimalProfile = [] {
  shell::Profile p = kTestProfile;
  p.display = shell::kFinancialDisplay;
  p.tape = shell::kDecimalTape;
  p.tapeLeftColumn = 80 - 30;  // the decimal tape's window is 30 columns wide
  p.cursorColumn = 11;
  p.helpTitle = "TAVRO-T Decimal";
  p.printerIndicatorRow = 6;
  p.tapeFileIndicatorRow = 7;
  p.programSteps = 101;
  return p;
}();

inline constexpr ProgramUnderTest kTestProgram{"tavt", kTestProfile, kTestKeys, kTestFaceLabels};

}  // namespace rig
