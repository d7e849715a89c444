/*
 * Builds the tmux configuration text that binds a hotkey to a pop-up running a program.
 * tmuxBinding passes the program path and each extra option through the same quoting, gives up at
 * the first one that cannot be quoted, and joins the words into a shell command that itself stands
 * between tmux's single quotes. runningProgramPath supplies a path from /proc, or the caller's
 * fallback when the link cannot be read.
 */
#include "host/tmux_binding.h"

#include <unistd.h>

#include <cctype>
#include <climits>

namespace host {
namespace {

// The BIOS shift-flag masks the options give the hotkey.
constexpr uint8_t kAltOnly = 8;
constexpr uint8_t kAltCtrl = 12;

// A word for the shell in double quotes, inside tmux's single quotes (which take every
// character but the single quote as it is).
std::optional<std::string> quoted(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    // A single quote would end tmux's quoting around the whole command.
    if (c == '\'' || c == '\n' || c == '#' || c == '\r') return std::nullopt;
    // The shell still acts on these four inside double quotes, so a$b is written as "a\$b".
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string tmuxHotkey(uint8_t hotkeyMask, char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (hotkeyMask == kAltCtrl) return std::string("C-M-") + lower;
  if (hotkeyMask == kAltOnly) return std::string("M-") + lower;
  return std::string("M-") + upper;
}

std::optional<std::string> tmuxBinding(const std::string& programPath,
                                       const std::vector<std::string>& extraArgs,
                                       const char* productName, uint8_t hotkeyMask, char letter) {
  std::optional<std::string> command = quoted(programPath);
  if (!command) return std::nullopt;
  for (const std::string& arg : extraArgs) {
    const std::optional<std::string> word = quoted(arg);
    if (!word) return std::nullopt;
    *command += " " + *word;
  }
  const std::string key = tmuxHotkey(hotkeyMask, letter);
  return "# " + std::string(productName) + " over the current pane on " + key + "\n" +
         "bind-key -n " + key + " display-popup -B -w 80 -h 25 -d '#{pane_current_path}' -EE '" +
         *command + " --tmux'\n";
}

std::string runningProgramPath(const char* fallback) {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from its count.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return fallback;
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace host
