#include "resident/banner.h"

#include <string_view>

namespace resident {
namespace {

constexpr int kWidth = 40;
constexpr char kShade = static_cast<char>(176);

constexpr ProgramTexts kProgrammerTexts{"TAVRO-P  PROGRAMMER'S  CALCULATOR", 'P',
                                        "TAVRO-P already installed.", "Could not load TAVP.EXE"};
constexpr ProgramTexts kFinancialTexts{"TAVRO-F FINANCIAL CALCULATOR", 'F',
                                       "TAVRO-F already installed.", "Could not load TAVF.EXE"};
constexpr ProgramTexts kScientificTexts{"TAVRO-S SCIENTIFIC CALCULATOR", 'S',
                                        "TAVRO-S already installed.", "Could not load TAVS.EXE"};

// A border line: the text with one blank on each side, centred in a run of shade characters.
std::string borderLine(std::string_view text) {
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

std::string hotkeyText(char letter, uint8_t hotkeyMask) {
  std::string keys = "ALT-SHIFT-";
  if (hotkeyMask == kHotkeyAlt) keys = "ALT-";
  if (hotkeyMask == kHotkeyAltCtrl) keys = "ALT-CTRL-";
  return "PRESS " + keys + letter + " TO INVOKE";
}

}  // namespace

const ProgramTexts& textsOf(Program program) {
  switch (program) {
    case Program::programmer:
      return kProgrammerTexts;
    case Program::financial:
      return kFinancialTexts;
    case Program::scientific:
      return kScientificTexts;
  }
  return kProgrammerTexts;
}

std::string banner(Program program, uint8_t hotkeyMask) {
  const ProgramTexts& texts = textsOf(program);
  return borderLine(texts.title) + innerLine("") + innerLine("Version 3.00") + innerLine("") +
         borderLine(hotkeyText(texts.hotkeyLetter, hotkeyMask));
}

}  // namespace resident
