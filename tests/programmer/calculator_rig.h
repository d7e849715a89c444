#pragma once
// The display rig with what the flag keys, FLOAT and the float entry reach beyond the display
// line: the programmer's profile (tape columns included), its key records for the tape's key
// names, digit keys named by their face keys, float X cleared by mathError, and the tape's
// newest lines read out of the tape window image.
#include <string>

#include "display_rig.h"
#include "programmer/base_display.h"
#include "programmer/float_mode.h"
#include "programmer/key_records.h"
#include "programmer/profile.h"
#include "shell/tape.h"

namespace programmer::testing {

// The face keys of the digits 0..9 (M, J, K, L, U, I, O, 7, 8, 9).
inline constexpr shell::KeyWord kFaceDigits[10] = {0x326D, 0x246A, 0x256B, 0x266C, 0x1675,
                                                   0x1769, 0x186F, 0x0837, 0x0938, 0x0A39};

struct CalculatorRig : DisplayRig {
  CalculatorRig() {
    profile = kTavpProfile;
    hooks.keyTable = kKeyRecords;
    hooks.parkCursor = [](void* c, shell::Shell& sh) {
      parkCursor(sh, *static_cast<CalculatorState*>(c));
    };
    hooks.canonicalKey = [](void*, shell::KeyWord key) -> shell::KeyWord {
      return key >= '0' && key <= '9' ? kFaceDigits[key - '0'] : key;
    };
    hooks.onMathError = [](void* c, shell::Shell&) {
      floatMathError(*static_cast<CalculatorState*>(c));
    };
    hooks.digitsEntered = [](void*) { return false; };
    hooks.tapeEntry = [](void* c) {
      const auto& s = *static_cast<CalculatorState*>(c);
      return shell::TapeEntry{floatEntryText(s), false, false, s.floatMode};
    };
    shell::installTape(shell);
  }

  // Row r of the tape window image, columns 1..24, trailing blanks removed; the dot leaders
  // (character 250) read as ".".
  std::string tapeRow(int r) {
    const shell::ScreenImage image = shell::tapeImage(shell);
    std::string text;
    for (int c = 1; c <= 24; ++c) {
      const auto ch = image.data[r * image.columns + c];
      text += ch == 250 ? '.' : static_cast<char>(ch);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

}  // namespace programmer::testing
