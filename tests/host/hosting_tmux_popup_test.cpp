// The calculator in a tmux pop-up, with a real tmux server on a private socket and a client
// on a pseudo-terminal playing the user's terminal: the binding the program prints opens the
// pop-up over the pane on the hotkey, F9 takes a number off the pane, F10 types the result
// into it, and the next pop-up starts with the stack the last one left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/pty_session.h"
#include "host/tmux_client.h"
#include "support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";

bool tmuxInstalled() {
  return runTmux({"-V"}).started;
}

// A tmux server of its own, on a socket no other test or user shares; killed at the end.
class TmuxServer {
 public:
  TmuxServer() {
    static int count = 0;
    name_ = "tavro-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
  }
  ~TmuxServer() { run({"kill-server"}); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  TmuxRun run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-L", name_, "-f", "/dev/null"});
    return runTmux(args);
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The client's screen, for a failure's message.
std::string screenOf(const test::PtySession& session) {
  std::string text;
  for (int row = 0; row < session.pane.grid().rows(); ++row)
    text += session.pane.rowText(row) + "\n";
  return text;
}

std::string outputOf(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class TmuxPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }

  // The pane: a program that shows a total and reads a line at its command line.
  void startPane(const TmuxServer& server) {
    const std::string script =
        "printf 'total -1234.5'; read line; printf '\\ngot:%s\\n' \"$line\"; exec sleep 600";
    const TmuxRun started =
        server.run({"new-session", "-d", "-s", "main", "-x", "100", "-y", "30", "-e",
                    "XDG_STATE_HOME=" + dir_.string(), "/bin/sh", "-c", script});
    ASSERT_EQ(started.status, 0) << started.err;
  }

  support::TempDir temp_{"tavro-tmux-test"};
  fs::path dir_ = temp_.path();
};

TEST_F(TmuxPopupTest, HotkeyImportCalculateExportAndKeptStack) {
  TmuxServer server;
  ASSERT_NO_FATAL_FAILURE(startPane(server));

  const std::string binding = outputOf(kTavp + " --tmux-bind");
  ASSERT_NE(binding.find("bind-key -n M-P display-popup"), std::string::npos) << binding;
  const fs::path conf = dir_ / "tavp.conf";
  std::ofstream(conf) << binding;
  const TmuxRun sourced = server.run({"source-file", conf});
  ASSERT_EQ(sourced.status, 0) << sourced.err;

  test::PtySession client({30, 100});
  ASSERT_EQ(
      client.start({"tmux", "-L", server.name(), "attach", "-t", "main"}, {"TERM=xterm-256color"}),
      PtyError::none);
  ASSERT_TRUE(client.waitForText("total -1234.5"));

  // Alt+Shift+P opens the pop-up; FLOAT 2 (the upper prefix X, then B, then 2 on K).
  client.process.writeInput("\x1bP");
  ASSERT_TRUE(client.waitForText("F1 for Help")) << "no Face in the pop-up";
  client.process.writeInput("xb");
  client.process.writeInput("k");
  ASSERT_TRUE(client.waitForText("0.00"));

  // F9 shows the pane with the import cursor on it, where the pane's cursor stands: just
  // right of the total. Enter takes the number.
  client.process.writeInput("\x1b[20~");
  ASSERT_TRUE(client.waitUntil([&] { return !client.screenContains("F1 for Help"); }));
  client.process.writeInput("\r");
  ASSERT_TRUE(client.waitForText("F1 for Help"));
  ASSERT_TRUE(client.waitForText("-1,234.5"));

  // ENTER 2 *, then F10: the result is typed at the pane's command line.
  client.process.writeInput("h");
  client.process.writeInput("k");
  client.process.writeInput("p");
  ASSERT_TRUE(client.waitForText("-2,469.00"));
  client.process.writeInput("\x1b[21~");
  ASSERT_TRUE(client.waitUntil([&] {
    return server.run({"capture-pane", "-p", "-t", "main"}).out.starts_with("total -1234.5-");
  })) << "nothing typed at the command line";
  ASSERT_EQ(server.run({"send-keys", "-t", "main", "Enter"}).status, 0);
  std::string got;
  ASSERT_TRUE(client.waitUntil([&] {
    const std::string pane = server.run({"capture-pane", "-p", "-t", "main"}).out;
    const size_t at = pane.find("got:");
    if (at == std::string::npos) return false;
    got = pane.substr(at + 4, pane.find('\n', at) - at - 4);
    return true;
  }));
  EXPECT_EQ(std::strtod(got.c_str(), nullptr), -1234.5 * 2)
      << "typed: \"" << got << "\"\n"
      << server.run({"capture-pane", "-p", "-t", "main"}).out;

  // The next pop-up is another process: it shows the X the last one left.
  client.process.writeInput("\x1bP");
  ASSERT_TRUE(client.waitForText("F1 for Help"));
  EXPECT_TRUE(client.waitForText("-2,469.00"));
  client.process.writeInput("\x1b");
  ASSERT_TRUE(client.waitUntil([&] { return !client.screenContains("F1 for Help"); }));
  EXPECT_TRUE(fs::exists(dir_ / "tavro" / "tavp.state"));
}

// Each way the pop-up cannot be had: one line saying why, exit status 1, and no state file.
TEST_F(TmuxPopupTest, SaysWhyWhenTmuxOrThePaneCannotBeUsed) {
  TmuxServer server;
  ASSERT_NO_FATAL_FAILURE(startPane(server));
  const std::string socket = server.run({"display-message", "-p", "#{socket_path}"}).out;
  const std::string inside = "TMUX=" + socket.substr(0, socket.find('\n')) + ",0,0";

  // Stand-ins for older tmux programs: one that gives its version in the pane's description,
  // and one that knows no version format and tells it with -V only.
  const auto fakeTmux = [&](const char* name, const char* description) {
    const fs::path dir = dir_ / name;
    fs::create_directory(dir);
    std::ofstream(dir / "tmux") << "#!/bin/sh\n[ \"$1\" = -V ] && { echo 'tmux 3.1c'; exit 0; }\n"
                                << "echo '" << description << "'\n";
    fs::permissions(dir / "tmux", fs::perms::owner_all);
    return dir.string();
  };
  const std::string old = fakeTmux("old", "3.1c %0 0 0 25 80");
  const std::string older = fakeTmux("older", " %0 0 0 25 80");
  const fs::path none = dir_ / "none";
  fs::create_directory(none);

  const struct {
    const char* id;
    std::string environment;
    std::string option;
    std::string message;
  } cases[] = {
      {"outside tmux", "", "--tmux", "tavp: --tmux runs inside tmux, and TMUX is not set\n"},
      {"tmux missing", inside + " PATH=" + none.string(), "--tmux",
       "tavp: tmux is not installed (no tmux program on the PATH)\n"},
      {"tmux too old", inside + " PATH=" + old, "/TMUX",
       "tavp: tmux 3.1c is too old for pop-ups: 3.2 or later is needed\n"},
      {"tmux too old for the version format", inside + " PATH=" + older, "/TMUX",
       "tavp: tmux 3.1c is too old for pop-ups: 3.2 or later is needed\n"},
      {"pane gone", inside + " PATH=/usr/bin:/bin", "--tmux=%99",
       "tavp: the tmux pane %99 is gone\n"},
  };
  for (const auto& c : cases) {
    const std::string command = "env -i XDG_STATE_HOME=" + dir_.string() + " " + c.environment +
                                " " + kTavp + " " + c.option + " 2>&1 </dev/null; echo status $?";
    EXPECT_EQ(outputOf(command), c.message + "status 1\n") << c.id;
  }
  EXPECT_FALSE(fs::exists(dir_ / "tavro" / "tavp.state"));
}

// A resident tavp in the pane: a second start inside it is refused as ever, while the tmux
// pop-up, from the hotkey or started inside it, is a pop-up of its own.
TEST_F(TmuxPopupTest, ResidentCopyAndTmuxPopUpLiveSideBySide) {
  TmuxServer server;
  const TmuxRun started =
      server.run({"new-session", "-d", "-s", "main", "-x", "100", "-y", "30", "-e",
                  "XDG_STATE_HOME=" + dir_.string(), "-e", "PS1=ready> ", kTavp, "--", "/bin/sh"});
  ASSERT_EQ(started.status, 0) << started.err;
  std::ofstream(dir_ / "tavp.conf") << outputOf(kTavp + " --tmux-bind");
  ASSERT_EQ(server.run({"source-file", dir_ / "tavp.conf"}).status, 0);
  test::PtySession client({30, 100});
  ASSERT_EQ(
      client.start({"tmux", "-L", server.name(), "attach", "-t", "main"}, {"TERM=xterm-256color"}),
      PtyError::none);
  ASSERT_TRUE(client.waitForText("ready>"));

  client.process.writeInput(kTavp + "\r");
  ASSERT_TRUE(client.waitForText("TAVRO-P already installed."));

  client.process.writeInput("\x1bP");
  ASSERT_TRUE(client.waitForText("F1 for Help")) << "the hotkey's pop-up";
  client.process.writeInput("\x1b");
  ASSERT_TRUE(client.waitUntil([&] { return !client.screenContains("F1 for Help"); }));

  ASSERT_EQ(
      server.run({"send-keys", "-t", "main", "-l", "clear; " + kTavp + " --tmux; echo ended $?"})
          .status,
      0);
  ASSERT_EQ(server.run({"send-keys", "-t", "main", "Enter"}).status, 0);
  ASSERT_TRUE(client.waitForText("F1 for Help")) << "the pop-up started inside\n"
                                                 << screenOf(client);
  client.process.writeInput("\x1b");
  EXPECT_TRUE(client.waitForText("ended 0"));
}

}  // namespace
}  // namespace host
