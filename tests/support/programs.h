#pragma once
// The real programs: each program's profile, key table and Face labels, as its calculator
// defines them. This is the one test header that names the calculators, and only the tests
// that link them (tests/programs) include it; the shared layers' tests use the test
// program instead. Tables meant for every program loop over kPrograms; adding a program is one
// line in kPrograms (and its calculator in programs_tests' link).
//
// Invariants:
// - Every entry refers to the calculator's own constants, never to a copy of them.
#include "financial/key_records.h"
#include "financial/profile.h"
#include "programmer/key_records.h"
#include "programmer/profile.h"
#include "scientific/key_table.h"
#include "scientific/profile.h"
#include "support/program_under_test.h"

namespace rig {

inline constexpr ProgramUnderTest kTavp{"tavp", programmer::kTavpProfile, programmer::kKeyRecords,
                                        programmer::kFaceLabels};

inline const ProgramUnderTest kTavs{"tavs", scientific::kTavsProfile, scientific::kKeyTable.data(),
                                    scientific::kFaceLabels.data()};

inline const ProgramUnderTest kTavf{"tavf", financial::kTavfProfile, financial::kKeyRecords,
                                    financial::kFaceLabels};

inline const ProgramUnderTest* const kPrograms[] = {&kTavp, &kTavf, &kTavs};

}  // namespace rig
