// Golden screens of the financial calculator: its Face as first shown, a solved payment with
// the key highlighted, the annunciators, a DATE result, a program step and the help window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session_rig.h"
#include "support/golden.h"

namespace financial::testing {
namespace {

struct GoldenCase {
  const char* name;
  const char* script;  // ends with "?", the look the screen is taken at
  bool attributes;
};

TEST(FaceGolden, Screens) {
  const GoldenCase cases[] = {
      {"face", "?", true},
      {"mortgage", "360 N .5 I 100000 PV 0 FV Pmt ?", true},
      {"annunciators", "Beg d.my Sto EEx P/R ?", false},
      {"date", "12.252003 ENTER 30 Date ?", false},
      {"program-step", "P/R Prgm Rcl 12\xF6 ?", false},
      {"help", "<F1> ?", true},
  };
  for (const GoldenCase& c : cases) {
    SessionRig rig;
    rig.session(c.script);
    ASSERT_EQ(rig.typist.screens.size(), 1u) << c.name;
    const std::string text = golden::dump(
        rig.typist.screens.front(),
        {"program: tavf", "keys: " + golden::cp437ToUtf8(reinterpret_cast<const uint8_t*>(c.script),
                                                         std::strlen(c.script))},
        c.attributes);
    EXPECT_TRUE(golden::matchesGolden("tavf", c.name, text)) << c.name;
  }
}

}  // namespace
}  // namespace financial::testing
