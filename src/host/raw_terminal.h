#pragma once
// RawTerminalMode: the user's terminal set up for the front end for as long as the object
// lives: raw input, the alternate screen, keypad application mode, the kitty keyboard
// protocol when the terminal offers it, and SGR mouse reports when asked for.
//
// Invariants:
// - Whatever was changed is put back: on destruction, and when the process is ended by
//   SIGINT, SIGTERM or SIGHUP or dies of SIGSEGV, SIGBUS, SIGFPE, SIGABRT or SIGILL. The
//   signal path only writes a restore string built in advance and calls tcsetattr (both
//   async-signal-safe), then lets the signal take its default course.
// - Signals that were ignored when the mode started (nohup) stay ignored.
// - At most one RawTerminalMode is active in a process (the signal path has one restore).
// - SIGWINCH makes resizeEventFd() readable; takeResize() drains it.
// - Not a terminal: nothing is changed and active() is false.
#include <string>
#include <string_view>

#include "host/terminfo.h"

namespace host {

struct RawTerminalOptions {
  bool alternateScreen = true;
  bool keypadApplicationMode = true;
  bool kittyKeyboard = true;      // ask for it; used only when the terminal answers the query
  bool mouse = false;             // SGR mouse reports of button presses and releases
  bool resetPenAndCursor = true;  // the restore also resets the pen and shows the cursor
  int queryTimeoutMs = 500;       // how long to wait for the terminal's answers
};

// The kitty keyboard flags asked for: disambiguate (1), report event types (2), report all
// keys as escape codes (8), so that a Shift key pressed and released alone arrives as events.
inline constexpr int kKittyKeyboardFlags = 1 | 2 | 8;

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The size of the terminal on fd (TIOCGWINSZ); false when fd is not a terminal.
bool terminalSize(int fd, TerminalSize& size);

class RawTerminalMode {
 public:
  RawTerminalMode(int inputFd, int outputFd, const TerminalCaps& caps,
                  const RawTerminalOptions& options);
  ~RawTerminalMode();
  RawTerminalMode(const RawTerminalMode&) = delete;
  RawTerminalMode& operator=(const RawTerminalMode&) = delete;

  bool active() const { return active_; }
  // Puts the terminal back at once, as an ending signal does, for a process that ends without
  // unwinding to the destructor; the destructor then has nothing left to put back.
  void restoreNow();
  bool kittyKeyboard() const { return kitty_; }
  int resizeEventFd() const;
  // True when the terminal was resized since the last call.
  bool takeResize();
  // Bytes that arrived while waiting for the terminal's answers and were not part of them
  // (keys typed early); the input decoder takes them first.
  std::string_view pendingInput() const { return pending_; }

 private:
  void negotiateKittyKeyboard(int timeoutMs);
  void publishRestore();

  int inputFd_;
  int outputFd_;
  bool active_ = false;
  bool kitty_ = false;
  bool mouse_ = false;
  TerminalCaps caps_;
  RawTerminalOptions options_;
  std::string pending_;
};

}  // namespace host
