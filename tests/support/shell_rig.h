#pragma once
// A stand-in PC with the shell of one program on it, for tests: the Face and help images drawn
// from the program's key records and labels (the test program's unless the test names another),
// keys typed as scan codes through the keyboard controller (IRQ 1, INT 09h, the BIOS buffer), and a
// scripted timeline for keys that arrive while the shell waits (one step per wait, with looks at
// the screen in between). When the timeline runs dry every wait gets an Esc keystroke, so a reading
// shell ends with OFF.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/us_keyboard.h"
#include "shell/face.h"
#include "shell/image_draw.h"
#include "shell/popup_frame.h"
#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "support/program_under_test.h"
#include "support/screen_reader.h"
#include "support/test_program.h"

namespace rig {

using platform::PcKey;
namespace kbd = platform::usKeyboard;

// Make and break codes of single keys, for timelines that hold a key across steps.
namespace scan {
inline constexpr uint8_t k7 = 0x08, kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38;
inline constexpr uint8_t kBreak = 0x80;
}  // namespace scan

// The outside world of a test: each wait of the machine takes the next step.
class Timeline : public platform::EventSource {
 public:
  using Step = std::function<void(platform::Pc&)>;

  void then(Step step) { steps_.push_back(std::move(step)); }
  void keys(std::initializer_list<uint8_t> codes) {
    std::vector<uint8_t> copy(codes);
    then([copy](platform::Pc& pc) { platform::deliverScanCodes(pc, copy); });
  }
  // A click in a text cell: buttons pressed and released there.
  void click(int col, int row, uint16_t buttons) {
    const auto x = static_cast<uint16_t>(col * 8 + 4), y = static_cast<uint16_t>(row * 8 + 4);
    then([=](platform::Pc& pc) {
      platform::deliverMouse(pc, x, y, buttons);
      platform::deliverMouse(pc, x, y, 0);
    });
  }
  bool finished() const { return steps_.empty(); }

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    if (what == platform::WaitFor::poll) return true;  // steps come only to real waits
    if (what == platform::WaitFor::time) {
      platform::deliverTick(pc);
      return true;
    }
    if (steps_.empty()) return typeEsc(pc);
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(pc);
    return true;
  }

 private:
  static constexpr int kDryLimit = 1000;

  bool typeEsc(platform::Pc& pc) {
    if (++dryWaits_ > kDryLimit) {
      std::fputs("test timeline: the shell kept waiting after the timeline ended\n", stderr);
      std::abort();
    }
    const uint8_t esc[] = {0x01, 0x81};
    platform::deliverScanCodes(pc, esc);
    return true;
  }

  std::deque<Step> steps_;
  int dryWaits_ = 0;
};

inline void parkOnDisplay(void*, shell::Shell& shell) {
  shell::setCursor(shell, 6, shell.profile.cursorColumn);
}

inline shell::CalculatorHooks hooksOf(const ProgramUnderTest& program) {
  shell::CalculatorHooks hooks;
  hooks.parkCursor = parkOnDisplay;
  hooks.keyTable = program.keys;
  return hooks;
}

// A stand-in for the tape module's window image, of the same shape: 25 rows of
// 27 columns, double border in 03h, a few recorded lines and its bottom line.
struct StandInTape {
  uint8_t data[2 * 25 * 27] = {};
  shell::ScreenImage image{data, 25, 27};

  StandInTape() {
    shell::fillImage(image, 0, 0, 24, 26, ' ', 0x07);
    shell::drawImageBox(image, 0, 0, 24, 26, shell::BoxLine::doubled, 0x03);
    shell::fillImage(image, 22, 1, 22, 25, shell::cp437::kDoubleHorizontal, 0x03);
    shell::putImageText(image, "Press F2 to Remove Tape", 23, 2, 0x03);
    // "12", dot leaders (character 250) and the key name ending at column 24.
    shell::putImageText(image, "12", 20, 2, 0);
    shell::fillImage(image, 20, 5, 20, 18, 0xFA, 0x07);
    shell::putImageText(image, "ENTER", 20, 20, 0);
  }
};

inline void toggleTape(shell::Shell& shell) {
  if (!shell.windows.tapeShown) return shell::showTapeWindow(shell);
  shell::removeTapeWindow(shell);
}

struct ShellRig {
  explicit ShellRig(const ProgramUnderTest& program = kTestProgram, platform::PcConfig config = {})
      : ShellRig(program, program.profile, config) {}
  // The program's keys and Face with a profile of the test's own (a variant of the program's).
  explicit ShellRig(const shell::Profile& profile, platform::PcConfig config = {})
      : ShellRig(kTestProgram, profile, config) {}
  ShellRig(const ProgramUnderTest& program, const shell::Profile& profile,
           platform::PcConfig config)
      : pc(config), hooks(hooksOf(program)), shell(pc.machine, profile, hooks) {
    pc.setEventSource(&source);
    shell::drawFace(shell, program.labels);
    shell::drawHelpWindow(shell);
  }

  // Frame entry: the Face is on screen.
  bool popUp() { return shell::enterPopupFrame(shell); }

  // Keys that reached the keyboard before the shell reads (they wait in the BIOS buffer).
  void press(std::initializer_list<uint8_t> codes) {
    for (uint8_t code : codes) platform::deliverScanCode(pc, code);
  }
  void key(PcKey k) { platform::deliverScanCodes(pc, kbd::keystroke(k).view()); }
  void type(const char* text) {
    for (; *text; ++text) platform::deliverScanCodes(pc, kbd::character(*text)->view());
  }

  // Scan codes that arrive on the timeline, one step per wait of the shell.
  void later(std::initializer_list<uint8_t> codes) { source.keys(codes); }
  void later(PcKey k) { later(kbd::keystroke(k)); }
  void later(const platform::ScanCodes& codes) {
    source.then([codes](platform::Pc& p) { platform::deliverScanCodes(p, codes.view()); });
  }

  // Attribute and character of a cell on the screen as the adapter shows it.
  uint8_t attrAt(int row, int col) {
    return support::attrAt(pc.machine, support::pageOf(shell.video), row, col);
  }
  uint8_t charAt(int row, int col) {
    return support::charAt(pc.machine, support::pageOf(shell.video), row, col);
  }

  int beeps() const { return const_cast<platform::Pc&>(pc).devices().speaker.beepCount; }

  platform::Pc pc;
  Timeline source;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
};

}  // namespace rig
