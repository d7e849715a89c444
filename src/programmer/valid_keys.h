#pragma once
// The keys of the programmer's calculator and the modes they work in: 112 entries of KeyWord
// and mode mask (float 1, HEX 2, DEC 4, OCT 8, BIN 16). A key reaches the key map only when
// it is in the table and its mask holds the bit of the current mode; other keys are ignored
// while a number is read.
//
// Invariants:
// - kValidKeys lists every key of the key map with its mask, the blank f and g boxes (f-M,
//   g-9, g-0, g-P, integer modes), OFF twice, Alt-F10 (8071h) and the export request (5678h).
// - Digit keys are listed by their face keys; the entry takes digit characters before it
//   asks this table.
#include <cstdint>

#include "programmer/calculator_state.h"
#include "shell/key_word.h"

namespace programmer {

inline constexpr uint8_t kFloatMask = 1;
inline constexpr uint8_t kHexMask = 2;
inline constexpr uint8_t kDecMask = 4;
inline constexpr uint8_t kOctMask = 8;
inline constexpr uint8_t kBinMask = 16;
inline constexpr uint8_t kIntegerMask = kHexMask | kDecMask | kOctMask | kBinMask;
inline constexpr uint8_t kAllModesMask = kIntegerMask | kFloatMask;

inline constexpr int kValidKeyCount = 112;

struct ValidKey {
  shell::KeyWord key;
  uint8_t modes;
};

extern const ValidKey kValidKeys[kValidKeyCount];

// The mask bit of the current mode: float, or the integer base.
uint8_t modeMask(const CalculatorState& s);
// The mask of key in the table, 0 for a key that is not in it.
uint8_t validModes(shell::KeyWord key);
bool isValidKey(const CalculatorState& s, shell::KeyWord key);

}  // namespace programmer
