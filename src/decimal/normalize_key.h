#pragma once
// The decimal calculators' key normalisation: the numeric keypad, the plain character keys
// and the PC Enter key as aliases of Face keys (per calculator, from its Rules), and every
// digit key delivered as its digit character.
//
// Invariants:
// - faceKey is the canonical KeyWord (the key record the key presses); result is what number
//   entry and program steps work with.
// - The digit characters 30h..39h and the face digit keys give result = the digit character
//   and faceKey = the face digit key; every other key gives result == faceKey.
// - Normalising a result again gives the same result (steps store results).
#include "decimal/rules.h"
#include "shell/shell.h"

namespace decimal {

struct NormalizedKey {
  shell::KeyWord faceKey;
  shell::KeyWord result;
};

NormalizedKey normalizeKey(const Rules& rules, shell::KeyWord key);

// The canonical KeyWord of a key as a step or number entry holds it.
inline shell::KeyWord canonicalKey(const Rules& rules, shell::KeyWord key) {
  return normalizeKey(rules, key).faceKey;
}

// The calculator's shell::CalculatorHooks::normalizeKey: shell.keys.lastKey becomes the
// canonical key, the result is returned.
shell::KeyWord normalizeShellKey(const Rules& rules, shell::Shell& shell, shell::KeyWord key);

constexpr bool isDigitValue(shell::KeyWord key) {
  return key >= '0' && key <= '9';
}

}  // namespace decimal
