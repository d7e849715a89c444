/*
 * Builds the start-up texts as plain strings from a profile and a hotkey mask, keeping no state
 * and printing nothing. The banner stacks two border lines around three inner lines, and both line
 * builders share one width so that the edges meet.
 */
#include "resident/banner.h"

#include <string_view>

#include "resident/options.h"

namespace resident {
namespace {

constexpr int kWidth = 40;
constexpr char kShade = static_cast<char>(176);

// A border line: the text with one blank on each side, centred in a run of shade characters.
std::string borderLine(std::string_view text) {
  // Two columns go to the blanks around the text, so it may have at most 38 characters. An odd
  // remainder falls to the right: 7 characters leave 31, split 15 and 16.
  const int room = kWidth - 2 - static_cast<int>(text.size());
  const int left = room / 2;
  std::string line(static_cast<size_t>(left), kShade);
  line.append(" ").append(text).append(" ");
  line.append(static_cast<size_t>(room - left), kShade);
  return line.append("\n");
}

// An inner line: the text centred between a shade character at each end.
std::string innerLine(std::string_view text) {
  const int room = kWidth - 2 - static_cast<int>(text.size());
  const int left = room / 2;
  std::string line(1, kShade);
  line.append(static_cast<size_t>(left), ' ').append(text);
  line.append(static_cast<size_t>(room - left), ' ');
  return line.append(1, kShade).append("\n");
}

// A mask that is neither kHotkeyAlt nor kHotkeyAltCtrl is shown as ALT-SHIFT.
std::string hotkeyText(char letter, uint8_t hotkeyMask) {
  std::string keys = "ALT-SHIFT-";
  if (hotkeyMask == kHotkeyAlt) keys = "ALT-";
  if (hotkeyMask == kHotkeyAltCtrl) keys = "ALT-CTRL-";
  return "PRESS " + keys + letter + " TO INVOKE";
}

}  // namespace

std::string banner(const shell::Profile& profile, uint8_t hotkeyMask) {
  return borderLine(profile.bannerTitle) + innerLine("") +
         innerLine(std::string("Version ") + kVersion) + innerLine("") +
         borderLine(hotkeyText(profile.hotkeyLetter, hotkeyMask));
}

std::string installedText(const shell::Profile& profile) {
  return std::string(profile.productName) + " already installed.";
}

std::string loadFailedText(const shell::Profile& profile) {
  return std::string("Could not load ") + profile.exeName;
}

std::string versionText(const shell::Profile& profile) {
  return std::string(profile.productName) + " " + kVersion;
}

}  // namespace resident
