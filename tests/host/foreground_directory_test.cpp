// The foreground application's directory, read through the terminal it runs on.
#include "host/foreground_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/pty_session.h"

namespace host {
namespace {

using test::PtySession;

TEST(ForegroundDirectory, FollowsTheApplicationOnItsTerminal) {
  // The paths are compared as strings, so symbolic links in the temporary directory's path are
  // resolved first.
  const std::filesystem::path dir =
      std::filesystem::canonical(std::filesystem::temp_directory_path());
  PtySession session;
  ASSERT_EQ(session.startShell("cd '" + dir.string() + "' && echo ready && read x"),
            PtyError::none);
  // The text appears only after cd has succeeded, and read then keeps the shell on the terminal
  // while its directory is looked up.
  ASSERT_TRUE(session.waitForText("ready"));
  EXPECT_EQ(foregroundDirectory(session.process.masterFd()), dir.string());
  ASSERT_EQ(session.process.writeInput("\r"), PtyError::none);
  EXPECT_EQ(session.finish(), 0);
  EXPECT_EQ(foregroundDirectory(-1), "") << "no terminal: cannot be told";
}

}  // namespace
}  // namespace host
