#pragma once
// Program memory of the programmer's calculator: 203 steps of a key word and an argument
// word, the step display of program-entry mode with its key codes, and the program-entry loop
// that records typed keys as steps.
//
// Invariants:
// - A key word holds a key as the key reader returns it (digit keys as 0030h-0039h, the
//   hexadecimal digits A-F as 0231h-0736h); an argument word holds 0 or the label or register
//   key typed after GSB, GTO, LBL, STO or RCL (labels: the digit forms; registers: the digit
//   forms, (i) 5E61h or (I) 5F73h).
// - Writing at pointer 0 first moves the pointer to step 1; a write replaces the step there.
// - skip never takes the pointer beyond step 202.
// - Key codes follow from the key records: key row k = 1 + (label row - 1) / 3, prefix 42 for
//   an upper and 43 for a lower label, code 10k + box column (column 10 gives 10k), the digit
//   keys show their digit and the codes 11-16 the letters A-F; a key without a record is "0".
#include "programmer/calculator.h"
#include "shell/key_word.h"

namespace programmer {

inline constexpr shell::KeyWord kClearedStepKey = 0x9071;  // RTN

// The key code of a step or argument key as program-entry mode shows it.
struct KeyCode {
  char prefix[3];  // "42", "43" or ""
  char code[3];
};

KeyCode keyCode(shell::KeyWord key);

// A label key: a digit 0-9 or A-F in its stored form.
bool isLabelKey(shell::KeyWord key);

// Every step RTN with argument 0, pointer 0.
void clearProgram(ProgramState& p);
// Pointer + 1 while below step 202.
void skip(ProgramState& p);
// Searches steps 0-202 for LBL with this argument; on success the pointer is set to it.
bool findLabel(ProgramState& p, shell::KeyWord label);
// Writes key and argument at the pointer (moving it from 0 to 1 first).
void writeStep(ProgramState& p, shell::KeyWord key, shell::KeyWord argument);

// The step at the pointer: number and "-" at columns 12-15, then the prefix, key and argument
// codes ending at column 23.
void showStep(Calculator& c);

// Records typed keys as steps until P/R; returns the key read after P/R.
shell::KeyWord runProgramEntry(Calculator& c);

// Program files: stores the key of the record named name into word `word` (0 key, 1
// argument) of step `step`, in the form the key reader returns; an unknown name stores
// nothing.
void storeNamedKey(Calculator& c, const char* name, int step, int word);

}  // namespace programmer
