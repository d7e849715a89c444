#pragma once
// The screen a tmux pop-up opens over: the pane's captured screen put into the machine's video
// memory, so that the pop-up frame takes it into the Face buffer and the import reads it as it
// reads an application's screen.
//
// Invariants:
// - The machine's 80 x 25 screen is the window of the pane that holds the pane's cursor (as
//   for the resident mode's application); a pane smaller than that fills the window from the
//   top left, the rest blank.
// - The BIOS cursor of the active page stands where the pane's cursor stands in the window.
#include <string_view>

#include "host/tmux_client.h"
#include "platform/pc.h"

namespace host {

void showPaneOnMachine(platform::Pc& pc, const TmuxPane& pane, std::string_view capture);

}  // namespace host
