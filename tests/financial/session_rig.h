#pragma once
// The financial calculator on a stand-in PC, driven as a user drives it: keystrokes typed
// into the keyboard controller when the calculator waits for a key, the Face drawn into video
// memory. A script names keys as the tape does, with its prefix first for f and g functions;
// numbers are typed with the keypad digits and the "." box, <c> types one character, <Name> a PC
// key, and "?" records the display row and the screen as they are at that moment (in looks). When
// the script is used up an Esc ends the session; a running program sees only Esc after 20000 looks
// at the keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "financial/calculator.h"
#include "financial/key_records.h"
#include "financial/session.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "shell/face.h"
#include "shell/tape.h"
#include "shell/windows.h"
#include "support/golden.h"

namespace financial::testing {

class Typist : public platform::EventSource {
 public:
  explicit Typist(const shell::Shell& shell) : shell_(shell) {}

  std::deque<platform::ScanCodes> keys;
  std::deque<bool> looks;  // per queued key: a look at the display instead of a key
  std::vector<std::string> seen;
  std::vector<golden::Screen> screens;  // the whole screen at each look

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    switch (what) {
      case platform::WaitFor::time:
        platform::deliverTick(pc);
        return true;
      case platform::WaitFor::poll:
        if (!shell_.running || ++polls_ < 20000) return true;
        polls_ = 0;
        return typeEsc(pc);
      case platform::WaitFor::input:
        polls_ = 0;
        while (!looks.empty() && looks.front()) {
          looks.pop_front();
          keys.pop_front();
          seen.push_back(displayRow(pc));
          screens.push_back(golden::screenOf(pc));
        }
        if (keys.empty()) {
          if (++dryWaits_ > 1000) std::abort();
          return typeEsc(pc);
        }
        platform::deliverScanCodes(pc, keys.front().view());
        keys.pop_front();
        looks.pop_front();
        return true;
    }
    return false;
  }

  // Row 6, columns 10..43, trailing blanks removed.
  std::string displayRow(platform::Pc& pc) const {
    std::string text;
    const shell::VideoState& v = shell_.video;
    for (int col = 10; col < 44; ++col)
      text += static_cast<char>(pc.machine.read8(
          v.videoSegment, static_cast<uint16_t>(v.pageOffset + 2 * (6 * 80 + col))));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  static bool typeEsc(platform::Pc& pc) {
    platform::deliverScanCodes(pc, platform::usKeyboard::keystroke(platform::PcKey::esc).view());
    return true;
  }

  const shell::Shell& shell_;
  int polls_ = 0;
  int dryWaits_ = 0;
};

struct SessionRig {
  SessionRig() : calc(pc.machine), typist(calc.shell) {
    pc.setEventSource(&typist);
    shell::drawFace(calc.shell, kFaceLabels);
    shell::drawHelpWindow(calc.shell);
    shell::installTape(calc.shell);
  }

  // One session over the script; returns the display rows recorded at each "?".
  std::vector<std::string> session(std::string_view script) {
    std::istringstream tokens{std::string(script)};
    for (std::string token; tokens >> token;) typeToken(token);
    typist.seen.clear();
    typist.screens.clear();
    runFinancialSession(calc);
    return typist.seen;
  }

  platform::Pc pc;
  Calculator calc;
  Typist typist;

 private:
  void add(const platform::ScanCodes& codes, bool look = false) {
    typist.keys.push_back(codes);
    typist.looks.push_back(look);
  }

  void typeToken(const std::string& token) {
    namespace us = platform::usKeyboard;
    if (token == "?") return add({}, true);
    if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
      const std::string inner = token.substr(1, token.size() - 2);
      if (const auto key = us::keyNamed(inner)) return add(us::keystroke(*key));
      if (const auto codes = us::character(inner[0]); codes && inner.size() == 1)
        return add(*codes);
    }
    if (token.find_first_not_of("0123456789.") == std::string::npos && token != ".") {
      for (char ch : token) {
        if (ch == '.') {
          add(*us::character(','));  // the "." box
        } else {
          add(us::keystroke(
              static_cast<platform::PcKey>(static_cast<int>(platform::PcKey::kp0) + ch - '0')));
        }
      }
      return;
    }
    for (const shell::KeyRecord* r = kKeyRecords; r->key != 0; ++r) {
      if (r->name[0] == '\0' || token != r->name) continue;
      const shell::LabelKind kind = shell::labelKind(r->labelRow);
      if (kind == shell::LabelKind::upper) add(*us::character('x'));
      if (kind == shell::LabelKind::lower) add(*us::character('c'));
      return add(*us::character(static_cast<char>(r->key & 0xFF)));
    }
    ADD_FAILURE() << "no key for the token '" << token << "'";
  }
};

}  // namespace financial::testing
