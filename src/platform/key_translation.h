#pragma once
// How the keyboard BIOS turns make codes of a US PC keyboard into keystroke words (scan code
// in the high byte, character in the low byte), as data: one row per scan code with the word
// for each shift state, and which lock key decides between the plain and shifted column.
//
// Invariants:
// - A word of 0 means the combination gives no keystroke.
// - Letter rows swap their plain and shifted columns under Caps Lock; keypad rows hold the
//   cursor key in the plain column and the digit in the shifted one, and take the digit when
//   exactly one of Num Lock and Shift is on. Alt is looked at first, then Ctrl, then Shift.
// - Shift, Ctrl, Alt and the lock keys have the group `modifier` and no words; the keyboard
//   handler keeps the flags for them.
#include <array>
#include <cstdint>

namespace platform {

enum class KeyGroup { none, plain, letter, keypad, modifier };

struct KeyTranslation {
  uint16_t plain;
  uint16_t shifted;
  uint16_t ctrl;
  uint16_t alt;
  KeyGroup group;
};

inline constexpr uint8_t kLastTranslatedScan = 0x53;

// Row for a make code (0 for codes beyond the table).
const KeyTranslation& keyTranslation(uint8_t scan);

}  // namespace platform
