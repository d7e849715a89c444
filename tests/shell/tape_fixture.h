#pragma once
// A small calculator for the tape and program-file tests: the test program's key records, its
// digit normalisation, a program memory of 202 steps of two words, and the entry state the tape
// prints.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/bios_keyboard.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "shell/calculator_hooks.h"
#include "shell/display_fields.h"
#include "shell/key_word.h"
#include "shell/profile.h"
#include "shell/program_file.h"
#include "shell/shell.h"
#include "shell/tape.h"
#include "support/screen_reader.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace shell::testing {

inline constexpr KeyWord kRtn = 0x9071;
inline constexpr KeyWord kGsb = 0x1071;
inline constexpr KeyWord kPlus = 0x0B30;
inline constexpr KeyWord kSto = 0x2F76;
inline constexpr KeyWord kSquareRoot = 0x9474;
inline constexpr KeyWord kShowHex = 0x5265;  // a record without a name
inline constexpr KeyWord kHexA = 0x0231;
inline constexpr KeyWord kFaceFive = 0x1769;

using rig::kTestKeys;

// Face digit keys of the digits 0..9.
inline constexpr KeyWord kFaceDigits[10] = {0x326D, 0x246A, 0x256B, 0x266C, 0x1675,
                                            0x1769, 0x186F, 0x0837, 0x0938, 0x0A39};

struct TestCalculator {
  static constexpr int kSteps = 202;
  static constexpr int kWords = 2;
  static constexpr uint16_t kEmptyStep[kWords] = {kRtn, 0};

  std::array<uint16_t, (kSteps + 1) * kWords> memory{};
  int pointer = 7;
  std::string entryText;
  bool entryNegative = false;
  bool displayNegative = false;
  bool floatMode = false;
  KeyWord lastKey = 0;
  bool digits = false;
  std::function<void()> onStore;  // runs at every store of a named key (the file is open)
  const KeyRecord* keys;
  CalculatorHooks hooks;

  // The key table is the test program's unless a test hands over another program's.
  explicit TestCalculator(const KeyRecord* keyTable = kTestKeys) : keys(keyTable) {
    hooks.context = this;
    hooks.keyTable = keys;
    hooks.canonicalKey = [](void*, KeyWord key) -> KeyWord {
      return key >= 0x30 && key <= 0x39 ? kFaceDigits[key - 0x30] : key;
    };
    hooks.storeNamedKey = [](void* c, Shell&, const char* name, int step, int word) {
      auto& calc = *static_cast<TestCalculator*>(c);
      if (calc.onStore) calc.onStore();
      for (const KeyRecord* r = calc.keys; r->key != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        KeyWord value = r->key;
        for (int d = 0; d < 10; ++d) {
          if (kFaceDigits[d] == r->key) value = static_cast<KeyWord>(0x30 + d);
        }
        calc.memory[step * kWords + word] = value;
        return;
      }
    };
    hooks.programMemory = [](void* c) {
      auto& calc = *static_cast<TestCalculator*>(c);
      return ProgramMemoryView{calc.memory.data(), kSteps, kWords, kEmptyStep};
    };
    hooks.resetProgramPointer = [](void* c) { static_cast<TestCalculator*>(c)->pointer = 0; };
    hooks.tapeEntry = [](void* c) {
      auto& calc = *static_cast<TestCalculator*>(c);
      return TapeEntry{calc.entryText.c_str(), calc.entryNegative, calc.displayNegative,
                       calc.floatMode};
    };
    hooks.lastKey = [](void* c) { return static_cast<TestCalculator*>(c)->lastKey; };
    hooks.digitsEntered = [](void* c) { return static_cast<TestCalculator*>(c)->digits; };
  }

  void clear() {
    for (int step = 1; step <= kSteps; ++step) setStep(step, kRtn, 0);
  }
  void setStep(int step, uint16_t key, uint16_t argument) {
    memory[step * kWords] = key;
    memory[step * kWords + 1] = argument;
  }
  uint16_t word(int step, int j) const { return memory[step * kWords + j]; }
};

// The test program's two layouts: the separate-sign tape and the decimal one.
inline constexpr const Profile& kSeparateSignProfile = rig::kTestProfile;
inline constexpr const Profile& kDecimalProfile = rig::kTestDecimalProfile;

// Keystrokes typed one at a time whenever the BIOS waits for one; when they are used up the
// wait learns that nothing more will come (the BIOS then answers Esc).
class KeystrokeFeed : public platform::EventSource {
 public:
  void type(uint16_t keystroke) { keys_.push_back(keystroke); }
  void typeText(const std::string& text) {
    for (char ch : text) type(static_cast<uint8_t>(ch));
  }
  void enter() { type(0x1C0D); }
  void esc() { type(0x011B); }
  void backspace() { type(0x0E08); }
  bool used() const { return keys_.empty(); }

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    if (what != platform::WaitFor::input || keys_.empty()) return false;
    platform::putKeystroke(pc.machine, keys_.front());
    keys_.pop_front();
    return true;
  }

 private:
  std::deque<uint16_t> keys_;
};

// A file of the test's own in a fresh directory, removed with it.
struct TempDir : support::TempDir {
  explicit TempDir(const std::string& name) : support::TempDir(name), path(path_()) {}
  const std::filesystem::path path;

 private:
  const std::filesystem::path& path_() const { return support::TempDir::path(); }
};

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One program's shell on a fresh PC with the test calculator, its tape and program files
// installed, and the keystroke feed as the outside world.
struct ShellBench {
  platform::Pc pc;
  KeystrokeFeed keys;
  TestCalculator calc;
  Shell shell;

  explicit ShellBench(const Profile& profile = kSeparateSignProfile,
                      const KeyRecord* keyTable = kTestKeys)
      : calc(keyTable), shell(pc.machine, profile, calc.hooks) {
    pc.setEventSource(&keys);
    drawHelpWindow(shell);
    installTape(shell);
    installProgramFiles(shell);
  }

  explicit ShellBench(const rig::ProgramUnderTest& program)
      : ShellBench(program.profile, program.keys) {}

  int beeps() { return pc.devices().speaker.beepCount; }

  // Row of the tape window image, inner columns 1..lastColumn, as text.
  std::string tapeRow(int row) {
    const ScreenImage image = tapeImage(shell);
    std::string text;
    for (int c = 1; c <= shell.profile.tape.lastColumn; ++c) {
      text += static_cast<char>(image.data[row * image.columns + c]);
    }
    return text;
  }

  // Characters of one screen row, columns first..last.
  std::string screenText(int row, int first, int last) {
    return support::rowText(pc.machine, {}, row, first, last - first + 1);
  }
};

}  // namespace shell::testing
