#pragma once
// The KeyWords of the programmer's calculator's keys as the key loop and the programming
// functions name them: plain keys by their PC key, upper (f) functions with 4000h and lower
// (g) functions with 8000h ORed in.
//
// Invariants:
// - Every constant here is the canonical KeyWord of a key record, except the digit
//   characters 0030h-0039h, which are how normalizeKey delivers the digit keys.
#include "shell/key_word.h"

namespace programmer::keys {

using shell::KeyWord;

constexpr KeyWord upper(KeyWord plain) {
  return static_cast<KeyWord>(plain | shell::kUpperPrefixBit);
}
constexpr KeyWord lower(KeyWord plain) {
  return static_cast<KeyWord>(plain | shell::kLowerPrefixBit);
}

// Plain KeyWords of the PC keys.
inline constexpr KeyWord k1 = 0x0231, k2 = 0x0332, k3 = 0x0433, k4 = 0x0534, k5 = 0x0635;
inline constexpr KeyWord k6 = 0x0736, k7 = 0x0837, k8 = 0x0938, k9 = 0x0A39, k0 = 0x0B30;
inline constexpr KeyWord kQ = 0x1071, kW = 0x1177, kE = 0x1265, kR = 0x1372, kT = 0x1474;
inline constexpr KeyWord kY = 0x1579, kU = 0x1675, kI = 0x1769, kO = 0x186F, kP = 0x1970;
inline constexpr KeyWord kA = 0x1E61, kS = 0x1F73, kD = 0x2064, kF = 0x2166, kG = 0x2267;
inline constexpr KeyWord kH = 0x2368, kJ = 0x246A, kK = 0x256B, kL = 0x266C;
inline constexpr KeyWord kSemicolon = 0x273B;
inline constexpr KeyWord kZ = 0x2C7A, kV = 0x2F76, kB = 0x3062, kM = 0x326D;
inline constexpr KeyWord kComma = 0x332C, kPeriod = 0x342E, kSlash = 0x352F;

// Keys the key loop and the programming functions treat by name.
inline constexpr KeyWord kPlus = k0;
inline constexpr KeyWord kMinus = kSemicolon;
inline constexpr KeyWord kTimes = kP;
inline constexpr KeyWord kDivide = kSlash;
inline constexpr KeyWord kEnter = kH;
inline constexpr KeyWord kPoint = kPeriod;
inline constexpr KeyWord kGsb = kQ;
inline constexpr KeyWord kGto = kW;
inline constexpr KeyWord kRtn = lower(kQ);
inline constexpr KeyWord kLbl = lower(kW);
inline constexpr KeyWord kSto = kV;
inline constexpr KeyWord kRcl = kB;
inline constexpr KeyWord kRunStop = kA;
inline constexpr KeyWord kSst = kS;
inline constexpr KeyWord kBst = lower(kS);
inline constexpr KeyWord kProgramRun = lower(kA);  // P/R
inline constexpr KeyWord kPgm = upper(kD);
inline constexpr KeyWord kPrfx = upper(kG);
inline constexpr KeyWord kIndirect = upper(kA);  // (i)
inline constexpr KeyWord kIndex = upper(kS);     // (I)
inline constexpr KeyWord kOff = shell::kOffKey;
inline constexpr KeyWord kExport = shell::kExportRequest;
inline constexpr KeyWord kAltF10 = 0x8071;
inline constexpr KeyWord kBackspace = 0x0E08;  // the PC Backspace key

}  // namespace programmer::keys
