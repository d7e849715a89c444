#pragma once
// The programmer's calculator's key normalisation: the numeric keypad and the Enter key as
// aliases of Face keys, and every digit key delivered as its digit character.
//
// Invariants:
// - faceKey is the KeyWord of the key record the key presses (what the Face highlights and
//   the tape names); result is what the key reader passes on.
// - For the digit keys (the characters 0030h-0039h and the face digit keys) result is the
//   digit character and faceKey the face digit key; for every other key result == faceKey.
// - Normalising a normalised result gives it back unchanged (program steps store results).
#include "shell/key_word.h"

namespace programmer {

struct NormalizedKey {
  shell::KeyWord faceKey;
  shell::KeyWord result;
};

NormalizedKey normalizeKey(shell::KeyWord key);

// The KeyWord of the key record for a key as a step or the key reader holds it: digit
// characters become their face digit keys, other keys stay as they are.
inline shell::KeyWord canonicalKey(shell::KeyWord key) {
  return normalizeKey(key).faceKey;
}

}  // namespace programmer
