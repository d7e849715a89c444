#pragma once
// A Shell on a stand-in PC with a colour text screen, for the programmer's display and entry
// tests: the screen is read straight from video memory, and keys come from a script.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "programmer/base_display.h"
#include "programmer/calculator_state.h"
#include "programmer/key_source.h"
#include "shell/display_fields.h"
#include "shell/shell.h"
#include "support/screen_reader.h"

namespace programmer::testing {

struct DisplayRig {
  DisplayRig() : shell(pc.machine, profile, hooks) {
    profile.display = shell::kProgrammerDisplay;
    pc.setEventSource(&time);
    hooks.context = &state;
    hooks.showAnnunciators = [](void* c, shell::Shell& sh) {
      showAnnunciators(sh, *static_cast<CalculatorState*>(c));
    };
  }

  // Row 6 from column `col` on, `count` characters.
  std::string row(int col, int count) const {
    return support::rowText(pc.machine, {}, kDisplayRow, col, count);
  }
  // Columns 10..37: left mark, sign, window, right mark and annunciators.
  std::string line() const { return row(10, 28); }
  std::string window() const { return row(12, 8); }
  std::string sign() const { return row(11, 1); }

  // Records the display line at every timer tick (the user tick, INT 1Ch), so that a test
  // sees what a pause showed.
  void watchTicks() {
    pc.machine.setVector(
        0x1C, pc.machine.registerHandler(
                  [this](platform::Machine&, platform::Regs&) { linesAtTicks.push_back(line()); }));
  }

  platform::Pc pc;
  platform::ScriptedSource time;  // dry time waits get a tick each
  shell::Profile profile{};
  shell::CalculatorHooks hooks{};
  shell::Shell shell;
  CalculatorState state;
  std::vector<std::string> linesAtTicks;
};

// Keys typed from a text: "0"-"9" as digit characters, "A"-"F" as the top-row keys 1-6.
inline std::vector<shell::KeyWord> digitKeys(const std::string& text) {
  std::vector<shell::KeyWord> keys;
  for (char c : text) {
    if (c >= 'A' && c <= 'F') {
      const int scan = c - 'A' + 2;
      keys.push_back(static_cast<shell::KeyWord>(scan << 8 | ('0' + scan - 1)));
    } else {
      keys.push_back(static_cast<shell::KeyWord>(c));
    }
  }
  return keys;
}

inline constexpr shell::KeyWord kEnterKey = 0x2368;
inline constexpr shell::KeyWord kNotAKey = 0x0101;  // refused by the scripted validity test

// A key reader over a fixed script; put-back keys come first, and OFF when the script ends.
struct ScriptedKeys {
  explicit ScriptedKeys(std::vector<shell::KeyWord> keys) : script(std::move(keys)) {}

  KeySource source() {
    KeySource k;
    k.context = this;
    k.readKey = [](void* c) { return static_cast<ScriptedKeys*>(c)->read(); };
    k.queueKey = [](void* c, shell::KeyWord key) {
      static_cast<ScriptedKeys*>(c)->queue.push_back(key);
    };
    k.isValidKey = [](void*, shell::KeyWord key) { return key != kNotAKey; };
    k.singleStep = [](void* c) { ++static_cast<ScriptedKeys*>(c)->singleSteps; };
    return k;
  }

  shell::KeyWord read() {
    if (!queue.empty()) {
      const shell::KeyWord key = queue.front();
      queue.pop_front();
      return key;
    }
    return next < script.size() ? script[next++] : shell::kOffKey;
  }

  std::vector<shell::KeyWord> script;
  size_t next = 0;
  std::deque<shell::KeyWord> queue;
  int singleSteps = 0;
};

}  // namespace programmer::testing
