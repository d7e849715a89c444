#pragma once
// The programs whose shared layers the tests drive: each program's profile, key table and Face
// labels, as its calculator defines them. This is the one test header that names the
// calculators; the rigs take a ProgramUnderTest, and tables meant for every program loop over
// kPrograms. Adding a program is one line in kPrograms (and its calculator in the test's link).
//
// Invariants:
// - Every entry refers to the calculator's own constants, never to a copy of them.
#include "financial/key_records.h"
#include "financial/profile.h"
#include "programmer/key_records.h"
#include "programmer/profile.h"
#include "scientific/key_table.h"
#include "scientific/profile.h"
#include "shell/face.h"
#include "shell/key_word.h"
#include "shell/profile.h"

namespace rig {

struct ProgramUnderTest {
  const char* id;
  const shell::Profile& profile;
  const shell::KeyRecord* keys;    // ended by a record with KeyWord 0
  const shell::FaceLabel* labels;  // ended by a label without text
};

inline constexpr ProgramUnderTest kTavp{"tavp", programmer::kTavpProfile, programmer::kKeyRecords,
                                        programmer::kFaceLabels};

inline const ProgramUnderTest kTavs{"tavs", scientific::kTavsProfile, scientific::kKeyTable.data(),
                                    scientific::kFaceLabels.data()};

inline const ProgramUnderTest kTavf{"tavf", financial::kTavfProfile, financial::kKeyRecords,
                                    financial::kFaceLabels};

inline const ProgramUnderTest* const kPrograms[] = {&kTavp, &kTavf, &kTavs};

}  // namespace rig
