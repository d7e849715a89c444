// One pop-up session in a real pseudo-terminal: a forked child runs the interactive runner
// over the shell's Face with a small key loop of its own (each key's KeyWord shown on the
// display line, B beeps, OFF ends), and the test plays the user's terminal.
#include "host/interactive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <string>

#include "host/forked_terminal.h"
#include "shell/beep.h"
#include "shell/key_input.h"
#include "shell/popup_frame.h"
#include "shell/screen.h"
#include "support/shell_rig.h"

namespace host {
namespace {

using testing::ForkedTerminal;

constexpr const char* kEnterAlternateScreen = "\x1b[?1049h";
constexpr const char* kLeaveAlternateScreen = "\x1b[?1049l";
// The low byte is the character, 62h for a lowercase b, so typing "b" in the test yields this
// word.
constexpr shell::KeyWord kBKey = 0x3062;

// Always four digits: OR-ing in 10000h makes to_chars write five, and the copy skips the first.
// 0x0332 becomes "10332", then "0332h"; without the extra bit the leading zero would be lost.
std::string hexWord(shell::KeyWord key) {
  char text[8] = {};
  std::to_chars(text, text + sizeof text, key | 0x10000, 16);
  std::string hex(text + 1, 4);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex + "h";
}

// The frame and a key loop that shows what it read.
void standInSession(shell::Shell& shell) {
  // A refused frame ends the session at once, with no exitPopupFrame, which pairs only with a
  // successful enter.
  if (!shell::enterPopupFrame(shell)) return;
  for (;;) {
    const shell::KeyWord key = shell::nextKey(shell);
    // Tested before the display step, so the key that ends the session is never shown.
    if (key == shell::kOffKey) break;
    if (key == kBKey) shell::beep(shell);
    // The text is nine characters for each key, so a new one fully covers the last. The test
    // prints row 6 when a wait fails.
    shell::putText(shell, ("key " + hexWord(key)).c_str(), 6, 12, 0);
  }
  shell::exitPopupFrame(shell);
}

// Runs in the forked child. Its return value is what the tests get from finish(): 0 after a normal
// session, 1 after a refusal.
int runStandIn() {
  rig::ShellRig rig;
  InteractiveOptions options;
  options.queryTimeoutMs = 2000;
  InteractiveCalls calls;
  // Written straight to descriptor 1, with no stdio buffer to delay it, so its place in the
  // received bytes shows when the step ran.
  calls.beforeScreen = [] { (void)!::write(1, "before the screen\r\n", 19); };
  calls.session = [&] { standInSession(rig.shell); };
  return runInteractive(rig.pc, options, calls);
}

TEST(Interactive, SessionShowsTheFaceTakesKeysAndRestoresTheTerminal) {
  ForkedTerminal terminal(25, 80, runStandIn);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("F1 for Help"));
  EXPECT_TRUE(terminal.screenContains("TAVRO"));

  const struct {
    const char* id;
    const char* typed;
    const char* shown;
  } keys[] = {
      {"keys-1", "2", "key 0332h"},
      {"keys-2", "\r", "key 1C0Dh"},
      {"keys-3", "\x1bOk", "key 002Bh"},  // keypad + in application mode
      {"keys-4", "\x1b[A", "key 8048h"},  // Up, a key without a character
  };
  // Each key's text is awaited before the next key is typed, so every answer is seen on the screen
  // before another replaces it.
  for (const auto& k : keys) {
    terminal.type(k.typed);
    EXPECT_TRUE(terminal.waitForText(k.shown)) << k.id << ": " << terminal.pane.rowText(6);
  }

  // Only bytes after this point count, so an earlier bell cannot satisfy the wait.
  const size_t mark = terminal.received.size();
  terminal.type("b");
  EXPECT_TRUE(terminal.waitUntil([&] {
    return terminal.received.find('\a', mark) != std::string::npos;
  })) << "the speaker's beep reaches the terminal as its bell";

  terminal.type("\x1b");  // a lone Esc: taken as Esc once the escape timeout has passed
  EXPECT_EQ(terminal.finish(), 0);
  const std::string& out = terminal.received;
  const size_t before = out.find("before the screen");
  const size_t entered = out.find(kEnterAlternateScreen);
  const size_t left = out.rfind(kLeaveAlternateScreen);
  // npos is the largest size_t, so a missing leave sequence would pass the EXPECT_LT checks below;
  // these assertions rule that out first.
  ASSERT_NE(before, std::string::npos);
  ASSERT_NE(entered, std::string::npos);
  ASSERT_NE(left, std::string::npos) << "the alternate screen is left";
  EXPECT_LT(before, entered) << "the start-up step runs while the banner is still visible";
  EXPECT_LT(entered, left);
  EXPECT_EQ(out.find("F1 for Help", left), std::string::npos) << "nothing drawn after leaving";
}

TEST(Interactive, AResizeRedrawsTheWholeFace) {
  ForkedTerminal terminal(25, 80, runStandIn);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitForText("F1 for Help"));
  // The first drawing already holds the hint, so the search starts behind it.
  const size_t mark = terminal.received.size();
  terminal.resize(30, 100);
  EXPECT_TRUE(terminal.waitUntil([&] {
    return terminal.received.find("F1 for Help", mark) != std::string::npos;
  })) << "a frame that only changed cells would not write the unchanged help hint";
  terminal.type("\x1b");
  EXPECT_EQ(terminal.finish(), 0);
}

// The message gives columns first, the reverse of the fields: 20 rows and 60 columns read "60 x
// 20".
struct RefusedCase {
  const char* id;
  int rows;
  int columns;
  const char* message;
};

TEST(Interactive, ATerminalSmallerThanTheFaceIsRefused) {
  // The last two cases sit just under the limit of 80 x 25, one a single row short and the other a
  // single column short.
  const RefusedCase cases[] = {
      {"small-1", 20, 60, "the terminal is 60 x 20 cells"},
      {"small-2", 24, 80, "the terminal is 80 x 24 cells"},
      {"small-3", 25, 79, "the terminal is 79 x 25 cells"},
  };
  for (const RefusedCase& c : cases) {
    ForkedTerminal terminal(c.rows, c.columns, runStandIn);
    ASSERT_TRUE(terminal.started()) << c.id;
    EXPECT_EQ(terminal.finish(), 1) << c.id;
    EXPECT_NE(terminal.received.find(c.message), std::string::npos) << c.id << terminal.received;
    EXPECT_NE(terminal.received.find("needs 80 x 25 or more"), std::string::npos) << c.id;
    EXPECT_NE(terminal.received.find('\a'), std::string::npos) << c.id << ": a beep";
    // The refusal comes before the start-up step and the screen switch, so neither leaves a trace
    // in the output.
    EXPECT_EQ(terminal.received.find(kEnterAlternateScreen), std::string::npos) << c.id;
    EXPECT_EQ(terminal.received.find("before the screen"), std::string::npos) << c.id;
  }
}

TEST(Interactive, InputThatIsNoTerminalIsRefused) {
  ForkedTerminal terminal(25, 80, [] {
    int pipeFds[2];
    // 99 differs from both 0 and 1, so a failed pipe is not mistaken for the expected refusal.
    if (::pipe(pipeFds) != 0) return 99;
    ::dup2(pipeFds[0], 0);
    return runStandIn();
  });
  ASSERT_TRUE(terminal.started());
  EXPECT_EQ(terminal.finish(), 1);
  EXPECT_NE(terminal.received.find("needs a terminal"), std::string::npos) << terminal.received;
}

}  // namespace
}  // namespace host
