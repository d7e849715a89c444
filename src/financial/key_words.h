#pragma once
// The canonical KeyWords of the financial calculator's functions, by the names the key loop
// dispatches on. Upper functions are the plain PC key OR 4000h, lower ones OR 8000h.
#include "shell/key_word.h"

namespace financial::keys {

using shell::KeyWord;

constexpr KeyWord f(KeyWord plain) {
  return static_cast<KeyWord>(plain | shell::kUpperPrefixBit);
}
constexpr KeyWord g(KeyWord plain) {
  return static_cast<KeyWord>(plain | shell::kLowerPrefixBit);
}

// The plain PC keys that carry functions.
inline constexpr KeyWord k1 = 0x0231, k2 = 0x0332, k3 = 0x0433, k4 = 0x0534, k5 = 0x0635;
inline constexpr KeyWord k6 = 0x0736, k7 = 0x0837, k8 = 0x0938, k9 = 0x0A39, k0 = 0x0B30;
inline constexpr KeyWord kQ = 0x1071, kW = 0x1177, kE = 0x1265, kR = 0x1372, kT = 0x1474;
inline constexpr KeyWord kY = 0x1579, kU = 0x1675, kI = 0x1769, kO = 0x186F, kP = 0x1970;
inline constexpr KeyWord kA = 0x1E61, kS = 0x1F73, kD = 0x2064, kF = 0x2166, kG = 0x2267;
inline constexpr KeyWord kH = 0x2368, kJ = 0x246A, kK = 0x256B, kL = 0x266C;
inline constexpr KeyWord kSemicolon = 0x273B;
inline constexpr KeyWord kZ = 0x2C7A, kX = 0x2D78, kC = 0x2E63, kV = 0x2F76, kB = 0x3062;
inline constexpr KeyWord kN = 0x316E, kM = 0x326D, kComma = 0x332C, kPeriod = 0x342E;
inline constexpr KeyWord kSlash = 0x352F;

// Key row 1.
inline constexpr KeyWord kPeriods = k1, kRate = k2, kPv = k3, kPmt = k4, kFv = k5, kChs = k6;
inline constexpr KeyWord kAdd = k0;
inline constexpr KeyWord kAmort = f(k1), kInt = f(k2), kNpv = f(k3), kRnd = f(k4), kIrr = f(k5);
inline constexpr KeyWord kTimes12 = g(k1), kDivide12 = g(k2), kCfo = g(k3), kCfj = g(k4);
inline constexpr KeyWord kNj = g(k5), kDate = g(k6), kBeg = g(k7), kEnd = g(k8);
// Key row 2.
inline constexpr KeyWord kPower = kQ, kReciprocal = kW, kPercentTotal = kE;
inline constexpr KeyWord kPercentChange = kR, kPercent = kT, kEex = kY, kMultiply = kP;
inline constexpr KeyWord kPrice = f(kQ), kYtm = f(kW), kSl = f(kE), kSoyd = f(kR), kDb = f(kT);
inline constexpr KeyWord kSqrt = g(kQ), kExp = g(kW), kLn = g(kE), kFrac = g(kR), kIntg = g(kT);
inline constexpr KeyWord kDeltaDays = g(kY), kDmy = g(kU), kMdy = g(kI), kWeightedMean = g(kO);
// Key row 3.
inline constexpr KeyWord kRunStop = kA, kSst = kS, kRollDown = kD, kSwap = kF, kClx = kG;
inline constexpr KeyWord kEnter = kH, kSubtract = kSemicolon;
inline constexpr KeyWord kProgramMode = f(kA), kClearStatistics = f(kS), kClearProgram = f(kD);
inline constexpr KeyWord kClearFinance = f(kF), kClearRegisters = f(kG), kPrefix = f(kH);
inline constexpr KeyWord kPse = g(kA), kBst = g(kS), kGto = g(kD), kXLessEqualY = g(kF);
inline constexpr KeyWord kXEqualZero = g(kG), kEstimateX = g(kJ), kEstimateY = g(kK);
inline constexpr KeyWord kFactorial = g(kL);
// Key row 4.
inline constexpr KeyWord kOff = kZ, kUpperPrefix = kX, kLowerPrefix = kC, kSto = kV, kRcl = kB;
inline constexpr KeyWord kPoint = kComma, kSigmaPlus = kPeriod, kDivide = g(kSlash);
inline constexpr KeyWord kLastX = g(kN), kMean = g(kM), kStandardDeviation = g(kComma);
inline constexpr KeyWord kSigmaMinus = g(kPeriod);

// The export request (F10), which ends the key loop.
inline constexpr KeyWord kExport = shell::kExportRequest;

// The step stored for a go-to: GTO followed by the characters of its two digits.
inline constexpr KeyWord kDigit0 = 0x30, kDigit9 = 0x39;

}  // namespace financial::keys
