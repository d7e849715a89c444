// The options of continuous memory and tmux as the option table reads them, and the kept state
// in the once and the resident mode of the built tavp: the stack of one run is there in the
// next, and the resident copy saves it after every pop-up.
#include "host/keep_options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/pty_session.h"
#include "shell/state_file.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";

// The rows in the order of trial the programs give them.
constexpr resident::Option kRows[] = {resident::kKeepOption, resident::kTmuxBindOption,
                                      resident::kTmuxOption};

TEST(KeepOptions, TableRowsReadBothForms) {
  const struct {
    const char* id;
    std::vector<std::string> args;
    bool keep;
    std::string keepFile;
    bool tmux;
    std::string pane;
    bool bind;
  } cases[] = {
      {"keep alone", {"--keep"}, true, "", false, "", false},
      {"keep a file", {"--keep=/my dir/Calc.state"}, true, "/my dir/Calc.state", false, "", false},
      {"slash keep", {"/keep=Calc.STATE"}, true, "Calc.STATE", false, "", false},
      {"tmux alone", {"--tmux"}, false, "", true, "", false},
      {"tmux a pane", {"/TMUX=%12"}, false, "", true, "%12", false},
      {"bind is not tmux", {"/TMUX-BIND"}, false, "", false, "", true},
      {"dash bind", {"--tmux-bind", "--keep"}, true, "", false, "", true},
  };
  for (const auto& c : cases) {
    const resident::ParsedOptions parsed = resident::parseOptions(kRows, c.args);
    ASSERT_EQ(parsed.error, "") << c.id;
    const resident::Settings& s = parsed.settings;
    EXPECT_EQ(s.keep, c.keep) << c.id;
    EXPECT_EQ(s.keepFile, c.keepFile) << c.id;
    EXPECT_EQ(s.tmux, c.tmux) << c.id;
    EXPECT_EQ(s.tmuxPane, c.pane) << c.id;
    EXPECT_EQ(s.tmuxBind, c.bind) << c.id;
  }
  EXPECT_NE(resident::parseOptions(kRows, std::vector<std::string>{"--tmux-bind=x"}).error, "");
}

// X and Y as the kept file holds them.
std::vector<uint64_t> keptStack(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string kept = text.str();
  shell::StateReader reader;
  uint64_t stack[7] = {};
  if (shell::openState(reader, kept, "tavp") != shell::StateError::none) return {};
  if (!shell::getWords(reader, "tavp.stack", stack)) return {};
  return {stack[0], stack[1]};
}

// The display as the Face shows a word in hexadecimal.
std::string hexShown(uint64_t value) {
  char digits[20];
  *std::to_chars(digits, digits + sizeof digits - 1, value, 16).ptr = '\0';
  std::string shown = digits;
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return shown + "      Hex";
}

// Each program that is built keeps its stack from one once-mode run to the next: 7 ENTER 8 *
// in the first, the product on the display of the second.
TEST(KeptState, OnceModeKeepsTheStackFromOneRunToTheNext) {
  char twoDecimals[16];
  std::snprintf(twoDecimals, sizeof twoDecimals, "%.2f", 7.0 * 8);
  const struct {
    const char* program;
    std::string shown;
  } cases[] = {
      {"tavp", hexShown(7 * 8)},
      {"tavf", twoDecimals},
  };
  for (const auto& c : cases) {
    if (!fs::exists(std::string(TAVRO_SOURCE_DIR) + "/src/apps/" + c.program + ".cpp")) continue;
    const std::string program = std::string(TAVRO_BINARY_DIR) + "/src/apps/" + c.program;
    support::TempDir dir("tavro-keep-test");
    const std::string file = dir.file("kept.state");

    test::PtySession first({25, 80});
    ASSERT_EQ(first.start({program, "/NOPOP", "--keep=" + file}), PtyError::none) << c.program;
    ASSERT_TRUE(first.waitForText("F1 for Help")) << c.program;
    first.process.writeInput("7h8p");  // 7 ENTER 8 *
    ASSERT_TRUE(first.waitForText(c.shown)) << c.program;
    first.process.writeInput("\x1b");
    EXPECT_EQ(first.finish(), 0) << c.program;
    EXPECT_TRUE(fs::exists(file)) << c.program;

    test::PtySession second({25, 80});
    ASSERT_EQ(second.start({program, "/NOPOP", "--keep=" + file}), PtyError::none) << c.program;
    ASSERT_TRUE(second.waitForText("F1 for Help")) << c.program;
    EXPECT_TRUE(second.waitForText(c.shown)) << c.program;
    second.process.writeInput("\x1b");
    EXPECT_EQ(second.finish(), 0) << c.program;
  }
}

TEST(KeptState, ResidentCopySavesAfterEveryPopUp) {
  support::TempDir dir("tavro-keep-test");
  const std::string file = dir.file("kept.state");
  test::PtySession session({30, 100});
  ASSERT_EQ(
      session.start({kTavp, "--keep=" + file, "--", "/bin/sh", "-c", "echo ready; exec sleep 600"},
                    {"TERM=xterm-256color"}),
      PtyError::none);
  ASSERT_TRUE(session.waitForText("ready"));

  const struct {
    const char* keys;
    std::vector<uint64_t> stack;
  } popups[] = {
      {"7h", {7, 7}},      // 7 ENTER
      {"9+", {7 + 9, 0}},  // 9 takes X's place (ENTER disabled the lift), then +
  };
  for (const auto& popup : popups) {
    session.process.writeInput("\x1bP");
    ASSERT_TRUE(session.waitForText("F1 for Help"));
    session.process.writeInput(popup.keys);
    ASSERT_TRUE(session.waitForText(hexShown(popup.stack[0])));
    session.process.writeInput("\x1b");
    ASSERT_TRUE(session.waitUntil([&] { return keptStack(file) == popup.stack; })) << popup.keys;
  }
  ::kill(session.process.pid(), SIGTERM);
  session.finish();
}

}  // namespace
}  // namespace host
