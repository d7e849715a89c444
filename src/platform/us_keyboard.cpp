/*
 * Turns keys, key names and typed characters into runs of PC scan codes. Two constant tables hold
 * the mapping: kKeys for keys looked up by PcKey or by name, kLayout for characters looked up by
 * their position in a row. Longer runs are joined from shorter ones through ScanCodes::append,
 * which keeps their order. No state is kept between calls, so a caller that uses press alone must
 * also send the matching release.
 */
#include "platform/us_keyboard.h"

#include <cassert>

namespace platform {
namespace {

constexpr uint8_t kGreyPrefix = 0xE0;
constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kLeftShiftScan = 0x2A;

// The scan code alone does not identify a key: 48h is Up with grey set and KP8 without it.
struct KeyCode {
  PcKey key;
  uint8_t scan;
  bool grey;
  const char* name;
};

// A new PcKey needs a row here, since codeOf searches nothing else; the names in this table are
// also exactly the ones keyNamed accepts.
constexpr KeyCode kKeys[] = {
    {PcKey::esc, 0x01, false, "Esc"},
    {PcKey::enter, 0x1C, false, "Enter"},
    {PcKey::backspace, 0x0E, false, "Backspace"},
    {PcKey::tab, 0x0F, false, "Tab"},
    {PcKey::space, 0x39, false, "Space"},
    {PcKey::f1, 0x3B, false, "F1"},
    {PcKey::f2, 0x3C, false, "F2"},
    {PcKey::f3, 0x3D, false, "F3"},
    {PcKey::f4, 0x3E, false, "F4"},
    {PcKey::f5, 0x3F, false, "F5"},
    {PcKey::f6, 0x40, false, "F6"},
    {PcKey::f7, 0x41, false, "F7"},
    {PcKey::f8, 0x42, false, "F8"},
    {PcKey::f9, 0x43, false, "F9"},
    {PcKey::f10, 0x44, false, "F10"},
    {PcKey::up, 0x48, true, "Up"},
    {PcKey::down, 0x50, true, "Down"},
    {PcKey::left, 0x4B, true, "Left"},
    {PcKey::right, 0x4D, true, "Right"},
    {PcKey::home, 0x47, true, "Home"},
    {PcKey::end, 0x4F, true, "End"},
    {PcKey::pgUp, 0x49, true, "PgUp"},
    {PcKey::pgDn, 0x51, true, "PgDn"},
    {PcKey::ins, 0x52, true, "Ins"},
    {PcKey::del, 0x53, true, "Del"},
    {PcKey::kp0, 0x52, false, "KP0"},
    {PcKey::kp1, 0x4F, false, "KP1"},
    {PcKey::kp2, 0x50, false, "KP2"},
    {PcKey::kp3, 0x51, false, "KP3"},
    {PcKey::kp4, 0x4B, false, "KP4"},
    {PcKey::kp5, 0x4C, false, "KP5"},
    {PcKey::kp6, 0x4D, false, "KP6"},
    {PcKey::kp7, 0x47, false, "KP7"},
    {PcKey::kp8, 0x48, false, "KP8"},
    {PcKey::kp9, 0x49, false, "KP9"},
    {PcKey::kpPoint, 0x53, false, "KP."},
    {PcKey::kpPlus, 0x4E, false, "KP+"},
    {PcKey::kpMinus, 0x4A, false, "KP-"},
    {PcKey::kpStar, 0x37, false, "KP*"},
    {PcKey::kpSlash, 0x35, true, "KP/"},
    {PcKey::kpEnter, 0x1C, true, "KPEnter"},
    {PcKey::leftShift, 0x2A, false, "LShift"},
    {PcKey::rightShift, 0x36, false, "RShift"},
    {PcKey::ctrl, 0x1D, false, "Ctrl"},
    {PcKey::alt, 0x38, false, "Alt"},
};

const KeyCode& codeOf(PcKey key) {
  for (const KeyCode& k : kKeys)
    if (k.key == key) return k;
  // With asserts compiled out, a key that has no row is treated as the first row, Esc.
  assert(false && "every PcKey has a row");
  return kKeys[0];
}

// The typing keys of the US layout, row by row: the plain characters, the shifted ones and
// the scan code of the first key of the row.
struct LayoutRow {
  std::string_view plain;
  std::string_view shifted;
  // One scan code per character of plain, at the same index. A character in shifted shares the
  // index of the plain character on its key, so the three must stay aligned.
  const uint8_t* scans;
};

// The codes are listed one by one because a row need not be consecutive: here 29h is followed by
// 02h, and in the next row 1Bh by 2Bh.
constexpr uint8_t kNumberRowScans[] = {0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                       0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};
constexpr uint8_t kTopRowScans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                                    0x17, 0x18, 0x19, 0x1A, 0x1B, 0x2B};
constexpr uint8_t kHomeRowScans[] = {0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23,
                                     0x24, 0x25, 0x26, 0x27, 0x28};
constexpr uint8_t kBottomRowScans[] = {0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35};
constexpr uint8_t kSpaceScans[] = {0x39};

constexpr LayoutRow kLayout[] = {
    {"`1234567890-=", "~!@#$%^&*()_+", kNumberRowScans},
    {"qwertyuiop[]\\", "QWERTYUIOP{}|", kTopRowScans},
    {"asdfghjkl;'", "ASDFGHJKL:\"", kHomeRowScans},
    {"zxcvbnm,./", "ZXCVBNM<>?", kBottomRowScans},
    {" ", "", kSpaceScans},
};

ScanCodes codes(std::initializer_list<uint8_t> list) {
  ScanCodes out;
  for (const uint8_t code : list) out.push(code);
  return out;
}

ScanCodes plainKeystroke(uint8_t scan) {
  return codes({scan, static_cast<uint8_t>(scan | kBreakBit)});
}

}  // namespace

void ScanCodes::push(uint8_t code) {
  // Sixteen codes are enough for a shifted character (4 codes) inside six plain held keys (2 codes
  // each) or three grey ones (4 each); callers must stay within that.
  assert(count < kCapacity && "a keystroke is a few codes");
  codes[static_cast<size_t>(count++)] = code;
}

void ScanCodes::append(const ScanCodes& more) {
  for (const uint8_t code : more.view()) push(code);
}

// Slots at and past count take no part in the comparison.
bool operator==(const ScanCodes& a, const ScanCodes& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i)
    if (a.codes[static_cast<size_t>(i)] != b.codes[static_cast<size_t>(i)]) return false;
  return true;
}

namespace usKeyboard {

ScanCodes press(PcKey key) {
  const KeyCode& k = codeOf(key);
  return k.grey ? codes({kGreyPrefix, k.scan}) : codes({k.scan});
}

ScanCodes release(PcKey key) {
  const KeyCode& k = codeOf(key);
  // The break bit goes on the scan code and not on the prefix: releasing KPEnter gives E0h 9Ch.
  const auto code = static_cast<uint8_t>(k.scan | kBreakBit);
  return k.grey ? codes({kGreyPrefix, code}) : codes({code});
}

ScanCodes keystroke(PcKey key) {
  ScanCodes out = press(key);
  out.append(release(key));
  return out;
}

// Both strings of a row lead to the same scan code: 'a' gives 1Eh 9Eh, while 'A', at the same
// index of shifted, gives 2Ah 1Eh 9Eh AAh.
std::optional<ScanCodes> character(char c) {
  for (const LayoutRow& row : kLayout) {
    if (const size_t at = row.plain.find(c); at != std::string_view::npos)
      return plainKeystroke(row.scans[at]);
    if (const size_t at = row.shifted.find(c); at != std::string_view::npos) {
      ScanCodes out = codes({kLeftShiftScan});
      out.append(plainKeystroke(row.scans[at]));
      out.push(static_cast<uint8_t>(kLeftShiftScan | kBreakBit));
      return out;
    }
  }
  return std::nullopt;
}

ScanCodes withHeld(std::initializer_list<PcKey> held, const ScanCodes& inner) {
  ScanCodes out;
  for (const PcKey key : held) out.append(press(key));
  out.append(inner);
  // Releasing in reverse nests the held keys: Alt and Left Shift around p give 38h 2Ah 19h 99h AAh
  // B8h.
  for (auto it = std::rbegin(held); it != std::rend(held); ++it) out.append(release(*it));
  return out;
}

std::optional<PcKey> keyNamed(std::string_view name) {
  for (const KeyCode& k : kKeys)
    if (name == k.name) return k.key;
  return std::nullopt;
}

}  // namespace usKeyboard
}  // namespace platform
