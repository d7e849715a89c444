#pragma once
// The scientific calculator on a stand-in PC, driven as a user drives it: keys typed as scan
// codes into the keyboard controller, read by nextKey and the key loop, the Face drawn into
// video memory. Keys are given as a script of tokens:
//   <Name>   a PC key (Esc, Backspace, F10, KP+ ...) or <c> for one printable character;
//   digits   typed one by one on the numeric keypad, "." on the keypad point;
//   a name   the key record of that step label (written in UTF-8 as the screen shows it), with
//            its prefix key first for upper and lower functions.
// Keys arrive when the calculator waits for one; a running program's looks at the keyboard
// get only keys typed "during the run". A program that never stops is counted in stuckRuns
// and stopped with Esc. When the script is used up an Esc ends the session as OFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "scientific/calculator.h"
#include "scientific/key_table.h"
#include "scientific/session.h"
#include "shell/face.h"
#include "shell/tape.h"
#include "shell/windows.h"
#include "support/typist.h"

namespace scientific::testing {

using Typist = support::Typist;

struct SessionRig {
  SessionRig() : calc(pc.machine), typist(calc.shell) {
    pc.setEventSource(&typist);
    shell::drawFace(calc.shell, kFaceLabels.data());
    shell::drawHelpWindow(calc.shell);
    shell::installTape(calc.shell);
    calc.shell.tape.listener = [](void* context, uint8_t ch) {
      if (ch != '\r') static_cast<std::string*>(context)->push_back(static_cast<char>(ch));
    };
    calc.shell.tape.listenerContext = &tape;
  }

  // Appends the keys of a script; `duringRun` keys are typed while a program runs.
  void type(std::string_view script, bool duringRun = false) {
    std::istringstream tokens{std::string(script)};
    std::string token;
    while (tokens >> token) typeToken(token, duringRun);
  }
  void look(std::function<void()> f) { typist.look(std::move(f)); }

  void run() { runScientificSession(calc); }
  void session(std::string_view script) {
    type(script);
    run();
  }

  // Row 6 from column 10 to 37 as the screen shows it now, trailing blanks removed.
  std::string screenLine() const {
    std::string text;
    const shell::VideoState& v = calc.shell.video;
    for (int col = 10; col < 38; ++col) {
      text += static_cast<char>(pc.machine.read8(
          v.videoSegment, static_cast<uint16_t>(v.pageOffset + 2 * (6 * 80 + col))));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  double x() const { return calc.state.core.stack[decimal::kX]; }
  double level(int i) const { return calc.state.core.stack[i]; }
  const decimal::ProgramMemory& program() const { return calc.state.core.program; }

  platform::Pc pc;
  Calculator calc;
  Typist typist;
  std::string tape;  // what the tape recorded, lines ended "\n" (CP437)

 private:
  // The CP437 form of a token written in UTF-8 (the characters the step labels use).
  static std::string cp437(const std::string& utf8) {
    static const struct {
      const char* from;
      char to;
    } kChars[] = {{"\u2192", '\x1A'}, {"\u2194", '\x1D'}, {"\u2193", '\x19'}, {"\u2191", '\x18'},
                  {"\u2190", '\x1B'}, {"\u0394", '\x7F'}, {"\u03C0", '\xE3'}, {"\u03A3", '\xE4'},
                  {"\u2264", '\xF3'}, {"\u00F7", '\xF6'}, {"\u221A", '\xFB'}};
    std::string out = utf8;
    for (const auto& c : kChars) {
      for (size_t at = out.find(c.from); at != std::string::npos; at = out.find(c.from))
        out.replace(at, std::string_view(c.from).size(), 1, c.to);
    }
    return out;
  }

  void typeToken(const std::string& token, bool duringRun) {
    namespace us = platform::usKeyboard;
    if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
      const std::string inner = token.substr(1, token.size() - 2);
      if (const auto key = us::keyNamed(inner))
        return typist.keystroke(us::keystroke(*key), duringRun);
      if (inner.size() == 1) {
        if (const auto codes = us::character(inner[0])) return typist.keystroke(*codes, duringRun);
      }
    }
    if (token.find_first_not_of("0123456789.") == std::string::npos) {
      for (char digit : token) {
        const auto pad = digit == '.' ? platform::PcKey::kpPoint
                                      : static_cast<platform::PcKey>(
                                            static_cast<int>(platform::PcKey::kp0) + digit - '0');
        typist.keystroke(us::keystroke(pad), duringRun);
      }
      return;
    }
    const std::string name = cp437(token);
    for (const shell::KeyRecord& r : kKeyTable) {
      if (r.key == 0) break;
      if (r.name[0] == '\0' || name != r.name) continue;
      const shell::LabelKind kind = shell::labelKind(r.labelRow);
      if (kind == shell::LabelKind::upper) typist.keystroke(*us::character('x'), duringRun);
      if (kind == shell::LabelKind::lower) typist.keystroke(*us::character('c'), duringRun);
      const char ch = r.key == 0x002D ? ';' : static_cast<char>(r.key & 0xFF);
      return typist.keystroke(*us::character(ch), duringRun);
    }
    ADD_FAILURE() << "no key for the token '" << token << "'";
  }
};

}  // namespace scientific::testing
