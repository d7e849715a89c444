#pragma once
// A fresh stand-in PC with a Shell on it, for the shell's unit tests: reads the text screen
// straight from video memory.
#include <cstdint>
#include <string>

#include "platform/pc.h"
#include "shell/display_fields.h"
#include "shell/shell.h"
#include "support/screen_reader.h"

namespace shell::testing {

struct ShellRig {
  explicit ShellRig(platform::VideoAdapterKind kind = platform::VideoAdapterKind::cga,
                    const DisplayField& display = kProgrammerDisplay)
      : pc({.video = kind}), shell(pc.machine, profile, hooks) {
    profile.display = display;
  }

  platform::Pc pc;
  Profile profile{};
  CalculatorHooks hooks{};
  Shell shell;

  uint16_t cellOffset(int row, int col) const {
    return support::cellOffset(support::pageOf(shell.video), row, col);
  }
  std::string rowText(int row, int col, int count) const {
    return support::rowText(pc.machine, support::pageOf(shell.video), row, col, count);
  }
  uint8_t charAt(int row, int col) const {
    return support::charAt(pc.machine, support::pageOf(shell.video), row, col);
  }
  uint8_t attrAt(int row, int col) const {
    return support::attrAt(pc.machine, support::pageOf(shell.video), row, col);
  }
  void setAttr(int row, int col, uint8_t attr) {
    pc.machine.write8(shell.video.videoSegment, static_cast<uint16_t>(cellOffset(row, col) + 1),
                      attr);
  }
  // The BIOS cursor of the active page: row in the high byte, column in the low byte.
  uint16_t biosCursor() {
    platform::Regs regs;
    regs.setAh(0x03);
    regs.setBh(static_cast<uint8_t>(shell.video.page));
    pc.machine.intr(0x10, regs);
    return regs.dx;
  }
};

// Pads text with blanks to count characters (the blank run of the display line).
inline std::string padded(std::string text, size_t count) {
  text.resize(count, ' ');
  return text;
}

}  // namespace shell::testing
