#pragma once
// The programmer's calculator on a stand-in PC, driven as a user drives it: keys typed as
// scan codes into the keyboard controller, read by nextKey and the key loop, the Face drawn
// into video memory. Keys are given as a script of tokens, as the batch mode names them:
//   <Name>   a PC key (Esc, Backspace, F10, KP+ ...) or <c> for one printable character;
//   digits   typed one by one on the numeric keypad;
//   a name   the key record of that name, with its prefix key first for f and g functions.
// Keys arrive when the calculator waits for one; a running program's looks at the keyboard
// (polls) get only keys typed "during the run". A program that never stops is counted in
// stuckRuns and stopped with Esc. When the script is used up an Esc ends the session as OFF.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/session.h"
#include "shell/face.h"
#include "shell/tape.h"
#include "shell/windows.h"
#include "support/screen_reader.h"
#include "support/typist.h"

namespace programmer::testing {

// A test name from a case id: its first word, other characters than letters and digits as "_".
inline std::string caseName(const char* id) {
  std::string name;
  for (const char* p = id; *p != ' ' && *p != '\0'; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

// The name generator of parameterised tests whose cases carry an id.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& p) const {
    return caseName(p.param.id);
  }
};

using Typist = support::Typist;

struct SessionRig {
  SessionRig() : calc(pc.machine), typist(calc.shell) {
    pc.setEventSource(&typist);
    shell::drawFace(calc.shell, kFaceLabels);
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
  void typeDuringRun(std::string_view script) { type(script, true); }
  void look(std::function<void()> f) { typist.look(std::move(f)); }

  void run() { runProgrammerSession(calc); }
  // A whole session over the script.
  void session(std::string_view script) {
    type(script);
    run();
  }

  // Row 6 from column 10 to 37 as the screen shows it now, trailing blanks removed.
  std::string screenLine() const {
    return trimmed(support::rowText(pc.machine, support::pageOf(calc.shell.video), 6, 10, 28));
  }
  // The same row of the Face as the session left it (in the Face buffer after OFF).
  std::string faceLine() const {
    std::string text(reinterpret_cast<const char*>(calc.shell.face.image) + 6 * 80 + 10, 28);
    return trimmed(text);
  }

  const CalculatorState& state() const { return calc.state; }

  platform::Pc pc;
  Calculator calc;
  Typist typist;
  std::string tape;  // what the tape recorded, lines ended "\n" (CP437)

 private:
  static std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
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
    if (token.find_first_not_of("0123456789") == std::string::npos) {
      for (char digit : token) {
        const auto pad =
            static_cast<platform::PcKey>(static_cast<int>(platform::PcKey::kp0) + digit - '0');
        typist.keystroke(us::keystroke(pad), duringRun);
      }
      return;
    }
    for (const shell::KeyRecord* r = kKeyRecords; r->key != 0; ++r) {
      if (r->name[0] == '\0' || token != r->name) continue;
      const shell::LabelKind kind = shell::labelKind(r->labelRow);
      if (kind == shell::LabelKind::upper) typist.keystroke(*us::character('x'), duringRun);
      if (kind == shell::LabelKind::lower) typist.keystroke(*us::character('c'), duringRun);
      return typist.keystroke(*us::character(static_cast<char>(r->key & 0xFF)), duringRun);
    }
    ADD_FAILURE() << "no key for the token '" << token << "'";
  }
};

}  // namespace programmer::testing
