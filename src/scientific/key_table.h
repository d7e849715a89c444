#pragma once
// The scientific calculator's key vocabulary: one key record per function (its canonical
// KeyWord, its place on the Face, its step label and its operand type), the labels drawn on
// its Face, and the KeyWords the key loop names.
//
// Invariants:
// - kKeyTable holds kKeyRecordCount records ordered by face group 1..12, then column 1..10,
//   ended by a record whose key is 0. Upper functions are the plain KeyWord OR 4000h, lower
//   ones OR 8000h; digit keys are recorded by their face keys (0837h for 7); subtraction is
//   matched by its character alone (002Dh).
// - Step labels and Face labels are CP437 text: 1Ah is the arrow of ->R and its kin, 1Dh the
//   exchange arrow, 19h/18h the arrows of R down and R up, 1Bh the backspace arrow, 7Fh the
//   delta, E3h pi, E4h sigma, F3h "less or equal", F6h the division sign, FBh the root sign,
//   FDh the square. OFF and the prefix keys have empty step labels.
// - Every record has a Face label at its group and column, and every Face label a record.
// - B062h (a short pause) is handled by the key loop but has no record.
#include <array>

#include "shell/face.h"
#include "shell/key_word.h"

namespace scientific {

inline constexpr int kKeyRecordCount = 109;

extern const std::array<shell::KeyRecord, kKeyRecordCount + 1> kKeyTable;
extern const std::array<shell::FaceLabel, kKeyRecordCount + 1> kFaceLabels;

namespace keys {
using shell::KeyWord;
// Arithmetic and functions of x.
inline constexpr KeyWord kRoot = 0x0231, kSquare = 0x8231, kExp = 0x0332, kLn = 0x8332;
inline constexpr KeyWord kTenPower = 0x0433, kLog = 0x8433, kPower = 0x0534, kPercent = 0x8534;
inline constexpr KeyWord kReciprocal = 0x0635, kDeltaPercent = 0x8635;
inline constexpr KeyWord kPiKey = 0x4736, kChs = 0x0736, kAbs = 0x8736;
inline constexpr KeyWord kFix = 0x4837, kSci = 0x4938, kEng = 0x4A39;
inline constexpr KeyWord kDeg = 0x8837, kRad = 0x8938, kGrd = 0x8A39;
inline constexpr KeyWord kPlus = 0x0B30, kMinus = 0x002D, kTimes = 0x1970, kDivide = 0x352F;
inline constexpr KeyWord kLabelA = 0x4231, kLabelB = 0x4332, kLabelC = 0x4433;
inline constexpr KeyWord kLabelD = 0x4534, kLabelE = 0x4635;
// Key row 2.
inline constexpr KeyWord kLbl = 0x5071, kSst = 0x1071, kBst = 0x9071;
inline constexpr KeyWord kHyp = 0x5177, kGto = 0x1177, kHypInverse = 0x9177;
inline constexpr KeyWord kSin = 0x1265, kCos = 0x1372, kTan = 0x1474;
inline constexpr KeyWord kArcSin = 0x9265, kArcCos = 0x9372, kArcTan = 0x9474;
inline constexpr KeyWord kExchangeIndirect = 0x5265, kIndirect = 0x5372, kIndex = 0x5474;
inline constexpr KeyWord kToRectangular = 0x5579, kEex = 0x1579, kToPolar = 0x9579;
inline constexpr KeyWord kExchangeIndex = 0x5675, kSf = 0x9675;
inline constexpr KeyWord kDse = 0x5769, kCf = 0x9769, kIsg = 0x586F, kFlagTest = 0x986F;
// Key row 3.
inline constexpr KeyWord kPse = 0x5E61, kRunStop = 0x1E61, kProgramMode = 0x9E61;
inline constexpr KeyWord kClearStatistics = 0x5F73, kGsb = 0x1F73, kRtn = 0x9F73;
inline constexpr KeyWord kClearProgram = 0x6064, kRollDown = 0x2064, kRollUp = 0xA064;
inline constexpr KeyWord kClearRegisters = 0x6166, kExchangeXY = 0x2166, kRnd = 0xA166;
inline constexpr KeyWord kPrefix = 0x6267, kBackspace = 0x2267, kClx = 0xA267;
inline constexpr KeyWord kRandom = 0x6368, kEnter = 0x2368;
inline constexpr KeyWord kPermutations = 0x646A, kCombinations = 0xA46A;
inline constexpr KeyWord kToHms = 0x656B, kToHours = 0xA56B;
inline constexpr KeyWord kToRadians = 0x666C, kToDegrees = 0xA66C;
// Key row 4.
inline constexpr KeyWord kFrac = 0x6F76, kSto = 0x2F76, kInt = 0xAF76, kRcl = 0x3062;
inline constexpr KeyWord kShortPause = 0xB062;  // handled, but no record
inline constexpr KeyWord kLastX = 0xB16E, kFactorial = 0x726D, kMean = 0xB26D;
inline constexpr KeyWord kEstimate = 0x732C, kPoint = 0x332C, kDeviation = 0xB32C;
inline constexpr KeyWord kRegression = 0x742E, kSigmaPlus = 0x342E, kSigmaMinus = 0xB42E;
// The eight tests.
inline constexpr KeyWord kXLessEqualY = 0x4B30, kXLessThanZero = 0x8B30;
inline constexpr KeyWord kXGreaterThanY = 0x5970, kXGreaterThanZero = 0x9970;
inline constexpr KeyWord kXNotEqualY = 0x673B, kXNotEqualZero = 0xA73B;
inline constexpr KeyWord kXEqualY = 0x752F, kXEqualZero = 0xB52F;
// The face keys of the digits 0..9.
inline constexpr KeyWord kDigitKeys[10] = {0x326D, 0x246A, 0x256B, 0x266C, 0x1675,
                                           0x1769, 0x186F, 0x0837, 0x0938, 0x0A39};
}  // namespace keys

}  // namespace scientific
