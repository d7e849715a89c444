// A save from the resident calculator with a relative name lands in the directory the hosted
// shell has gone to, not in the one tavp was started in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/pty_session.h"

namespace host {
namespace {

using test::PtySession;

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";

TEST(ForegroundSave, ARelativeNameIsSavedWhereTheShellHasGone) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tavro-foreground-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub");
  const std::string script = "cd '" + (dir / "sub").string() + "' && echo ready && read x";
  PtySession session({30, 100});
  ASSERT_EQ(session.start({kTavp, "--", "/bin/sh", "-c", script}, {"TERM=xterm-256color"}),
            PtyError::none);
  ASSERT_TRUE(session.waitForText("ready"));
  session.process.writeInput("\x1bP");  // Alt+Shift+P
  ASSERT_TRUE(session.waitForText("F1 for Help"));
  session.process.writeInput("\x1b[18~");  // F7
  ASSERT_TRUE(session.waitForText("Enter File Name"));
  session.process.writeInput("REL.PRG\r");
  ASSERT_TRUE(session.waitForText("Enter Program Comments"));
  session.process.writeInput("\x1b");
  const std::filesystem::path saved = dir / "sub" / "REL.PRG";
  EXPECT_TRUE(session.waitUntil([&] { return std::filesystem::exists(saved); }));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "REL.PRG"));
  ASSERT_TRUE(session.waitUntil([&] { return !session.screenContains("Enter Program"); }));
  session.process.writeInput("\x1b");  // the calculator goes
  ASSERT_TRUE(session.waitUntil([&] { return !session.screenContains("F1 for Help"); }));
  session.process.writeInput("\r");
  EXPECT_EQ(session.finish(), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace host
