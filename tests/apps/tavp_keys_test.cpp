// The built tavp on a pseudo-terminal, keys typed as a user types them: the main keyboard's
// "*", and Esc over a window in program-entry mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/forked_terminal.h"

namespace apps::testing {
namespace {

const std::string kTavp = TAVRO_BINARY_DIR "/src/apps/tavp";
constexpr int kDisplayRow = 6;

// The display window of row 6 (between the shade characters), runs of blanks collapsed.
std::string displayText(const host::testing::ForkedTerminal& t) {
  const std::string row = t.pane.rowText(kDisplayRow);
  const std::string shade = "\xE2\x96\x92";
  const size_t first = row.find(shade);
  const size_t last = row.find(shade, first + shade.size());
  if (first == std::string::npos || last == std::string::npos) return row;
  std::string text;
  for (char c : row.substr(first + shade.size(), last - first - shade.size())) {
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Tavp : host::testing::ForkedTerminal {
  Tavp()
      : ForkedTerminal(25, 80, [] {
          ::setenv("LC_ALL", "C.UTF-8", 1);
          return program({kTavp, "/NOPOP", "/TAPEFILE=/dev/null"})();
        }) {}
  bool shows(const std::string& display) {
    return waitUntil([&] { return displayText(*this) == display; });
  }
};

TEST(TavpKeys, TheMainKeyboardsStarMultipliesAsTheKeypadsDoes) {
  Tavp t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("F1 for Help")) << t.received;
  t.type("7\r8*");  // 7 ENTER 8 ×: 38h
  EXPECT_TRUE(t.shows("38 Hex")) << displayText(t);
  t.type("k*");  // the K key is the digit 2
  EXPECT_TRUE(t.shows("70 Hex")) << displayText(t);
  t.type("\x1b");
  EXPECT_EQ(t.finish(), 0);
}

// In program-entry mode Esc closes the window shown and records nothing; with no window it
// is a program step.
TEST(TavpKeys, EscInProgramEntryModeClosesTheWindowFirst) {
  Tavp t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("F1 for Help")) << t.received;
  t.type("ca");  // P/R
  ASSERT_TRUE(t.shows("000- 0 PRGM")) << displayText(t);
  t.type("\x1bOP");  // F1: the help window
  ASSERT_TRUE(t.waitForText("Press Esc to Exit")) << t.received;
  t.type("\x1b");
  ASSERT_TRUE(t.waitUntil([&] { return !t.screenContains("Press Esc to Exit"); }));
  EXPECT_EQ(displayText(t), "000- 0 PRGM") << "the Esc that closed the window is no step";
  t.type("\x1b");
  EXPECT_TRUE(t.waitUntil([&] { return displayText(t).starts_with("001-"); })) << displayText(t);
  t.type("ca\x1b");  // P/R, then OFF
  EXPECT_EQ(t.finish(), 0);
}

}  // namespace
}  // namespace apps::testing
