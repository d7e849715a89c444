#pragma once
// The hosted application: the user's shell (or the command given) on a pseudo-terminal with
// its screen in a pane, and the application's side on the stand-in PC, which reads the keys
// the machine's keyboard path delivers and hands them on to the child.
//
// Invariants:
// - TypedKeys keeps, in the order they were typed, the bytes of every keystroke that reached
//   the BIOS buffer, and bytes the PC made no keystroke of (keys a PC lacks, sequences it does
//   not know); those are sent as soon as every keystroke typed before them has been read. The
//   hotkey's bytes are never queued.
// - The application on the PC reads with DOS console input without echo (function 07h), as a
//   program waiting at its prompt does: InDOS is 1 while it waits, so the kernel's idle
//   handler can pop up at once. A read that took a keystroke from the BIOS buffer sends that
//   keystroke's bytes, so escape sequences reach the child as they were typed; a read that
//   took nothing from the buffer is the kernel's export feed, and its character is sent.
// - The modes in which the child wants keys sent (cursor keys, keypad, bracketed paste, mouse
//   reports, focus reports) are followed in its output, so the user's terminal can be put
//   into them while no pop-up is up.
// - Output is parsed only when asked for (pumpHostedOutput): while the calculator is up,
//   nothing of the child's output is read.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "host/pty_process.h"
#include "host/vterm_pane.h"
#include "platform/machine.h"

namespace host {

class TypedKeys {
 public:
  // Bytes that made `keystrokes` keystrokes in the BIOS buffer (0: none, sent when reached).
  void typed(std::string_view bytes, int keystrokes);
  // The application read a keystroke from the buffer: appends its bytes, and the bytes
  // without a keystroke that follow it, to out.
  void keystrokeRead(std::string& out);
  // Appends the bytes without a keystroke that wait at the head.
  void takeReady(std::string& out);
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::string bytes;
    int keystrokes = 0;
  };
  std::deque<Entry> entries_;
};

// The key-sending modes of the terminal the child believes it has.
struct InputModes {
  bool cursorKeys = false;  // DECCKM: cursor keys send ESC O
  bool keypad = false;      // DECKPAM: the keypad sends ESC O
  bool bracketedPaste = false;
  bool focusReports = false;
  bool mouseClicks = false;  // 1000
  bool mouseDrags = false;   // 1002
  bool mouseMotion = false;  // 1003
  bool mouseUtf8 = false;    // 1005
  bool mouseSgr = false;     // 1006
  bool mouseUrxvt = false;   // 1015
  friend bool operator==(const InputModes&, const InputModes&) = default;
};

// Follows escape sequences across reads; only mode changes are looked at.
struct ModeScanner {
  enum class State : uint8_t { ground, escape, csi };
  State state = State::ground;
  bool privateMode = false;
  bool intermediate = false;
  int param = 0;
  int paramCount = 0;
  std::array<int, 16> params{};
  InputModes modes;
};

void scanModes(ModeScanner& scanner, std::string_view bytes);
// The sequences that take a terminal from one set of modes to the other.
std::string modeChanges(const InputModes& from, const InputModes& to);

struct HostedApp {
  HostedApp(int rows, int cols) : pane(rows, cols) {}

  PtyProcess process;
  VtermPane pane;
  TypedKeys typed;
  ModeScanner modes;
  bool outputEnded = false;      // the terminal was hung up
  bool extendedPending = false;  // the next read is the scan-code half of an extended key
  // Where the BIOS buffer's head stood when the application's read began, or when a pop-up
  // during that read ended (the calculator's keys are not the application's).
  uint16_t readStartHead = 0;
  // Why residence ends, once it does: the child's exit status, or 128 + the signal that ended
  // the resident program.
  std::optional<int> endStatus;
  uint64_t bytesToChild = 0;
};

// Starts the child at the pane's size with TERM set to terminalType (nullptr: TERM as it is)
// and the variables given.
PtyError startHostedApp(HostedApp& app, std::vector<std::string> command,
                        std::vector<std::string> environment,
                        const char* terminalType = kPaneTerminalType);

// Reads what the child wrote, up to about maxBytes, into the pane and the mode scanner, and
// sends the pane's replies; the bytes read, 0 when nothing was there.
size_t pumpHostedOutput(HostedApp& app, size_t maxBytes);

// Sends bytes to the child (queued when its terminal is full).
void sendToChild(HostedApp& app, std::string_view bytes);

// Looks whether the child has ended; its exit status becomes the end status.
bool hostedAppEnded(HostedApp& app);

// One read of the application on the PC: fromBuffer says whether it took a keystroke from the
// BIOS buffer, character is what DOS returned.
void applicationRead(HostedApp& app, bool fromBuffer, uint8_t character);

// A pop-up ended during the application's read: the keystrokes the calculator took from the
// BIOS buffer are not the application's.
void popupEndedDuringRead(platform::Machine& machine, HostedApp& app);

// The application's side on the stand-in PC: reads keys through DOS until residence ends.
void runApplication(platform::Machine& machine, HostedApp& app);

}  // namespace host
