#pragma once
// The keyboard BIOS: the INT 09h handler that reads make and break codes from port 60h,
// keeps the shift flags and fills the keystroke buffer, and the INT 16h keyboard service
// (00h wait for a key, 01h peek, 02h shift flags) over that buffer. All state lives in the
// BIOS data area: flags at 0040:0017/0018/0096, buffer head/tail at 0040:001A/001C, buffer
// bounds at 0040:0080/0082.
//
// Invariants:
// - A keystroke that finds the buffer full is dropped and the handler beeps.
// - The handler acknowledges every code on port 61h (bit 7 pulse) and sends a non-specific
//   EOI to the interrupt controller before it returns.
// - Lock keys toggle on the make code only, not again while they are held (typematic
//   repeats); their flag bits (Scroll 10h, Num 20h, Caps 40h, Insert 80h) are separate
//   from the held-key bits (Right Shift 01h, Left Shift 02h, Ctrl 04h, Alt 08h).
// - Codes after an E0h prefix come from the grey keys of the enhanced keyboard: the grey
//   cursor keys ignore Num Lock and Shift, keypad Enter gives 1C0Dh and keypad / 352Fh.
// - Alt held with keypad digits types the character with that decimal code when Alt is
//   released. Ctrl + Scroll Lock is Break: it empties the buffer, stores 0000h, sets bit 7
//   of 0040:0071 and calls INT 1Bh.
// - INT 16h 00h waits through the machine's event pump with interrupts enabled. When the pump
//   reports that nothing will ever come, it returns 011Bh (Esc) without touching the buffer,
//   so a program waiting for a key when a script has ended sees a deterministic Esc.
// - INT 16h 01h on an empty buffer lets in what has arrived (a poll of the event pump) but
//   does not wait: a program that polls between work goes on at full speed, and one that
//   polls while it has nothing to do waits for the machine's next event itself. With a key
//   in the buffer it answers at once. 02h never waits.
#include <cstdint>

#include "platform/machine.h"

namespace platform {

inline constexpr uint16_t kEscKeystroke = 0x011B;

// Installs INT 09h and INT 16h and sets the keyboard fields of the BIOS data area.
void installKeyboardBios(Machine& machine);

// The keystroke at the head of the BIOS buffer, without waiting and without removing it;
// false when the buffer is empty.
bool peekKeystroke(const Machine& machine, uint16_t& keystroke);

// Appends a keystroke word to the BIOS buffer as the keyboard handler does; false when full.
bool putKeystroke(Machine& machine, uint16_t keystroke);

}  // namespace platform
