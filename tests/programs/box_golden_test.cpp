// Golden screens of the tape stamp box and the critical-error box over the programmer's Face,
// each taken while the box waits for its next key.
#include <gtest/gtest.h>

#include <string>

#include "shell/dos_io.h"
#include "shell/tape.h"
#include "support/golden.h"
#include "support/programs.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using rig::ShellRig;

struct BoxRig {
  ShellRig r{rig::kTavp};
  std::string shot;

  BoxRig() {
    installTape(r.shell);
    EXPECT_TRUE(r.popUp());
  }
  // The screen as the box shows it, at the shell's next wait for a key.
  void snapshotAtNextWait(const std::string& keys) {
    r.source.then([this, keys](platform::Pc&) {
      shot = golden::dump(golden::screenOf(r.pc), {"program: tavp", "keys: " + keys}, true);
    });
  }
  // One character per wait: the BIOS buffer holds only 15 keystrokes.
  void typeLater(const std::string& text) {
    for (char ch : text) r.later(*rig::kbd::character(ch));
  }
  void keyLater(rig::PcKey key) { r.later(key); }
};

TEST(BoxGolden, TapeStampBox) {
  BoxRig b;
  b.typeLater("END OF RUN");
  b.snapshotAtNextWait("F5, END OF RUN");
  b.keyLater(rig::PcKey::esc);
  tapeStamp(b.r.shell);
  EXPECT_TRUE(b.r.source.finished());
  EXPECT_TRUE(golden::matchesGolden("tavp", "stamp-box", b.shot));
}

TEST(BoxGolden, CriticalErrorBoxOfAnOfflinePrinter) {
  BoxRig b;
  b.snapshotAtNextWait("a character to the printer, none configured");
  b.typeLater("a");
  EXPECT_NE(printChar(b.r.shell, 'x'), 0);
  EXPECT_TRUE(b.r.source.finished());
  EXPECT_TRUE(golden::matchesGolden("tavp", "critical-error-box", b.shot));
}

}  // namespace
}  // namespace shell
