// The hosted application's pieces: the modes its output switches, the typed bytes kept with
// their keystrokes, and its side on the stand-in PC reading keys and the kernel's export feed.
#include "host/hosted_app.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "resident/resident_kernel.h"
#include "shell/screen.h"

namespace host {
namespace {

using platform::PcKey;
namespace kbd = platform::usKeyboard;

struct ModeCase {
  const char* id;
  std::vector<std::string> pieces;  // the output, as the reads bring it
  InputModes expected;
};

InputModes with(std::initializer_list<bool InputModes::*> flags) {
  InputModes modes;
  for (auto flag : flags) modes.*flag = true;
  return modes;
}

TEST(ModeScanner, FollowsTheModesTheOutputSwitches) {
  const ModeCase cases[] = {
      {"modes-1 plain text", {"hello\r\n"}, {}},
      {"modes-2 smkx", {"\x1b[?1h\x1b="}, with({&InputModes::cursorKeys, &InputModes::keypad})},
      {"modes-3 rmkx after smkx", {"\x1b[?1h\x1b=", "text", "\x1b[?1l\x1b>"}, {}},
      {"modes-4 split sequence", {"\x1b", "[?", "20", "04h"}, with({&InputModes::bracketedPaste})},
      {"modes-5 several in one",
       {"\x1b[?1000;1006h"},
       with({&InputModes::mouseClicks, &InputModes::mouseSgr})},
      {"modes-6 public mode is not private", {"\x1b[1h\x1b[2004h"}, {}},
      {"modes-7 full reset",
       {"\x1b[?1h\x1b[?1004h\x1b"
        "c"},
       {}},
      {"modes-8 soft reset",
       {"\x1b[?1h\x1b=\x1b[?2004h\x1b[!p"},
       with({&InputModes::bracketedPaste})},
      {"modes-9 keypad by DECNKM", {"\x1b[?66h"}, with({&InputModes::keypad})},
      {"modes-10 other sequences pass", {"\x1b[1;31mred\x1b[0m\x1b]0;title\x07\x1b[?25l"}, {}},
      {"modes-11 escape restarts", {"\x1b[?1\x1b[?2004h"}, with({&InputModes::bracketedPaste})},
  };
  for (const ModeCase& c : cases) {
    ModeScanner scanner;
    for (const std::string& piece : c.pieces) scanModes(scanner, piece);
    EXPECT_EQ(scanner.modes, c.expected) << c.id;
  }
}

TEST(ModeScanner, ChangesAreWhatATerminalNeedsToFollow) {
  const InputModes to =
      with({&InputModes::cursorKeys, &InputModes::keypad, &InputModes::bracketedPaste});
  EXPECT_EQ(modeChanges({}, to), "\x1b=\x1b[?1h\x1b[?2004h");
  EXPECT_EQ(modeChanges(to, {}), "\x1b>\x1b[?1l\x1b[?2004l");
  EXPECT_EQ(modeChanges(to, to), "");
  // What the changes say, a terminal following them ends up in.
  ModeScanner terminal;
  scanModes(terminal, modeChanges({}, to));
  EXPECT_EQ(terminal.modes, to);
}

TEST(TypedKeys, BytesLeaveInTypingOrder) {
  TypedKeys keys;
  keys.typed("a", 1);
  keys.typed("\x1b[24~", 0);  // F12: no keystroke on the PC
  keys.typed("\x1b[A", 1);
  std::string out;
  keys.takeReady(out);
  EXPECT_EQ(out, "") << "F12 waits for the keystroke typed before it";
  keys.keystrokeRead(out);
  EXPECT_EQ(out, "a\x1b[24~");
  keys.keystrokeRead(out);
  EXPECT_EQ(out, "a\x1b[24~\x1b[A");
  EXPECT_TRUE(keys.empty());
}

TEST(TypedKeys, BytesOfSeveralKeystrokesGoWithTheFirst) {
  TypedKeys keys;
  keys.typed("xy", 2);
  std::string out;
  keys.keystrokeRead(out);
  EXPECT_EQ(out, "xy");
  EXPECT_FALSE(keys.empty());
  keys.keystrokeRead(out);
  EXPECT_EQ(out, "xy");
  EXPECT_TRUE(keys.empty());
}

// Delivers the scripted keys; when they are used up the application is told the child has
// ended, as the resident program's event source tells it.
class EndingSource : public platform::EventSource {
 public:
  explicit EndingSource(HostedApp& app) : app_(app) {}
  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    if (what == platform::WaitFor::poll) return true;
    if (next_ == steps.size()) {
      app_.endStatus = 0;
      return false;
    }
    platform::deliverScanCodes(pc, steps[next_++].view());
    return true;
  }
  std::vector<platform::ScanCodes> steps;

 private:
  HostedApp& app_;
  size_t next_ = 0;
};

// Waits a little for the child's output and reads it into the pane.
void waitForOutput(HostedApp& app) {
  pollfd ready{app.process.masterFd(), POLLIN, 0};
  ::poll(&ready, 1, 100);
  pumpHostedOutput(app, 1 << 20);
}

TEST(HostedApplication, ReadsOnThePcReachTheChildAsTheBytesTypedAndTheExportAsItsCharacters) {
  platform::Pc pc;
  HostedApp app(25, 80);
  // The child shows the bytes it receives in hexadecimal once it has nine of them.
  ASSERT_EQ(
      startHostedApp(app,
                     {"/bin/sh", "-c",
                      "stty raw -echo; printf 'ready\\r\\n'; head -c 9 | od -An -tx1; read x"},
                     {}),
      PtyError::none);
  for (int i = 0; i < 200 && app.pane.rowText(0) != "ready"; ++i) waitForOutput(app);
  ASSERT_EQ(app.pane.rowText(0), "ready");
  resident::ResidentKernel kernel;
  shell::VideoState video;
  resident::ResidentParams params;
  params.hotkeyMask = 10;
  params.hotkeyScan = 0x19;
  params.checkWord = 0x033C;
  params.replyWord = 0x5345;
  params.video = &video;
  ASSERT_EQ(resident::installResident(pc.machine, kernel, params), resident::kResident);

  EndingSource source(app);
  source.steps = {*kbd::character('a'), kbd::keystroke(PcKey::up), *kbd::character('b')};
  app.typed.typed("a", 1);
  app.typed.typed("\x1b[A", 1);  // Up: DOS reads it in two halves
  app.typed.typed("b", 1);
  pc.setEventSource(&source);
  static const char kExport[] = "-1.5";
  resident::startExport(kernel, kExport);

  runApplication(pc.machine, app);
  pc.setEventSource(nullptr);
  EXPECT_TRUE(app.typed.empty());
  EXPECT_EQ(app.bytesToChild, 9u);

  std::string shown;
  for (int i = 0; i < 200 && shown.find("62") == std::string::npos; ++i) {
    waitForOutput(app);
    shown = app.pane.rowText(1);
  }
  // "-1.5" fed by the kernel, then a, ESC [ A, b.
  EXPECT_EQ(shown, " 2d 31 2e 35 61 1b 5b 41 62");
}

}  // namespace
}  // namespace host
