#pragma once
// The notice that the hosted application has ended while the calculator is up: the calculator
// stays until the user leaves it, and its bottom row says why residence will end then.
//
// Invariants:
// - Drawn over the machine's frame as it is shown, never into the machine's video memory, so
//   the calculator's own screen is unchanged and the notice shows whatever it draws.
// - Shown only during a pop-up after the application's end was seen.
#include <string_view>

#include "host/residence.h"
#include "host/screen_renderer.h"

namespace host {

inline constexpr std::string_view kApplicationEndedNotice =
    "The application has ended: Esc or OFF leaves";

void showApplicationEnded(const Residence& r, Frame& frame);

}  // namespace host
