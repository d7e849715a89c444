#pragma once
// One program as the shared-layer rigs see it: a profile, a key table and the Face labels.
// The rigs take one of these; they never name a calculator themselves.
//
// Invariants:
// - keys is ended by a record with KeyWord 0, labels by a label without text.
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

}  // namespace rig
