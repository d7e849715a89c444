#pragma once
// The command line of a calculator program turned into its settings.
//
// Every option is accepted in the slash form ("/NOPOP", "/TAPEFILE=x") and in the Unix form
// ("--nopop", "--tapefile=x"); option names match case-insensitively, values keep their case.
// Arguments are taken from the last to the first, so when two set the same thing the one
// written first wins; an argument matches the first option name it begins with, in the
// program's order. Arguments matching nothing are ignored. "--" ends the options: what
// follows is the command the resident copy hosts.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace resident {

enum class Program { programmer, financial, scientific };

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
  bool scientificSci = false;  // scientific calculator starts in SCI display
  uint8_t hotkeyMask = kHotkeyAltLeftShift;
  std::string tapeFileName;  // empty: the program's default
  int wordSize = 16;
  Radix radix = Radix::unchanged;

  bool batch = false;
  std::string batchFile;  // empty or "-": standard input
  bool screen = false;    // batch: print the final screen after the tape
  bool help = false;
  bool version = false;
  std::vector<std::string> command;  // after "--": the hosted application
};

Settings parseOptions(Program program, std::span<const std::string> args);

// The value /WSIZE= gives for the text after "=": 0 gives 64 (as the word-size key), no digits
// or a value above 64 (read as unsigned, so negative numbers too) give 16.
int wordSizeOption(const std::string& text);

}  // namespace resident
