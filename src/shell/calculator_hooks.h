#pragma once
// The calls the shared shell makes back into the calculator that runs on it: its key
// normalisation, its annunciators, its cursor-parking place, its key records and its
// named-key store. Plain function pointers with one context pointer, set once per program.
#include <cstdint>

#include "shell/key_word.h"

namespace shell {

struct Shell;

// What the tape prints for the number being typed: the entry text (digits as typed), and in
// the programmer's calculator its two sign flags and float mode.
struct TapeEntry {
  const char* entryText = "";
  bool entryNegative = false;    // the typed number carries a minus sign
  bool displayNegative = false;  // the number shown is negative (integer modes)
  bool floatMode = false;
};

// Program memory as the program files see it: steps 0..steps of wordsPerStep words each,
// step 0 first (never written to a file); a word of 0 is empty.
struct ProgramMemoryView {
  uint16_t* words = nullptr;
  int steps = 0;                        // N, the last step
  int wordsPerStep = 0;                 // W, at most 3
  const uint16_t* emptyStep = nullptr;  // the W words of a step after clearing
};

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

  // Tape and program files.
  // The key that ended the last entry (an error's tape record names it).
  KeyWord (*lastKey)(void* context) = nullptr;
  TapeEntry (*tapeEntry)(void* context) = nullptr;
  ProgramMemoryView (*programMemory)(void* context) = nullptr;
  // The KeyWord of the key record of a stored or typed key: the form normalizeKey rewrites a
  // key into (stored digit characters become the face's digit keys).
  KeyWord (*canonicalKey)(void* context, KeyWord key) = nullptr;
  // Stores the key record named name into word j of step i; an unknown name stores nothing.
  void (*storeNamedKey)(void* context, Shell& shell, const char* name, int step,
                        int word) = nullptr;
  // After the program memory was cleared: program pointer and partial-step state to 0.
  void (*resetProgramPointer)(void* context) = nullptr;
};

}  // namespace shell
