#pragma once
// The mouse and its driver behind INT 33h: 0 reset and detect, 1 show and 2 hide the
// pointer, 3 position and buttons, 4 set the position, 5 press data, 6 release data.
// Positions are in mouse units: 8 per text cell, 0-639 across and 0-199 down.
//
// Invariants:
// - Without a mouse (PcConfig::mouse false) function 0 returns AX = 0 and every other
//   function leaves the registers as they were; with one, function 0 returns AX = FFFFh,
//   BX = 2 buttons, puts the pointer in the middle, hidden, and forgets earlier presses.
// - The pointer is shown while the show counter is 0; it starts at -1 and never rises above 0.
// - Function 5 (6) with BX = button reports the buttons held in AX, the presses (releases)
//   since the last such call in BX and the position of the last one in CX/DX, then clears
//   the count.
#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace platform {

inline constexpr uint16_t kMouseUnitsPerCell = 8;
inline constexpr uint16_t kMouseMaxX = 639;
inline constexpr uint16_t kMouseMaxY = 199;
inline constexpr uint16_t kLeftButton = 0x01;
inline constexpr uint16_t kRightButton = 0x02;

struct MouseButtonHistory {
  uint16_t count = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

struct Mouse {
  bool installed = false;
  uint16_t x = 320;
  uint16_t y = 100;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int showCounter = -1;
  std::array<MouseButtonHistory, 2> presses{};
  std::array<MouseButtonHistory, 2> releases{};

  bool pointerShown() const { return showCounter == 0; }
};

// The outside world moves the mouse to (x, y) with `buttons` held; changes of the button
// bits are recorded as presses and releases at that position.
void moveMouse(Mouse& mouse, uint16_t x, uint16_t y, uint16_t buttons);

void installMouseDriver(Machine& machine, Mouse& mouse);

}  // namespace platform
