#pragma once
// The key reader as the programmer's calculator's entry and its argument-reading keys (WNDO)
// see it: a small table of functions over one context, so that the key loop can point it at
// its own reader (which serves the key queue, program steps and nextKey) and tests at a
// scripted source.
//
// Invariants:
// - readKey serves keys put back with queueKey before any other key.
// - Digit keys arrive as the characters 0030h-0039h and the hexadecimal digits A-F as the
//   KeyWords 0231h-0736h of the top-row keys 1 to 6 (the calculator's key normalisation).
#include "shell/key_word.h"

namespace programmer {

inline constexpr shell::KeyWord kChsKey = 0x332C;        // the , key
inline constexpr shell::KeyWord kBspKey = 0x2267;        // the G key
inline constexpr shell::KeyWord kBackspaceKey = 0x0E08;  // the PC Backspace key
inline constexpr shell::KeyWord kSstKey = 0x1F73;        // the S key

struct KeySource {
  void* context = nullptr;
  shell::KeyWord (*readKey)(void* context) = nullptr;
  void (*queueKey)(void* context, shell::KeyWord key) = nullptr;
  // Whether the key is a key of the calculator in its current mode.
  bool (*isValidKey)(void* context, shell::KeyWord key) = nullptr;
  // SST read during an entry: execute one program step; the entry goes on. Unset: SST ends
  // the entry like any other key.
  void (*singleStep)(void* context) = nullptr;
};

// The digit a key stands for: '0'-'9', 'A'-'F', or 0 for a key that is no digit.
constexpr char digitOfKey(shell::KeyWord key) {
  if (key >= '0' && key <= '9') return static_cast<char>(key);
  const int scan = key >> 8, character = key & 0xFF;
  // The top-row keys 1 to 6: scan codes 02h-07h with the characters "1"-"6".
  if (scan >= 0x02 && scan <= 0x07 && character == '0' + scan - 1) {
    return static_cast<char>('A' + scan - 2);
  }
  return 0;
}

}  // namespace programmer
