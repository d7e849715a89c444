#pragma once
// A decimal calculator reduced to what the core needs: a stand-in PC whose keyboard gets
// scripted keystrokes (one per wait; Esc, that is OFF, once the script is used up), a shell
// with the decimal display columns, a small key table laid out as the scientific Face, a
// display routine that shows X with four decimals through formatFixed, and the core over it.
// Each rig builds the core with the rules it is given.
#include <cmath>
#include <string>

#include "decimal/core.h"
#include "decimal/normalize_key.h"
#include "decimal/shell_binding.h"
#include "decimal/stack.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "shell/display_fields.h"
#include "shell/display_line.h"
#include "shell/key_input.h"
#include "shell/screen.h"
#include "shell/tape.h"

namespace decimal::testing {

using shell::KeyWord;
using shell::OperandType;

// Records in the places of the scientific Face (label row, box column).
inline constexpr shell::KeyRecord kKeyTable[] = {
    {0x0231, 2, 1, "\xFBx", OperandType::plain},  // sqrt x
    {0x8231, 3, 1, "x^2", OperandType::plain},
    {0x0736, 2, 6, "ChS", OperandType::plain},
    {0x4837, 1, 7, "Fix", OperandType::takesOperand},
    {0x0837, 2, 7, "7", OperandType::plain},
    {0x0938, 2, 8, "8", OperandType::plain},
    {0x0A39, 2, 9, "9", OperandType::plain},
    {0x4B30, 1, 10, "x\xF3y", OperandType::plain},  // x <= y
    {0x0B30, 2, 10, "+", OperandType::middleKey},
    {0x1071, 5, 1, "Sst", OperandType::plain},
    {0x1265, 5, 3, "Sin", OperandType::plain},
    {0x9265, 6, 3, "Sin-1", OperandType::plain},
    {0x1579, 5, 6, "EEx", OperandType::plain},
    {0x1675, 5, 7, "4", OperandType::plain},
    {0x1769, 5, 8, "5", OperandType::plain},
    {0x186F, 5, 9, "6", OperandType::plain},
    {0x1970, 5, 10, "*", OperandType::middleKey},
    {0x2267, 8, 5, "\x1B", OperandType::plain},  // backspace
    {0x2368, 8, 6, "ENTER", OperandType::plain},
    {0x246A, 8, 7, "1", OperandType::plain},
    {0x256B, 8, 8, "2", OperandType::plain},
    {0x266C, 8, 9, "3", OperandType::plain},
    {0x002D, 8, 10, "-", OperandType::middleKey},
    {0x2C7A, 11, 1, "", OperandType::plain},  // OFF
    {0x2F76, 11, 4, "Sto", OperandType::takesOperand},
    {0x3062, 11, 5, "Rcl", OperandType::takesOperand},
    {0x326D, 11, 7, "0", OperandType::plain},
    {0x332C, 11, 8, ".", OperandType::middleKey},
    {0x342E, 11, 9, "\xE4+", OperandType::plain},  // Sigma+
    {0x752F, 10, 10, "x=y", OperandType::plain},
    {0x352F, 11, 10, "\xF6", OperandType::middleKey},  // divide
    {0xB52F, 12, 10, "x=0", OperandType::plain},
    {0, 0, 0, nullptr, OperandType::unset},
};

inline constexpr shell::Profile kProfile{
    .programName = "tavx",
    .productName = "TAVRO-X",
    .exeName = "TAVX.EXE",
    .bannerTitle = "TAVRO-X",
    .hotkeyLetter = 'X',
    .display = shell::kFinancialDisplay,
    .heldShiftRule = shell::HeldShiftRule::takePrefix,
    .shiftedKeys = {0, 0, 0},
    .importPointKey = 0x332C,
    .importChsKey = 0x0736,
    .consumeKey = nullptr,
    .cursorColumn = 11,
    .helpTitle = "TAVRO-X",
    .printerIndicatorRow = 7,
    .tapeFileIndicatorRow = 8,
    .tapeLeftColumn = 50,
    .defaultTapeFile = "TAVX.TAP",
    .tape = shell::kDecimalTape,
    .programSteps = 205,
    .hotkeyScan = 0x2D,
    .checkWord = 0x1234,
};

// The keys the rig's calculator treats as function keys: every record but the digits, ".",
// and the prefix keys, plus an assigned key of the financial calculator (g STO).
inline bool isRigFunctionKey(KeyWord key) {
  if (isDigitValue(key) || key == kPointKey) return false;
  if (key == 0x2C7A) return true;
  return shell::findKeyRecord(kKeyTable, key)->key != 0;
}

struct DecimalRig {
  explicit DecimalRig(const Rules& rules = kScientificRules)
      : pc(platform::PcConfig{}),
        hooks(makeHooks(this, rules)),
        shell(pc.machine, kProfile, hooks),
        core(shell, state, rules, makeLink(this)) {
    pc.setEventSource(&source);
    shell::installTape(shell);
  }

  // Keystrokes, one per wait of the shell: printable characters as typed, "\b" the PC
  // Backspace key, "\r" the PC Enter key.
  void type(const std::string& text) {
    for (const char ch : text) {
      if (ch == '\b') {
        source.scanCodes(platform::usKeyboard::keystroke(platform::PcKey::backspace).view());
      } else if (ch == '\r') {
        source.scanCodes(platform::usKeyboard::keystroke(platform::PcKey::enter).view());
      } else {
        source.scanCodes(platform::usKeyboard::character(ch)->view());
      }
    }
  }
  // A keystroke already waiting in the BIOS buffer.
  void typeNow(char ch) {
    platform::deliverScanCodes(pc, platform::usKeyboard::character(ch)->view());
  }

  double x() const { return state.stack[kX]; }
  double y() const { return state.stack[kY]; }
  double z() const { return state.stack[kZ]; }
  double t() const { return state.stack[kT]; }
  std::string displayText() const { return shell.display.displayText; }

  static shell::CalculatorHooks makeHooks(DecimalRig* rig, const Rules& rules) {
    shell::CalculatorHooks h;
    h.context = rig;
    h.keyTable = kKeyTable;
    h.normalizeKey = [](void* c, shell::Shell& sh, KeyWord key) {
      return normalizeShellKey(static_cast<DecimalRig*>(c)->core.rules, sh, key);
    };
    h.onMathError = [](void* c, shell::Shell&) {
      clearForMathError(static_cast<DecimalRig*>(c)->state);
    };
    h.tapeEntry = [](void* c) { return tapeEntry(static_cast<DecimalRig*>(c)->state); };
    h.canonicalKey = [](void* c, KeyWord key) {
      return canonicalKey(static_cast<DecimalRig*>(c)->core.rules, key);
    };
    (void)rules;
    return h;
  }
  static Link makeLink(DecimalRig* rig) {
    Link l;
    l.context = rig;
    l.isFunctionKey = [](void*, KeyWord key) { return isRigFunctionKey(key); };
    l.displayX = [](void* c) {
      DecimalRig& r = *static_cast<DecimalRig*>(c);
      ++r.displayCalls;
      const shell::NumberText text = shell::formatFixed(r.shell, r.state.stack[kX], 4, 12);
      shell::showNumberText(r.shell, text.text);
    };
    return l;
  }

  platform::Pc pc;
  platform::ScriptedSource source;
  DecimalState state;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
  Core core;
  int displayCalls = 0;
};

}  // namespace decimal::testing
