#pragma once
// The key code a decimal calculator's program listing shows for a key: a number that names
// the key by its place on the Face, with a prefix code for the upper and lower functions.
//
// Invariants:
// - code = 10 x key row (1..4) + box column (1..9); the tenth column is 10 x key row (10, 20,
//   30, 40); the digit places (columns 7 to 9 of rows 1 to 3, column 7 of row 4) are named by
//   their digit, whichever function of the box the record is.
// - prefix is 42 for an upper function, 43 for a lower one, 0 for a main function and for
//   the tenth column of key row 4 (code 40), which is named without a prefix.
#include "shell/key_word.h"

namespace shell {

inline constexpr int kUpperPrefixCode = 42;
inline constexpr int kLowerPrefixCode = 43;

struct StepKeyCode {
  int prefix;  // 0, 42 or 43
  int code;
};

StepKeyCode stepKeyCode(const KeyRecord& record);

}  // namespace shell
