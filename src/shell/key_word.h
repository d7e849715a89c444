#pragma once
// KeyWord: a 16-bit key value, scan code in the high byte and character in the low byte
// (letters in lower case). Keypad keys with a character keep only the character; keys
// without a character are 8000h OR the scan code. The upper (f) prefix ORs 4000h, the lower
// (g) prefix ORs 8000h.
#include <cstdint>

namespace shell {

using KeyWord = uint16_t;

inline constexpr KeyWord kOffKey = 0x2C7A;  // the Z key
inline constexpr KeyWord kExportRequest = 0x5678;
inline constexpr KeyWord kUpperPrefixBit = 0x4000;
inline constexpr KeyWord kLowerPrefixBit = 0x8000;

// How the decimal calculators' program entry treats a key: whether it reads further keys as
// its operand. The programmer's calculator leaves it unset.
enum class OperandType : uint8_t {
  unset = 0,
  takesOperand = 1,  // the key reads further keys (STO, RCL, LBL, FIX, ...)
  middleKey = 2,     // may stand between a takesOperand key and its last key ("+", ".", ...)
  plain = 3,         // any other function
};

// One function of a calculator: where its label stands on the Face and the name the tape
// and program files use. A table ends with a record whose key is 0.
struct KeyRecord {
  KeyWord key;
  uint8_t labelRow;   // 1..12 (1, 4, 7, 10 upper labels; 2, 5, 8, 11 main; 3, 6, 9, 12 lower)
  uint8_t boxColumn;  // 1..10
  const char* name;   // CP437 text
  OperandType operandType = OperandType::unset;
};

}  // namespace shell
