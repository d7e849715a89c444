// Resident tavp inside tmux, which plays the user's terminal: what a user keeps of the child's
// output (the scrollback, the banner, the output after the end, titles, the clipboard) and
// the terminal's modes after a pop-up, read back from tmux itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace host {
namespace {

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// One tmux server of the test's own, 100 x 30, keeping a pane whose command has ended.
class Tmux {
 public:
  explicit Tmux(const std::string& command) {
    const std::string config = ::testing::TempDir() + "tavro-tmux-" + socket_ + ".conf";
    std::ofstream(config) << "set -g remain-on-exit on\n"
                             "set -g history-limit 20000\n"
                             "set -s set-clipboard on\n"
                             "set -g default-terminal tmux-256color\n";
    run("tmux -L " + socket_ + " -f " + config + " new-session -d -x 100 -y 30 " + quoted(command) +
        " 2>&1");
    std::remove(config.c_str());
  }
  ~Tmux() { run("tmux -L " + socket_ + " kill-server 2>/dev/null"); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string tmux(const std::string& arguments) const {
    return run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  std::string screen() const { return tmux("capture-pane -p"); }
  std::string format(const std::string& f) const { return tmux("display -p " + quoted(f)); }
  void keys(const std::string& hex) const { tmux("send-keys -H " + hex); }

  // Looks again until done() holds; false when a generous guard ran out (never a timing check).
  static bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  bool waitForText(const std::string& text) const {
    return waitUntil([&] { return screen().find(text) != std::string::npos; });
  }

 private:
  // A server of its own for each case: one being killed may still hold its socket.
  static inline int servers_ = 0;
  std::string socket_ =
      "tavro-test-" + std::to_string(::getpid()) + "-" + std::to_string(++servers_);
};

bool haveTmux() {
  return run("command -v tmux").find("tmux") != std::string::npos;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ResidentInTmux, TheOutputStaysInTheScrollbackBelowTheBannerAndAfterTheEnd) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  // The shell that starts tavp writes its exit status to a file as tavp ends. tmux does not
  // always collect the status of a pane's process: now and then it leaves it unreaped, the
  // pane dead without a status, until another child signal reaches the server.
  const std::string statusFile =
      ::testing::TempDir() + "tavro-tmux-status-" + std::to_string(::getpid());
  std::remove(statusFile.c_str());
  Tmux t(kTavp + " -- /bin/sh -c 'echo first-prompt; seq 1 10000; echo child-done; exit 3'" +
         "; echo $? >" + statusFile);
  const auto status = [&] {
    std::string text;
    std::getline(std::ifstream(statusFile), text);
    return text;
  };
  // tmux may take in the last output after it saw the pane's terminal end.
  ASSERT_TRUE(Tmux::waitUntil([&] {
    return t.format("#{pane_dead}") == "1\n" && !status().empty() &&
           t.tmux("capture-pane -p -S - -E -").find("child-done") != std::string::npos;
  }));
  EXPECT_EQ(status(), "3") << "the child's status is tavp's";
  std::remove(statusFile.c_str());
  EXPECT_GE(std::stoi(t.format("#{history_size}")), 10000 - 30) << "the lines scrolled back";

  const std::vector<std::string> all = lines(t.tmux("capture-pane -p -S - -E -"));
  size_t banner = all.size(), prompt = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    if (banner == all.size() && all[i].find("PRESS ALT-SHIFT-P TO INVOKE") != std::string::npos)
      banner = i;
    if (prompt == all.size() && all[i] == "first-prompt") prompt = i;
  }
  ASSERT_LT(banner, all.size()) << "the banner is kept";
  ASSERT_LT(prompt, all.size());
  EXPECT_LT(banner, prompt) << "above the child's first line";
  ASSERT_GT(all.size(), prompt + 10001);
  for (int n = 1; n <= 10000; ++n) ASSERT_EQ(all[prompt + n], std::to_string(n));
  EXPECT_EQ(all[prompt + 10001], "child-done") << "what the child wrote last is there";
}

TEST(ResidentInTmux, TitlesAndClipboardRequestsReachTheTerminal) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux t(kTavp +
         " -- /bin/sh -c \"printf '\\033]2;tavro title\\007\\033]52;c;dGF2cm8=\\007sent\\n'; "
         "read x\"");
  ASSERT_TRUE(t.waitForText("sent"));
  EXPECT_TRUE(Tmux::waitUntil([&] { return t.format("#{pane_title}") == "tavro title\n"; }))
      << t.format("#{pane_title}");
  EXPECT_EQ(t.tmux("show-buffer"), "tavro") << "the clipboard request, decoded by tmux";
}

struct ModesCase {
  const char* id;
  const char* script;
};

// The screen with its attributes, each line without its trailing blanks and the resets to the
// default colours before them: tmux writes those for blank cells that were written (the
// repaint's) and leaves them out for cells never written, which look the same.
std::string shownScreen(const Tmux& t) {
  std::string out;
  for (std::string line : lines(t.tmux("capture-pane -p -e"))) {
    for (bool trimmed = true; trimmed;) {
      trimmed = false;
      for (const std::string tail : {" ", "\x1b[0m", "\x1b[39m", "\x1b[49m"}) {
        if (line.size() >= tail.size() && line.ends_with(tail)) {
          line.resize(line.size() - tail.size());
          trimmed = true;
        }
      }
    }
    out += line + "\n";
  }
  return out;
}

// What tmux says of the terminal's state, and what it shows.
std::string stateOf(const Tmux& t) {
  return t.format(
             "cursor #{cursor_x},#{cursor_y} shown #{cursor_flag} region "
             "#{scroll_region_upper}-#{scroll_region_lower} origin #{origin_flag} insert "
             "#{insert_flag} wrap #{wrap_flag} keys #{keypad_cursor_flag}#{keypad_flag} mouse "
             "#{mouse_standard_flag}#{mouse_button_flag}#{mouse_any_flag}#{mouse_sgr_flag} "
             "alternate #{alternate_on}") +
         shownScreen(t);
}

TEST(ResidentInTmux, APopupPutsTheTerminalsModesBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const ModesCase cases[] = {
      {"tmux-1 key and mouse modes, scroll region, origin",
       "printf '\\033[H\\033[2Jready\\033[?1h\\033=\\033[?1000h\\033[?1006h\\033[5;20r\\033[?6h"
       "\\033[3;7H'; read x"},
      {"tmux-2 insert mode, no autowrap, hidden cursor",
       "printf '\\033[H\\033[2J\\033[31mready\\033[4h\\033[?7l\\033[?25l\\033[12;40H'; read x"},
      {"tmux-3 the child's alternate screen",
       "printf '\\033[?1049h\\033[H\\033[2J\\033[44mready\\033[0m\\033[20;1H'; read x"},
  };
  for (const ModesCase& c : cases) {
    Tmux t(kTavp + " -- /bin/sh -c " + quoted(c.script));
    ASSERT_TRUE(t.waitForText("ready")) << c.id;
    std::string before;
    ASSERT_TRUE(Tmux::waitUntil([&] { return std::exchange(before, stateOf(t)) == before; }));
    t.keys("1b 50");  // Alt+Shift+P
    ASSERT_TRUE(t.waitForText("F1 for Help")) << c.id;
    t.keys("1b");
    EXPECT_TRUE(Tmux::waitUntil([&] { return stateOf(t) == before; }))
        << c.id << "\nbefore: " << before << "\nafter: " << stateOf(t);
  }
}

}  // namespace
}  // namespace host
