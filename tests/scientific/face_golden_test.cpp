// Golden screens of the scientific calculator, looked at while it waits for a key: the Face
// with a result, the SCI display with the grads annunciator, a step line in program-entry
// mode and the help window.
#include <gtest/gtest.h>

#include <string>

#include "session_rig.h"
#include "support/golden.h"

namespace scientific::testing {
namespace {

// Runs a session over `keys`, dumps the screen when they are used up, then types `after` and
// leaves.
std::string screenAfter(const std::string& keys, const std::string& after, bool attributes) {
  SessionRig rig;
  std::string text;
  rig.type(keys);
  rig.look([&] {
    text = golden::dump(golden::screenOf(rig.pc), {"program: tavs", "keys: " + keys}, attributes);
  });
  rig.type(after);
  rig.run();
  return text;
}

TEST(FaceGolden, Screens) {
  const struct {
    const char* name;
    const char* keys;
    const char* after;
    bool attributes;
  } cases[] = {
      {"face", "2 ENTER 3 +", "", true},
      {"sci-grads", "Grd 12345.678 Sci 4", "", false},
      {"program-entry", "P/R Lbl A Sto + 5", "P/R", false},
      {"help", "<F1>", "", true},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(golden::matchesGolden("tavs", c.name, screenAfter(c.keys, c.after, c.attributes)))
        << c.name;
}

}  // namespace
}  // namespace scientific::testing
