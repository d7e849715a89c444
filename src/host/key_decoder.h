#pragma once
// The terminal's input bytes as a US PC keyboard would have sent them: each key the user
// typed becomes the scan codes (set 1: make, break = make | 80h, E0h before the grey keys;
// platform::usKeyboard has them) that the stand-in PC's keyboard controller takes, and each
// SGR mouse report a position in mouse units with the buttons held.
//
// Invariants:
// - decodeInput looks only at the start of the bytes and answers
//     complete: `consumed` bytes gave one keystroke (scanCodes) or one mouse report;
//     partial:  the bytes begin a sequence that is not finished; nothing is consumed: call
//               again with more bytes, or once escapeTimeoutMs have passed since the last
//               byte came, when what is there is taken as it stands (a lone ESC is Esc);
//     none:     `consumed` bytes (0 only for no bytes at all) give nothing for the PC:
//               unknown or malformed sequences, the terminal's replies, keys a PC lacks.
//   Any byte run is consumed by repeated calls; nothing is ever read beyond the bytes given.
// - Without the kitty keyboard protocol one report is one whole keystroke: the modifiers it
//   needs are pressed around it. A shifted symbol holds Left Shift ("+" is 2A 0D 8D AA); a
//   capital letter is typed with Caps Lock switched on and off around it, so that no Shift
//   is held (the calculators refuse a key pressed with Shift); ESC + key is Alt + key, with
//   Shift for a capital (ESC P: Alt + Left Shift + P) and Ctrl for a control character
//   (ESC ^P: Alt + Ctrl + P). Keypad keys stay keypad keys; the grey cursor keys are E0h keys.
// - With the kitty protocol every key report is one event of one key: a press is its make
//   code, a release its break code, so Left and Right Shift pressed and released alone
//   arrive as 2Ah/AAh and 36h/B6h. Modifiers a report names but whose own press was not
//   seen are pressed around the key.
// - A character without a key of its own but with a CP437 code is typed as the PC user
//   types it: Alt held while its decimal code is keyed on the keypad.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/us_keyboard.h"

namespace host {

enum class DecodeResult { complete, partial, none };

struct MouseReport {
  uint16_t x = 0;  // mouse units, 8 per text cell
  uint16_t y = 0;
  uint16_t buttons = 0;  // held after this report: platform::kLeftButton, kRightButton
  int column = 0;        // the text cell, from 0
  int row = 0;
};

struct DecodedInput {
  DecodeResult result = DecodeResult::none;
  size_t consumed = 0;
  platform::ScanCodes scanCodes;  // for the keyboard controller, in order
  bool isMouse = false;
  MouseReport mouse;
};

// What the decoder remembers between reports.
struct KeyDecoder {
  bool kittyEvents = false;   // the terminal took the kitty protocol: reports are events
  uint8_t heldModifiers = 0;  // kitty protocol: modifier keys whose press was reported
  uint16_t mouseButtons = 0;  // buttons held according to the mouse reports
};

DecodedInput decodeInput(KeyDecoder& decoder, std::string_view bytes, int msSinceLastByte,
                         int escapeTimeoutMs);

}  // namespace host
