#pragma once
// The start-up banner and the texts start-up prints, all taken from the program's profile.
//
// Invariants:
// - The banner is five 40-column lines of CP437 text (top border with the title, a blank
//   inner line, the version line, a blank inner line, bottom border with the hotkey), each
//   ended by a newline.
// - The installed, load-failed and version texts follow from the profile's product and exe
//   names, so a program's identity is written once, in its profile.
#include <cstdint>
#include <string>

#include "shell/profile.h"

namespace resident {

inline constexpr const char* kVersion = "3.00";

// The banner as CP437 bytes for the given hotkey mask.
std::string banner(const shell::Profile& profile, uint8_t hotkeyMask);

std::string installedText(const shell::Profile& profile);   // "TAVRO-P already installed."
std::string loadFailedText(const shell::Profile& profile);  // "Could not load TAVP.EXE"
std::string versionText(const shell::Profile& profile);     // "TAVRO-P 3.00"

}  // namespace resident
