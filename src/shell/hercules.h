#pragma once
// The Hercules graphics card: whether it is there, whether an application in BIOS mode 7
// shows one of its graphics pages, and programming it for text or graphics.
//
// Invariants:
// - The presence test plants the marker word at B000:4000 and B000:C000; only text use of
//   the card leaves both intact, so a marker found means that page holds no graphics.
// - The graphics test only reads video memory; programming writes the mode port 3B8h and
//   the CRT controller at 3B4h/3B5h and ends with the display on.
#include <cstdint>

namespace shell {

struct Shell;

inline constexpr uint16_t kHerculesMarker = 0x1234;

enum class HerculesMode { text, graphicsPage0, graphicsPage1 };

// Watches the card's vertical-retrace bit; when it moves, plants the markers, records the
// card in shell.video.herculesPresent and returns true.
bool detectHerculesCard(Shell& shell);
// 0: text; 1: graphics page 0 is showing; 2: graphics page 1 is showing.
int herculesGraphicsTest(Shell& shell);
void programHerculesCard(Shell& shell, HerculesMode mode);

}  // namespace shell
