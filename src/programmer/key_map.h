#pragma once
// The key map of the programmer's calculator: one row per function key with what the key
// loop does around the function (LstX, the stack-lift flag, the display window, the tape,
// whether a typed number is kept in X).
//
// Invariants:
// - At most one row per KeyWord. Digit keys, ".", EEx and SST have no row: the entry takes
//   them. OFF and the export request have no row: the key loop ends the session for them.
// - Every other key of the valid-key table has a row; a key without a row is dispatched as a
//   key without a function: nothing happens, a typed number stays in X.
#include <cstdint>

#include "programmer/calculator.h"
#include "shell/key_word.h"

namespace programmer {

enum class SavesLastX : uint8_t { no, yes, integerOnly };
enum class LiftAfter : uint8_t { set, clear, keep };
enum class TapeRecord : uint8_t {
  loop,  // the key loop records the key with the result
  own,   // the function records its key and argument itself
  none,  // not recorded
};

using KeyFunction = int (*)(Calculator& c, int arg);

struct KeyAction {
  shell::KeyWord key;
  KeyFunction run;
  int arg;  // the family member (base, complement mode, test, count direction)
  SavesLastX lastX;
  LiftAfter lift;
  bool keepsWindow;
  TapeRecord tape;
  bool setsX;  // false: the function leaves X alone; the loop puts a typed number there first
};

// The row of key, nullptr when it has none.
const KeyAction* findKeyAction(shell::KeyWord key);

}  // namespace programmer
