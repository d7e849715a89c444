#pragma once
// The programmer's calculator's key vocabulary as the shell sees it: one key record per
// function (its KeyWord, its place on the Face and the name the tape and program files use)
// and the labels drawn on its Face.
//
// Invariants:
// - kKeyRecords holds kKeyRecordCount records ordered by label row, then box column, ended
//   by a record whose key is 0. Upper functions are the plain KeyWord OR 4000h, lower ones
//   OR 8000h; digit keys are recorded by their face keys (0837h for 7).
// - Names and labels are CP437 text: 1Dh is the arrow of x<->y, 19h/18h the arrows of R down
//   and R up, FBh the root sign, F6h the division sign, F3h "less or equal", AEh/AFh the
//   guillemets. Names contain no blanks; OFF, the prefix keys and the Show keys have empty names.
// - Every record has a Face label at its label row and box column, and every label a record.
#include "shell/face.h"
#include "shell/key_word.h"

namespace programmer {

inline constexpr int kKeyRecordCount = 107;

extern const shell::KeyRecord kKeyRecords[kKeyRecordCount + 1];
extern const shell::FaceLabel kFaceLabels[kKeyRecordCount + 1];

}  // namespace programmer
