#pragma once
// The start-up banner: five 40-column lines of CP437 text (top border with the title, a blank
// inner line, the version line, a blank inner line, bottom border with the hotkey), each
// ended by a newline, and the start-up messages of each program.
#include <cstdint>
#include <string>

#include "resident/options.h"

namespace resident {

struct ProgramTexts {
  const char* title;           // "TAVRO-P  PROGRAMMER'S  CALCULATOR"
  char hotkeyLetter;           // 'P'
  const char* installedText;   // "TAVRO-P already installed."
  const char* loadFailedText;  // "Could not load TAVP.EXE"
};

const ProgramTexts& textsOf(Program program);

// The banner as CP437 bytes for the given hotkey mask.
std::string banner(Program program, uint8_t hotkeyMask);

}  // namespace resident
