#pragma once
// A whole stand-in PC with a shell on it, for the DOS routines and the critical-error box.
// The user is played by BoxUser: he types his next keystroke only once the box is on the
// screen, and the screen he saw then is kept for the test to read.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/dos.h"
#include "platform/dos_fixture.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/us_keyboard.h"
#include "shell/critical_error.h"
#include "shell/dos_io.h"
#include "shell/shell.h"

namespace shell::testing {

using platform::testing::readHostFile;
using platform::testing::ScratchDir;
using platform::testing::writeHostFile;

inline constexpr uint16_t kVideo = 0xB800;

inline uint8_t cellChar(const platform::Machine& m, int row, int col) {
  return m.read8(kVideo, static_cast<uint16_t>((row * 80 + col) * 2));
}
inline uint8_t cellAttr(const platform::Machine& m, int row, int col) {
  return m.read8(kVideo, static_cast<uint16_t>((row * 80 + col) * 2 + 1));
}

inline std::string screenText(const platform::Machine& m, int row, int col, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(cellChar(m, row, col + i));
  return s;
}

// The whole screen, characters and attributes.
inline std::string screenBytes(const platform::Machine& m) {
  std::string s;
  for (uint16_t i = 0; i < 4000; ++i) s += static_cast<char>(m.read8(kVideo, i));
  return s;
}

inline bool boxShown(const platform::Machine& m) {
  return cellChar(m, kBoxTop, kBoxLeft) == 0xC9 && cellAttr(m, kBoxTop, kBoxLeft) == 0x70;
}

// Keystrokes typed at the box. A wait while no box is shown delivers nothing (the user has
// nothing to answer yet); a wait at a box with no keystroke left fails the test and answers
// "a" so that the box goes away.
class BoxUser : public platform::EventSource {
 public:
  BoxUser& type(char c) {
    keystrokes_.push_back(*platform::usKeyboard::character(c));
    return *this;
  }
  BoxUser& typeCtrl(char c) {
    keystrokes_.push_back(platform::usKeyboard::withHeld({platform::PcKey::ctrl},
                                                         *platform::usKeyboard::character(c)));
    return *this;
  }
  // Runs when the box is up, before the next keystroke.
  BoxUser& beforeNextKey(std::function<void()> f) {
    beforeKey_.push_back(std::move(f));
    return *this;
  }

  bool waitForEvents(platform::Pc& pc, platform::WaitFor) override {
    if (!boxShown(pc.machine)) {
      // Polls wait too; a read that waits with no box would wait for ever.
      if (++waitsWithoutBox_ > kWaitLimit) ADD_FAILURE() << "a key was awaited with no box shown";
      return waitsWithoutBox_ <= kWaitLimit;
    }
    if (screenAtBox_.empty()) screenAtBox_ = screenBytes(pc.machine);
    if (!beforeKey_.empty()) {
      auto f = std::move(beforeKey_.front());
      beforeKey_.pop_front();
      if (f) f();
    }
    ++keysTyped_;
    if (keystrokes_.empty()) {
      ADD_FAILURE() << "the box waits for a key nobody typed";
      platform::deliverScanCodes(pc, platform::usKeyboard::character('a')->view());
      return true;
    }
    platform::deliverScanCodes(pc, keystrokes_.front().view());
    keystrokes_.pop_front();
    return true;
  }

  // The screen as the user saw it at the first box.
  const std::string& screenAtBox() const { return screenAtBox_; }
  int keysTyped() const { return keysTyped_; }
  bool allTyped() const { return keystrokes_.empty(); }

 private:
  std::deque<platform::ScanCodes> keystrokes_;
  std::deque<std::function<void()>> beforeKey_;
  static constexpr int kWaitLimit = 10000;
  std::string screenAtBox_;
  int waitsWithoutBox_ = 0;
  int keysTyped_ = 0;
};

// Text of the screen the user saw, from a screenBytes() copy.
inline std::string textAt(const std::string& screen, int row, int col, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += screen[static_cast<size_t>((row * 80 + col + i) * 2)];
  return s;
}
inline uint8_t attrAt(const std::string& screen, int row, int col) {
  return static_cast<uint8_t>(screen[static_cast<size_t>((row * 80 + col) * 2 + 1)]);
}

struct ShellFixture {
  ShellFixture() : shell(pc.machine, profile, hooks) {
    pc.dos.config.printerPath.reset();
    pc.dos.config.output = [](std::string_view) {};
    pc.setEventSource(&user);
    // Something the box must leave as it found it.
    for (int row = 0; row < 25; ++row)
      for (int col = 0; col < 80; ++col) {
        const auto at = static_cast<uint16_t>((row * 80 + col) * 2);
        pc.machine.write8(kVideo, at, static_cast<uint8_t>('0' + (row + col) % 40));
        pc.machine.write8(kVideo, static_cast<uint16_t>(at + 1), static_cast<uint8_t>(row + 1));
      }
  }

  int beeps() { return pc.devices().speaker.beepCount; }
  const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
  int writeTape(const std::string& s) {
    return writeTapeBytes(shell, bytes(s), static_cast<int>(s.size()));
  }

  platform::Pc pc;
  Profile profile{};
  CalculatorHooks hooks{};
  BoxUser user;
  Shell shell;
};

}  // namespace shell::testing
