#pragma once
// Addresses of the BIOS data area (segment 0040h) and of the fixed places in the ROM segment
// that the stand-in BIOS uses. The BIOS keeps all of its state in this memory, so a program
// that reads or patches a field sees what the BIOS itself sees.
//
// Invariants:
// - The keyboard buffer offsets (head, tail, start, end) are offsets within segment 0040h;
//   head == tail means empty, and the buffer is full when advancing the tail would reach the
//   head, so it holds at most (end - start) / 2 - 1 keys.
// - The video parameter table holds four 16-byte blocks of CRTC registers 0-15: 40x25 text,
//   80x25 text, CGA graphics, monochrome text; the INT 1Dh vector points at it.
#include <cstdint>

#include "platform/machine.h"

namespace platform::bda {

inline constexpr uint16_t kSegment = 0x0040;

inline constexpr uint16_t kEquipment = 0x0010;  // word; bits 4-5 initial display
inline constexpr uint16_t kShiftFlags = 0x0017;
inline constexpr uint16_t kShiftFlags2 = 0x0018;  // keys held: left Ctrl/Alt, lock keys
inline constexpr uint16_t kAltKeypad = 0x0019;    // code being typed with Alt + keypad digits
inline constexpr uint16_t kKeyboardHead = 0x001A;
inline constexpr uint16_t kKeyboardTail = 0x001C;
inline constexpr uint16_t kKeyboardBuffer = 0x001E;     // default start of the buffer
inline constexpr uint16_t kKeyboardBufferEnd = 0x003E;  // default end (one past the last word)
inline constexpr uint16_t kVideoMode = 0x0049;
inline constexpr uint16_t kColumns = 0x004A;          // word
inline constexpr uint16_t kPageSize = 0x004C;         // word, bytes
inline constexpr uint16_t kPageStart = 0x004E;        // word, offset in video memory
inline constexpr uint16_t kCursorPositions = 0x0050;  // 8 words: column low, row high
inline constexpr uint16_t kCursorShape = 0x0060;      // word: start line high, end line low
inline constexpr uint16_t kActivePage = 0x0062;
inline constexpr uint16_t kCrtcBase = 0x0063;  // word: 3D4h or 3B4h
inline constexpr uint16_t kModeSelect = 0x0065;
inline constexpr uint16_t kPalette = 0x0066;
inline constexpr uint16_t kTickCount = 0x006C;  // dword
inline constexpr uint16_t kTickRollover = 0x0070;
inline constexpr uint16_t kBreakFlag = 0x0071;       // bit 7 set by Ctrl-Break
inline constexpr uint16_t kKeyboardStart = 0x0080;   // word: buffer start offset
inline constexpr uint16_t kKeyboardEnd = 0x0082;     // word: buffer end offset
inline constexpr uint16_t kKeyboardFlags3 = 0x0096;  // bit 1: last code was E0h; right Ctrl/Alt

// Shift flag bits at 0040:0017.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;

inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// Print-screen status byte (1 while a print screen runs).
inline constexpr FarAddress kPrintScreenStatus = {0x0050, 0x0000};

// The video parameter table in the ROM segment, below the handler addresses.
inline constexpr FarAddress kVideoParameterTable = {Machine::kHandlerSegment, 0x0100};
inline constexpr uint16_t kVideoParameterBlockSize = 16;

}  // namespace platform::bda
