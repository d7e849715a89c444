#pragma once
// What the jobs of residence share while it lasts: the parts set up for it (the Pc and its
// kernel, the hosted application, the renderer, the installation socket, the terminal's mode)
// and the state of the pop-up and of the frames.
//
// Invariants:
// - The parts outlive the Residence; set-up builds them and runResident tears them down.
// - popup is true from the pop-up's beginning until its end, and only then; window is the
//   window of the application's screen the pop-up covers.
// - modesShown is what the user's terminal was told of the child's key modes while no pop-up
//   is up.
// - Passing the child's output through (no --redraw), `output` has followed every byte the
//   terminal was given, and the first `held` bytes of passBuffer are the child's bytes not yet
//   given to it (an unfinished sequence or UTF-8 character); popupModes are the screen modes
//   the terminal was put in for the pop-up. While cursorAnswerDue is set, the shadow has been
//   fed nothing and `unplaced` holds every byte the terminal was given.
#include <memory>
#include <optional>
#include <string>

#include "host/event_clock.h"
#include "host/grid_renderer.h"
#include "host/hosted_app.h"
#include "host/install_socket.h"
#include "host/output_scanner.h"
#include "host/raw_terminal.h"
#include "host/resident_host.h"
#include "host/screen_renderer.h"
#include "host/shadow_feeder.h"
#include "host/vterm_pane.h"
#include "platform/pc.h"
#include "resident/resident_kernel.h"

namespace host {

struct Residence {
  Residence(platform::Pc& thePc, resident::ResidentKernel& theKernel, HostedApp& theApp,
            GridRenderer& theRenderer, InstallSocket& theSocket, RawTerminalMode& theRaw,
            const ResidentHostOptions& theOptions)
      : pc(thePc),
        kernel(theKernel),
        app(theApp),
        renderer(theRenderer),
        socket(theSocket),
        raw(theRaw),
        options(theOptions) {}

  platform::Pc& pc;
  resident::ResidentKernel& kernel;
  HostedApp& app;
  GridRenderer& renderer;
  InstallSocket& socket;
  RawTerminalMode& raw;
  const ResidentHostOptions& options;

  bool popup = false;
  MachineWindow window;
  Frame machineFrame;
  std::optional<TerminalSize> resizeAfterPopup;
  bool ptyHungUp = false;  // seen during the pop-up; the output is read when it is over
  InputModes modesShown;
  SourceClock::time_point lastFrame{};

  OutputScanner output;
  std::unique_ptr<char[]> passBuffer;
  size_t held = 0;
  ScreenModes popupModes;
  bool popupReverseScreen = false;  // the child's reverse screen was switched off for it
  // The pop-up is on the terminal's alternate screen, because the window holds cells the
  // shadow never saw written: leaving that screen gives them back as they were.
  bool popupOnAlternate = false;
  // Until the terminal says where its cursor stood when residence began (at the latest by
  // cursorAnswerDue), the bytes the terminal was given wait in `unplaced` for the shadow,
  // which cannot place them before it knows where they began.
  std::optional<SourceClock::time_point> cursorAnswerDue;
  std::string unplaced;
  // The terminal did not answer in time: its answer, when it comes late, is not the child's.
  bool cursorAnswerLate = false;
  // Feeds the pane behind the pass-through; the pane is the main thread's only after sync().
  std::unique_ptr<ShadowFeeder> shadow;
};

}  // namespace host
