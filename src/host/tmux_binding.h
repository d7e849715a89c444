#pragma once
// The tmux configuration that installs a program's pop-up: its hotkey bound in tmux's root
// table to a border-less 80 x 25 pop-up over the current pane, running the program in pop-up
// mode in the pane's directory. (tmux does not expand formats in the pop-up's command, so the
// program finds the pane itself: the pop-up opens over the active pane of its session.)
//
// Invariants:
// - The pop-up closes by itself when the program ends well; when it ends with a failure it
//   stays, showing the program's message, until a key closes it.
// - The hotkey follows the resident mode's: Alt+Shift+letter (M-P), Alt+letter with /ALT
//   (M-p), Alt+Ctrl+letter with /ALT-CTRL (C-M-p).
// - The program's path and options stand in the pop-up's shell command quoted so that no
//   character of them is taken by tmux's parser or the shell; one that cannot be so quoted
//   (a single quote, a line end or "#" in it) gives no binding.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The tmux key name of the hotkey: hotkeyMask as the options give it, letter in lower case.
std::string tmuxHotkey(uint8_t hotkeyMask, char letter);

// The configuration lines, the pop-up given the options in extraArgs too; nullopt when the
// path or an option cannot be quoted.
std::optional<std::string> tmuxBinding(const std::string& programPath,
                                       const std::vector<std::string>& extraArgs,
                                       const char* productName, uint8_t hotkeyMask, char letter);

// The path of the running program, for the binding.
std::string runningProgramPath(const char* fallback);

}  // namespace host
