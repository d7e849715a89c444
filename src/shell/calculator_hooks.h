#pragma once
// The calls the shared shell makes back into the calculator that runs on it: its key
// normalisation, its annunciators, its cursor-parking place, its key records and its
// named-key store. Plain function pointers with one context pointer, set once per program.
#include "shell/key_word.h"

namespace shell {

struct Shell;

struct CalculatorHooks {
  void* context = nullptr;
  // Normalises a key nextKey accepted; may rewrite shell.keys.lastKey.
  KeyWord (*normalizeKey)(void* context, Shell& shell, KeyWord key) = nullptr;
  // Redraws the mode indicators right of the number (after blankDisplay).
  void (*showAnnunciators)(void* context, Shell& shell) = nullptr;
  // Puts the cursor at its resting place on the display line.
  void (*parkCursor)(void* context, Shell& shell) = nullptr;
  // The calculator's key records, ended by a record with key 0.
  const KeyRecord* keyTable = nullptr;
  // A library function failed: the calculator clears its stack and sets its error code 1.
  void (*onMathError)(void* context, Shell& shell) = nullptr;
  // Whether the key that ended the last entry followed typed digits (for the tape).
  bool (*digitsEntered)(void* context) = nullptr;
};

}  // namespace shell
