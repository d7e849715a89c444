#pragma once
// The command line of a calculator program turned into its settings, through the program's
// own table of options; the usage text is generated from the same table.
//
// Invariants:
// - Every option has a slash form ("/NOPOP", "/TAPEFILE=x") and a dash form ("--nopop",
//   "--tapefile=x"); option names match case-insensitively, values keep their case.
// - Slash forms: arguments are taken from the last to the first, so when two set the same thing
//   the one written first wins; an argument matches the first option its upper-cased text
//   begins with, in the table's order (the order of trial), and arguments matching nothing
//   are ignored.
// - Dash forms are exact: an unknown name, a value given to an option that takes none, a
//   missing or bad value and an argument that is no option at all are errors, reported as one
//   line naming the argument; nothing is applied then. "-h" is "--help", "-V" "--version".
// - "--" ends the options: what follows is the command the resident copy hosts.
//
// Adding an option: give Settings a field for it, write its apply function (and, when it takes
// a value, a check of the dash form's value), and add one Option row to the tables of the
// programs that take it, at its place in the order of trial. Rows shared by several programs
// are the constants below; the usage text follows from the row.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/profile.h"

namespace resident {

// Word base or float mode chosen with /RADIX=.
enum class Radix { unchanged, hexadecimal, decimal, octal, binary, floatMode };

// BIOS shift-flag bits of the hotkey: 1 Right Shift, 2 Left Shift, 4 Ctrl, 8 Alt.
inline constexpr uint8_t kHotkeyAltLeftShift = 10;
inline constexpr uint8_t kHotkeyAlt = 8;
inline constexpr uint8_t kHotkeyAltCtrl = 12;

struct Settings {
  bool popupMode = true;  // stay resident (false: one pop-up, then exit)
  bool mono = false;
  bool mouse = false;
  bool redraw = false;         // residence on the alternate screen, redrawn in coalesced frames
  bool scientificSci = false;  // scientific calculator starts in SCI display
  uint8_t hotkeyMask = kHotkeyAltLeftShift;
  std::string tapeFileName;  // empty: the program's default
  int wordSize = 16;
  Radix radix = Radix::unchanged;

  bool batch = false;
  std::string batchFile;  // empty or "-": standard input
  bool screen = false;    // batch: print the final screen after the tape
  size_t batchLimit = 0;  // batch: bytes a script may have; 0: the batch runner's default
  bool help = false;
  bool version = false;
  std::vector<std::string> command;  // after "--": the hosted application

  bool keep = false;      // continuous memory: load the state at start, save it after a pop-up
  std::string keepFile;   // empty: the default state file
  bool tmux = false;      // one pop-up in a tmux pop-up over a pane
  std::string tmuxPane;   // empty: $TMUX_PANE, or tmux's current pane
  bool tmuxBind = false;  // print the tmux binding and exit
};

enum class OptionValue {
  none,      // "/MONO"
  required,  // "/TAPEFILE=f": the slash form's name ends with "="
  optional,  // "/BATCH[=f]"
};

struct Option {
  std::string_view name;  // the slash form, upper case, without "=": "/TAPEFILE"
  OptionValue value;
  std::string_view valueName;  // the value in the usage text: "f"
  // The usage text's description; "\n" continues it on the next line; "{tapefile}" stands for
  // the program's default tape file, "{letter}" for its hotkey letter and "{program}" for its
  // name.
  std::string_view help;
  void (*apply)(Settings& settings, std::string_view value);
  // Whether a dash form's value is one the option takes; null: any value that is not empty.
  bool (*takes)(std::string_view value) = nullptr;
  char shortName = 0;  // "-h": 'h'; 0 for none
};

using OptionTable = std::span<const Option>;

void applyNopop(Settings& s, std::string_view);
void applyMono(Settings& s, std::string_view);
void applyMouse(Settings& s, std::string_view);
void applyRedraw(Settings& s, std::string_view);
void applyAltCtrl(Settings& s, std::string_view);
void applyAlt(Settings& s, std::string_view);
void applyTapeFile(Settings& s, std::string_view value);
void applyBatch(Settings& s, std::string_view value);
void applyScreen(Settings& s, std::string_view);
void applyBatchLimit(Settings& s, std::string_view value);
bool takesBatchLimit(std::string_view value);
void applyHelp(Settings& s, std::string_view);
void applyVersion(Settings& s, std::string_view);
void applyWordSize(Settings& s, std::string_view value);
bool takesWordSize(std::string_view value);
void applyRadix(Settings& s, std::string_view value);
bool takesRadix(std::string_view value);
void applySci(Settings& s, std::string_view);
void applyKeep(Settings& s, std::string_view value);
void applyTmux(Settings& s, std::string_view value);
void applyTmuxBind(Settings& s, std::string_view);

// The options of all three programs.
inline constexpr Option kNopopOption{"/NOPOP", OptionValue::none, "",
                                     "one pop-up in this terminal, then exit", applyNopop};
inline constexpr Option kMonoOption{"/MONO", OptionValue::none, "", "the Face in monochrome",
                                    applyMono};
inline constexpr Option kMouseOption{"/MOUSE", OptionValue::none, "",
                                     "the key boxes take mouse clicks", applyMouse};
inline constexpr Option kRedrawOption{
    "/REDRAW", OptionValue::none, "",
    "resident on the alternate screen, the application redrawn\nin frames (for slow links)",
    applyRedraw};
inline constexpr Option kAltCtrlOption{"/ALT-CTRL", OptionValue::none, "",
                                       "hotkey Alt+Ctrl+{letter}", applyAltCtrl};
inline constexpr Option kAltOption{"/ALT", OptionValue::none, "",
                                   "hotkey Alt+{letter} instead of Alt+Shift+{letter}", applyAlt};
inline constexpr Option kTapeFileOption{"/TAPEFILE", OptionValue::required, "f",
                                        "the tape file (default {tapefile})", applyTapeFile};
inline constexpr Option kBatchOption{
    "/BATCH", OptionValue::optional, "f",
    "run the key script f (none or -: standard input),\nthe tape on standard output", applyBatch};
// Before "/BATCH" in a table: the slash form is tried by its beginning.
inline constexpr Option kBatchLimitOption{
    "/BATCH-LIMIT",
    OptionValue::required,
    "n",
    "with --batch: a script of at most n bytes (default 16 MiB)",
    applyBatchLimit,
    takesBatchLimit};
inline constexpr Option kScreenOption{"/SCREEN", OptionValue::none, "",
                                      "with --batch: the final screen after the tape", applyScreen};
inline constexpr Option kHelpOption{"/HELP",   OptionValue::none, "", "this text",
                                    applyHelp, nullptr,           'h'};
inline constexpr Option kVersionOption{"/VERSION",   OptionValue::none, "", "the version",
                                       applyVersion, nullptr,           'V'};

// Continuous memory and tmux, in all three programs ("/TMUX-BIND" is tried before its prefix
// "/TMUX").
inline constexpr Option kKeepOption{"/KEEP", OptionValue::optional, "f",
                                    "keep the calculator's state between runs in f\n(default "
                                    "$XDG_STATE_HOME/tavro/{program}.state)",
                                    applyKeep};
inline constexpr Option kTmuxBindOption{"/TMUX-BIND", OptionValue::none, "",
                                        "print the tmux lines binding the hotkey to --tmux",
                                        applyTmuxBind};
inline constexpr Option kTmuxOption{
    "/TMUX", OptionValue::optional, "p",
    "one pop-up in a tmux pop-up over the pane p\n(default the current pane), the state kept",
    applyTmux};

// The programmer's calculator's options.
inline constexpr Option kWordSizeOption{"/WSIZE",      OptionValue::required,
                                        "n",           "word size 1..64 (0 is 64; default 16)",
                                        applyWordSize, takesWordSize};
inline constexpr Option kRadixOption{
    "/RADIX",   OptionValue::required,
    "c",        "start in H(ex), D(ecimal), O(ctal), B(inary) or F(loat)",
    applyRadix, takesRadix};

// The scientific calculator's option.
inline constexpr Option kSciOption{"/SCI", OptionValue::none, "", "start in SCI display", applySci};

struct ParsedOptions {
  Settings settings;
  std::string error;  // not empty: the command line is wrong ("unknown option '--x'")
};

ParsedOptions parseOptions(OptionTable options, std::span<const std::string> args);

// The usage text: the usage line, about, the options of the table in both forms, then keys.
std::string usageText(const shell::Profile& profile, OptionTable options, std::string_view about,
                      std::string_view keys);

// The value /WSIZE= gives for the text after "=": 0 gives 64 (as the word-size key), no digits
// or a value above 64 (read as unsigned, so negative numbers too) give 16.
int wordSizeOption(std::string_view text);

}  // namespace resident
