#pragma once
// The resident program in the user's terminal: it hosts the application on a pseudo-terminal
// and serves the stand-in PC on which the resident kernel watches every key for the hotkey;
// the pop-up shows the calculator over the window of the application's screen that holds its
// cursor.
//
// Invariants:
// - Two ways to show the application. Passing its output through (the default), the terminal
//   stays on its normal screen and gets the child's bytes unchanged, while a shadow screen
//   (the pane's grid) follows the same bytes; nothing is cleared at the start or the end, and
//   the terminal's modes at the end are the ones the child left. With `redraw`, the terminal
//   is on its alternate screen and the application's screen is drawn from the grid in
//   coalesced frames.
// - One place that waits: the Pc's event source, which blocks in poll(2) on the terminal's
//   input, the application's pseudo-terminal, the resize self-pipe, the installation socket,
//   the child's exit and the ending signals, with a time limit only when something is due. An
//   idle resident program sleeps without waking up.
// - Timer ticks are delivered while the machine waits on time (the pop-up's pause) and while
//   the kernel has a hotkey pending, and never otherwise.
// - While no pop-up is up every keystroke passes the machine's keyboard path (IRQ 1, INT 09h
//   with the kernel's hotkey test, the BIOS buffer) to the application on the PC, which hands
//   it to the child as the bytes typed. The user's terminal sends keys in the modes the child
//   asked for.
// - While the pop-up is up the child's output is not read; keys go to the calculator only;
//   the terminal is in keypad application mode (and reports mouse clicks with /MOUSE). A
//   terminal smaller than 80 x 25 refuses the pop-up with its bell. When the pop-up ends the
//   window is put back from the grid as it was before.
// - The child's environment names the installation socket (TAVRO_<PROGRAM>_SOCKET).
// - Residence ends when the child exits, or when SIGHUP, SIGTERM or SIGINT comes (a pop-up then
//   ends as by Esc first). Whatever ends it, a setup failure too, the terminal, the Pc's event
//   source, its DOS output and the socket's directory are all put back or removed, and the
//   child is hung up.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/event_clock.h"
#include "platform/pc.h"
#include "resident/options.h"
#include "resident/resident_kernel.h"
#include "shell/shell.h"

namespace host {

struct ResidentHostOptions {
  int inputFd = 0;
  int outputFd = 1;
  int errorFd = 2;
  const char* programName = "tavp";  // in messages and the socket's variable
  std::vector<std::string> command;  // empty: the user's $SHELL
  bool mouse = false;                // the pop-up takes mouse clicks
  int escapeTimeoutMs = 50;
  std::chrono::milliseconds refreshInterval{16};
  ClockNow now = &SourceClock::now;  // test seam
  // False: the child's output passes to the terminal as it is, on its normal screen. True: the
  // terminal is taken over (alternate screen) and the child's screen is redrawn from the
  // grid in coalesced frames, for slow links.
  bool redraw = false;
};

// Sets up residence, installs the kernel with params (its pop-up entry wrapped so that the
// session appears over the application's screen) and serves the application until the child
// ends. Returns the child's exit status (128 + the signal when an ending signal came first),
// or -1 when residence could not be set up (no
// terminal, no socket, no pseudo-terminal, or installResident refused; a message on the error
// output says why, except for the kernel's refusal, which the caller reports).
int runResident(platform::Pc& pc, resident::ResidentKernel& kernel, resident::ResidentParams params,
                const ResidentHostOptions& options);

// Start-up's installResident call for a program: the kernel set up for the shell, its profile
// and the settings, the session as its pop-up, and residence as runResident serves it. The call
// returns when residence is over, with runResident's answer: the application's exit status
// (which the program then exits with), or -1 when residence could not be had (start-up then
// reports that the program could not be loaded).
std::function<int()> residentInstaller(platform::Pc& pc, shell::Shell& shell,
                                       const resident::Settings& settings, const char* programName,
                                       std::function<void()> session);

}  // namespace host
