/*
 * Runs tmux as a child process and turns its answers into a version number, a pane description or
 * an error text. Each command goes through runTmux, which spawns the program with both output
 * streams on pipes, drains them and only then reaps the child. The callers judge the resulting
 * TmuxRun and return an empty string for success. lookAtPane falls back on tmuxUsable for the
 * reason when the pane answer carries no readable version.
 */
#include "host/tmux_client.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

extern char** environ;

namespace host {
namespace {

// Reads both pipes until tmux has closed them.
void collect(int outFd, int errFd, TmuxRun& run) {
  // Both pipes are watched together: reading one to its end first could block forever while tmux
  // waits for room in the other.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips a negative descriptor, so a finished pipe no longer wakes the loop; runTmux
        // still closes the real one.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

void closeBoth(int fds[2]) {
  ::close(fds[0]);
  ::close(fds[1]);
}

// The whole text must be a number: "12" gives 12, while "12a" and an empty field give -1.
int readInt(std::string_view text) {
  int value = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : -1;
}

std::string failureText(const TmuxRun& run) {
  if (!run.started) return "tmux is not installed (no tmux program on the PATH)";
  if (!run.err.empty()) return "tmux says: " + run.err;
  return "tmux ended with status " + std::to_string(run.status);
}

}  // namespace

TmuxRun runTmux(const std::vector<std::string>& args) {
  TmuxRun run;
  int out[2], err[2];
  // Close-on-exec keeps these pipe ends out of the running tmux; the copies dup2 makes on 1 and 2
  // stay open there.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    closeBoth(out);
    return run;
  }
  std::vector<char*> argv;
  std::string program = "tmux";
  argv.push_back(program.data());
  // argv points into these strings, so copies must not grow or go away before the spawn.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With /dev/null as its input the child cannot take keys meant for this program.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = -1;
  const int spawned =
      ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned == 0) {
    run.started = true;
    // The parent's write ends are already closed; were they open, the pipes would never report end
    // of file.
    collect(out[0], err[0], run);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(out[0]);
  ::close(err[0]);
  while (!run.err.empty() && (run.err.back() == '\n' || run.err.back() == '\r')) run.err.pop_back();
  return run;
}

int tmuxVersion(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (!text.starts_with("tmux ")) return -1;
  text.remove_prefix(5);
  if (text.starts_with("next-") || text == "master") return 9999;
  if (text.starts_with("openbsd-")) text.remove_prefix(8);
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return -1;
  size_t end = dot + 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  const int major = readInt(text.substr(0, dot));
  const int minor = readInt(text.substr(dot + 1, end - dot - 1));
  if (major < 0 || minor < 0) return -1;
  return major * 100 + minor;
}

std::string tmuxUsable() {
  const TmuxRun run = runTmux({"-V"});
  if (!run.started || run.status != 0) return failureText(run);
  const int version = tmuxVersion(run.out);
  if (version < 0) return "tmux gave no version it can be judged by (" + run.out + ")";
  if (version < kFirstPopupVersion) {
    std::string shown = run.out;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown + " is too old for pop-ups: 3.2 or later is needed";
  }
  return {};
}

std::string lookAtPane(const std::string& target, TmuxPane& pane, std::string& capture) {
  // One tmux client runs both commands; without a target both take the current pane.
  std::vector<std::string> args = {"display-message", "-p"};
  if (!target.empty()) args.insert(args.end(), {"-t", target});
  args.push_back("#{version} #{pane_id} #{cursor_y} #{cursor_x} #{pane_height} #{pane_width}");
  // A lone ";" argument separates two commands for tmux; no shell is there to take it.
  args.insert(args.end(), {";", "capture-pane", "-p", "-e"});
  if (!target.empty()) args.insert(args.end(), {"-t", target});
  TmuxRun run = runTmux(args);
  if (!run.started) return failureText(run);

  std::string_view text = run.out;
  std::string_view parts[6];
  // Each field ends at one space or line end, so an empty field still takes its place. From "3.4
  // %3 5 10 24 80" and a line end the six parts are cut, and text then begins at the captured
  // screen.
  for (std::string_view& part : parts) {
    const size_t end = text.find_first_of(" \n");
    part = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  const int version = tmuxVersion("tmux " + std::string(parts[0]));
  if (version < 0) {  // a tmux that does not know the format: its version line tells
    const std::string why = tmuxUsable();
    return why.empty() ? "tmux did not describe the pane: " + run.out : why;
  }
  // The version is judged before the exit status, so an old tmux is named as the cause even when a
  // command failed.
  if (version < kFirstPopupVersion)
    return "tmux " + std::string(parts[0]) + " is too old for pop-ups: 3.2 or later is needed";
  // A target that names no pane is described with empty fields.
  if (parts[1].empty() && !target.empty()) return "the tmux pane " + target + " is gone";
  if (run.status != 0) return failureText(run);
  pane.id = parts[1];
  pane.cursorRow = readInt(parts[2]);
  pane.cursorCol = readInt(parts[3]);
  pane.rows = readInt(parts[4]);
  pane.cols = readInt(parts[5]);
  if (pane.id.empty() || pane.cursorRow < 0 || pane.cursorCol < 0 || pane.rows <= 0 ||
      pane.cols <= 0)
    return "tmux described the pane " + target + " in a way not understood: " + run.out;
  capture = text;
  return {};
}

std::string typeIntoPane(const TmuxPane& pane, std::string_view text) {
  // -l sends the text literally instead of looking up key names, and -- keeps text that begins
  // with a dash from being read as an option.
  const TmuxRun run = runTmux({"send-keys", "-l", "-t", pane.id, "--", std::string(text)});
  if (!run.started) return failureText(run);
  if (run.status != 0) return "the tmux pane " + pane.id + " is gone (" + failureText(run) + ")";
  return {};
}

}  // namespace host
