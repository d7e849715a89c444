#pragma once
// The financial calculator's key vocabulary as the shell sees it: one key record per
// function (its canonical KeyWord, operand type, place on the Face and step label) and the
// labels drawn on its Face.
//
// Invariants:
// - kKeyRecords holds kKeyRecordCount records: key row 1 upper, main, lower functions, then
//   rows 2 and 3 likewise, then row 4 main and lower, ended by a record whose key is 0.
//   Upper functions are the plain KeyWord OR 4000h, lower ones OR 8000h; the divide key is
//   B52Fh in the main group of row 4.
// - Operand type 1 for STO and RCL, 2 for "+", "*", "-", "÷" and ".", 3 for all others.
// - Names and labels are CP437 text: 7Fh is drawn as a delta, FBh is the root sign, 19h the
//   down arrow, 1Dh the two-way arrow, F3h "less or equal", F6h the division sign, E4h sigma,
//   AEh/AFh the guillemets. Step labels contain no blanks; OFF and the prefix keys have
//   empty ones.
// - Every record has a Face label at its label row and box column, and every label a record.
#include "shell/face.h"
#include "shell/key_word.h"

namespace financial {

inline constexpr int kKeyRecordCount = 84;

extern const shell::KeyRecord kKeyRecords[kKeyRecordCount + 1];
extern const shell::FaceLabel kFaceLabels[kKeyRecordCount + 1];

}  // namespace financial
