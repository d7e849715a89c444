#pragma once
// The scan codes a US PC keyboard (enhanced layout) sends for a key or a typed character:
// the terminal input decoder and the batch runner turn what they read into these, and the
// keyboard controller takes them as if a user had pressed the keys.
//
// Invariants:
// - A keystroke is the make code(s) followed by the break code(s); a break code is the make
//   code with bit 7 set.
// - The grey keys of the enhanced keyboard (the separate cursor block, keypad Enter and
//   keypad /) send the prefix E0h before their make and their break code.
// - A printable ASCII character that needs Shift is typed with Left Shift held around it:
//   2Ah, make, break, AAh. Capital letters are typed that way too.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

enum class PcKey {
  esc,
  enter,
  backspace,
  tab,
  space,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  up,
  down,
  left,
  right,
  home,
  end,
  pgUp,
  pgDn,
  ins,
  del,
  kp0,
  kp1,
  kp2,
  kp3,
  kp4,
  kp5,
  kp6,
  kp7,
  kp8,
  kp9,
  kpPoint,
  kpPlus,
  kpMinus,
  kpStar,
  kpSlash,
  kpEnter,
  leftShift,
  rightShift,
  ctrl,
  alt,
};

// A short run of scan codes (one keystroke, or a few held keys around one).
struct ScanCodes {
  static constexpr int kCapacity = 16;
  std::array<uint8_t, kCapacity> codes{};
  int count = 0;

  void push(uint8_t code);
  void append(const ScanCodes& more);
  std::span<const uint8_t> view() const { return {codes.data(), static_cast<size_t>(count)}; }
  friend bool operator==(const ScanCodes& a, const ScanCodes& b);
};

namespace usKeyboard {

ScanCodes press(PcKey key);
ScanCodes release(PcKey key);
ScanCodes keystroke(PcKey key);

// Typing a printable ASCII character (20h-7Eh); nothing for other characters.
std::optional<ScanCodes> character(char c);

// The keys `held` pressed in order, then `inner`, then the held keys released in reverse
// order: Alt + Left Shift + P is withHeld({alt, leftShift}, *character('p')).
ScanCodes withHeld(std::initializer_list<PcKey> held, const ScanCodes& inner);

// A key by its name: Esc Enter Backspace Tab Space F1..F10 Up Down Left Right PgUp PgDn Home
// End Ins Del KP0..KP9 KP. KP+ KP- KP* KP/ KPEnter LShift RShift Ctrl Alt (exact case).
std::optional<PcKey> keyNamed(std::string_view name);

}  // namespace usKeyboard
}  // namespace platform
