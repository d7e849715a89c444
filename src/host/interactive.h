#pragma once
// One pop-up session in the user's own terminal (/NOPOP): the terminal is taken over (raw
// input, the alternate screen, keypad application mode, the kitty keyboard protocol where the
// terminal offers it, mouse reports with /MOUSE), the machine's text screen is drawn on it in
// coalesced frames while the session runs, and the terminal is given back as it was.
//
// Invariants:
// - The Face needs 80 x 25 cells: a smaller terminal is refused before anything is changed,
//   with the terminal's bell and a message on standard error; so is input or output that is
//   not a terminal.
// - The terminal is restored whatever ends the session: its return, an ending signal, a
//   crash (RawTerminalMode).
// - While the session runs the Pc's event source is the terminal; afterwards the Pc has
//   none, and the speaker no longer reaches the terminal.
// - A resize redraws the whole screen at the new size.
#include <functional>

#include "platform/pc.h"

namespace host {

struct InteractiveOptions {
  int inputFd = 0;
  int outputFd = 1;
  int errorFd = 2;
  const char* programName = "tavp";  // in messages
  bool mouse = false;
  int escapeTimeoutMs = 50;
  int queryTimeoutMs = 500;  // how long the terminal may take to answer the kitty query
};

struct InteractiveCalls {
  // Runs with the terminal as the event source but before the screen is taken over (the
  // start-up pause, while the banner is still visible). May be empty.
  std::function<void()> beforeScreen;
  std::function<void()> session;  // one pop-up session of the calculator
};

inline constexpr int kFaceRows = 25;
inline constexpr int kFaceColumns = 80;

// Returns the exit status: 0 after the session, 1 when the terminal cannot show the Face.
int runInteractive(platform::Pc& pc, const InteractiveOptions& options,
                   const InteractiveCalls& calls);

}  // namespace host
