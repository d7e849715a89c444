#pragma once
// What differs between the two decimal calculators in the shared core: the entry length rule,
// the key aliases of normalizeKey, the keys that name registers beyond .9, the register and
// program sizes, where the statistics sums live and the keys the core itself recognises.
// One constant per calculator (kScientificRules, kFinancialRules); nothing here changes at
// run time.
//
// Invariants:
// - aliases ends with an entry whose `from` is 0; registerKeys with one whose key is 0.
// - Every alias maps to a canonical KeyWord that no alias rewrites again, and no alias
//   rewrites a digit character or a face digit key (the digits are mapped for both
//   calculators alike by normalizeKey).
// - registerCount <= kMaxRegisters, programSteps <= kMaxProgramSteps, and the six sums
//   firstSumRegister .. firstSumRegister + 5 are registers.
#include "decimal/decimal_state.h"
#include "shell/key_word.h"

namespace decimal {

inline constexpr int kMaxKeyAliases = 24;
inline constexpr int kMaxRegisterKeys = 8;

// How many characters the mantissa of a keyed number takes.
enum class EntryLengthRule {
  // The digits and the point together fewer than entryLimit when a digit is keyed; a point
  // is taken beyond the limit (scientific: 11).
  pointCounts,
  // At most entryLimit digits, one more once a point has been keyed; the point itself does
  // not count (financial: 10, so ten digits, a point and one more digit are accepted).
  pointFree,
};

struct KeyAlias {
  shell::KeyWord from;
  shell::KeyWord to;
};

// A key that names a register after STO or RCL, with the register's index.
struct RegisterKey {
  shell::KeyWord key;
  int index;
};

struct Rules {
  EntryLengthRule entryLength;
  int entryLimit;
  KeyAlias aliases[kMaxKeyAliases];
  RegisterKey registerKeys[kMaxRegisterKeys];
  int registerCount;
  int programSteps;       // N: steps 1..N after the entry buffer
  int firstSumRegister;   // n; then sum x, sum x^2, sum y, sum y^2, sum xy
  double factorialLimit;  // what the factorial of a number above 69 gives

  shell::KeyWord sstKey;            // SST: run one step during number entry
  shell::KeyWord backspaceKeys[2];  // 0 in an unused slot
  // A key number entry hands to the calculator (Link::interceptKey); 0 for none.
  shell::KeyWord interceptedKey;
  // The four operators STO accepts before a register (storeArithmetic).
  shell::KeyWord addKey;
  shell::KeyWord subtractKey;
  shell::KeyWord multiplyKey;
  shell::KeyWord divideKey;
};

// KeyWords both decimal calculators give the same meaning.
inline constexpr shell::KeyWord kPointKey = 0x332C;  // the , key: "."
inline constexpr shell::KeyWord kEexKey = 0x1579;    // Y: EEX
inline constexpr shell::KeyWord kChsKey = 0x0736;    // 6: CHS
inline constexpr shell::KeyWord kPcBackspaceKey = 0x0E08;
inline constexpr shell::KeyWord kStoKey = 0x2F76;    // V
inline constexpr shell::KeyWord kRclKey = 0x3062;    // B
inline constexpr shell::KeyWord kEnterKey = 0x2368;  // H
inline constexpr shell::KeyWord kPlusKey = 0x0B30;   // 0: "+"
inline constexpr shell::KeyWord kTimesKey = 0x1970;  // P: "*"
// The face keys of the digits 0..9 (M J K L U I O 7 8 9).
inline constexpr shell::KeyWord kDigitFaceKeys[10] = {0x326D, 0x246A, 0x256B, 0x266C, 0x1675,
                                                      0x1769, 0x186F, 0x0837, 0x0938, 0x0A39};

inline constexpr Rules kScientificRules{
    .entryLength = EntryLengthRule::pointCounts,
    .entryLimit = 11,
    .aliases = {{0x002B, kPlusKey},
                {0x8D3D, kPlusKey},
                {0x002A, kTimesKey},
                {0x0C2D, 0x002D},
                {0x273B, 0x002D},
                {0x002E, kPointKey},
                {0x002F, 0x352F},
                {0x1C0D, kEnterKey},
                {0, 0}},
    .registerKeys = {{0x6368, 20}, {0x5474, 21}, {0, 0}},  // Ran#, I
    .registerCount = 22,
    .programSteps = 205,
    .firstSumRegister = 0,
    .factorialLimit = 9.99999999999e99,
    .sstKey = 0x1071,
    .backspaceKeys = {kPcBackspaceKey, 0x2267},
    .interceptedKey = 0,
    .addKey = kPlusKey,
    .subtractKey = 0x002D,
    .multiplyKey = kTimesKey,
    .divideKey = 0x352F,
};

// The main-keyboard "+", "=", "*" and "%" (0D2Bh, 0D3Dh, 092Ah, 0625h) reach their functions
// as they do with a prefix in force: nextKey lets exactly these through with Shift held.
inline constexpr Rules kFinancialRules{
    .entryLength = EntryLengthRule::pointFree,
    .entryLimit = 10,
    .aliases = {{0x002B, kPlusKey},
                {0x0D2B, kPlusKey},
                {0x4D2B, kPlusKey},
                {0x8D2B, kPlusKey},
                {0x0D3D, kPlusKey},
                {0x4D3D, kPlusKey},
                {0x8D3D, kPlusKey},
                {0x4E2B, kPlusKey},
                {0x002A, kTimesKey},
                {0x092A, kTimesKey},
                {0x372A, kTimesKey},
                {0x492A, kTimesKey},
                {0x892A, kTimesKey},
                {0x002D, 0x273B},
                {0x0C2D, 0x273B},
                {0x002E, kPointKey},
                {0x002F, 0xB52F},
                {0x352F, 0xB52F},
                {0x0625, 0x1474},
                {0x4625, 0x1474},
                {0x8625, 0x1474},
                {0x1C0D, kEnterKey},
                {0, 0}},
    // N, I, PV, PMT, FV and f 2 (the last simple interest).
    .registerKeys = {{0x0231, 24},
                     {0x0332, 23},
                     {0x0433, 20},
                     {0x0534, 22},
                     {0x0635, 21},
                     {0x4332, 25},
                     {0, 0}},
    .registerCount = 26,
    .programSteps = 100,
    .firstSumRegister = 1,
    .factorialLimit = 9.999999999999e99,
    .sstKey = 0x1F73,
    .backspaceKeys = {kPcBackspaceKey, 0},
    .interceptedKey = 0xAF76,  // g STO: the display decimals
    .addKey = kPlusKey,
    .subtractKey = 0x273B,
    .multiplyKey = kTimesKey,
    .divideKey = 0xB52F,
};

}  // namespace decimal
