#include "host/key_decoder.h"

#include <algorithm>
#include <cassert>

#include "host/cp437.h"
#include "platform/key_translation.h"
#include "platform/mouse.h"

namespace host {
namespace {

constexpr uint8_t kBreak = 0x80;
constexpr uint8_t kExtended = 0xE0;
constexpr size_t kMaxSequence = 64;  // longer escape sequences are garbage

// Modifier bits as terminals number them (the report's value minus one).
constexpr uint8_t kShiftMod = 1;
constexpr uint8_t kAltMod = 2;
constexpr uint8_t kCtrlMod = 4;

struct ScanKey {
  uint8_t code = 0;  // 0: the PC keyboard has no such key
  bool extended = false;
};

// The PC keys a terminal can name besides the characters.
enum class Key : uint8_t {
  none,
  esc,
  enter,
  tab,
  backspace,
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
  pageUp,
  pageDown,
  insert,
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
  kpDecimal,
  kpPlus,
  kpMinus,
  kpMultiply,
  kpDivide,
  kpEnter,
  leftShift,
  rightShift,
  leftCtrl,
  rightCtrl,
  leftAlt,
  rightAlt,
  capsLock,
  numLock,
  scrollLock,
  count
};

// Set 1 scan codes of the named keys; the grey keys of the enhanced keyboard send E0h first.
constexpr ScanKey kKeyScan[static_cast<size_t>(Key::count)] = {
    {},           {0x01},       {0x1C},       {0x0F},       {0x0E},  // none..backspace
    {0x3B},       {0x3C},       {0x3D},       {0x3E},       {0x3F},  // F1-F5
    {0x40},       {0x41},       {0x42},       {0x43},       {0x44},  // F6-F10
    {0x48, true}, {0x50, true}, {0x4B, true}, {0x4D, true},          // arrows
    {0x47, true}, {0x4F, true}, {0x49, true}, {0x51, true},          // Home End PgUp PgDn
    {0x52, true}, {0x53, true},                                      // Ins Del
    {0x52},       {0x4F},       {0x50},       {0x51},       {0x4B},  // keypad 0-4
    {0x4C},       {0x4D},       {0x47},       {0x48},       {0x49},  // keypad 5-9
    {0x53},       {0x4E},       {0x4A},       {0x37},                // keypad . + - *
    {0x35, true}, {0x1C, true},                                      // keypad / Enter
    {0x2A},       {0x36},       {0x1D},       {0x1D, true},          // Shifts, Ctrls
    {0x38},       {0x38, true},                                      // Alts
    {0x3A},       {0x45},       {0x46},                              // locks
};

ScanKey scanOf(Key key) {
  return kKeyScan[static_cast<size_t>(key)];
}

// A printable ASCII character: the key that types it and whether Shift is needed. Read off
// the keyboard BIOS's own translation table, main keys only (01h-35h and Space): the keypad's
// "*", "-" and "+" are left out, so that "*" is Shift+8 and "+" Shift+=, as a typist makes them.
struct CharKey {
  ScanKey key;
  bool shifted = false;
  bool letter = false;
};

const std::array<CharKey, 128>& charKeys() {
  static const std::array<CharKey, 128> table = [] {
    std::array<CharKey, 128> t{};
    auto take = [&t](uint8_t scan, uint16_t word, bool shifted, bool letter) {
      const auto ch = static_cast<uint8_t>(word & 0xFF);
      if (ch < 0x20 || ch > 0x7E || t[ch].key.code != 0) return;
      t[ch] = {{scan, false}, shifted, letter};
    };
    for (int pass = 0; pass < 2; ++pass) {  // plain columns first, then shifted
      for (uint8_t scan = 1; scan <= platform::kLastTranslatedScan; ++scan) {
        const platform::KeyTranslation& row = platform::keyTranslation(scan);
        const bool letter = row.group == platform::KeyGroup::letter;
        if ((row.group != platform::KeyGroup::plain && !letter) || (scan > 0x35 && scan != 0x39))
          continue;
        take(scan, pass == 0 ? row.plain : row.shifted, pass == 1, letter);
      }
    }
    return t;
  }();
  return table;
}

// ---- building the scan codes ----

class Codes {
 public:
  explicit Codes(DecodedInput& out) : out_(out) {}
  void make(ScanKey k) { emit(k, 0); }
  void release(ScanKey k) { emit(k, kBreak); }
  void modifiersDown(uint8_t mods) {
    if (mods & kAltMod) make(scanOf(Key::leftAlt));
    if (mods & kCtrlMod) make(scanOf(Key::leftCtrl));
    if (mods & kShiftMod) make(scanOf(Key::leftShift));
  }
  void modifiersUp(uint8_t mods) {
    if (mods & kShiftMod) release(scanOf(Key::leftShift));
    if (mods & kCtrlMod) release(scanOf(Key::leftCtrl));
    if (mods & kAltMod) release(scanOf(Key::leftAlt));
  }
  void stroke(ScanKey k, uint8_t mods) {
    modifiersDown(mods);
    make(k);
    release(k);
    modifiersUp(mods);
  }

 private:
  void emit(ScanKey k, uint8_t breakBit) {
    if (k.extended) add(kExtended);
    add(static_cast<uint8_t>(k.code | breakBit));
  }
  void add(uint8_t code) {
    assert(out_.scanCodeCount < DecodedInput::kMaxScanCodes && "keystroke too long");
    out_.scanCodes[static_cast<size_t>(out_.scanCodeCount++)] = code;
  }
  DecodedInput& out_;
};

DecodedInput finished(DecodedInput out, size_t consumed) {
  out.consumed = consumed;
  out.result = out.scanCodeCount > 0 || out.isMouse ? DecodeResult::complete : DecodeResult::none;
  return out;
}

DecodedInput nothing(size_t consumed) {
  DecodedInput out;
  out.consumed = consumed;
  return out;
}

DecodedInput partial() {
  DecodedInput out;
  out.result = DecodeResult::partial;
  return out;
}

// The PC way to type a character that has no key: Alt held, its decimal code on the keypad.
void typeByCode(Codes& codes, uint8_t code) {
  constexpr Key kDigits[10] = {Key::kp0, Key::kp1, Key::kp2, Key::kp3, Key::kp4,
                               Key::kp5, Key::kp6, Key::kp7, Key::kp8, Key::kp9};
  codes.make(scanOf(Key::leftAlt));
  const int digits[3] = {code / 100, (code / 10) % 10, code % 10};
  const int first = code >= 100 ? 0 : code >= 10 ? 1 : 2;
  for (int i = first; i < 3; ++i) codes.stroke(scanOf(kDigits[digits[i]]), 0);
  codes.release(scanOf(Key::leftAlt));
}

// A whole keystroke of a printable ASCII character with the modifiers the report names.
void typeCharacter(Codes& codes, char ch, uint8_t mods) {
  const CharKey& k = charKeys()[static_cast<uint8_t>(ch) & 0x7F];
  if (k.key.code == 0) return;
  if (k.shifted && k.letter && (mods & (kAltMod | kCtrlMod)) == 0) {
    codes.stroke(scanOf(Key::capsLock), 0);
    codes.stroke(k.key, mods);
    codes.stroke(scanOf(Key::capsLock), 0);
    return;
  }
  codes.stroke(k.key, k.shifted ? mods | kShiftMod : mods);
}

// Control characters: the keys that send them, else Ctrl with the key of the character.
void typeControl(Codes& codes, uint8_t byte, uint8_t mods) {
  switch (byte) {
    case 0x0D:
      return codes.stroke(scanOf(Key::enter), mods);
    case 0x09:
      return codes.stroke(scanOf(Key::tab), mods);
    case 0x08:
    case 0x7F:
      return codes.stroke(scanOf(Key::backspace), mods);
    case 0x1B:
      return codes.stroke(scanOf(Key::esc), mods);
    case 0x00:
      return typeCharacter(codes, '2', mods | kCtrlMod);
    case 0x1C:
      return typeCharacter(codes, '\\', mods | kCtrlMod);
    case 0x1D:
      return typeCharacter(codes, ']', mods | kCtrlMod);
    case 0x1E:
      return typeCharacter(codes, '6', mods | kCtrlMod);
    case 0x1F:
      return typeCharacter(codes, '-', mods | kCtrlMod);
  }
  typeCharacter(codes, static_cast<char>('a' + byte - 1), mods | kCtrlMod);
}

DecodedInput controlKey(uint8_t byte, uint8_t mods, size_t consumed) {
  DecodedInput out;
  Codes codes(out);
  typeControl(codes, byte, mods);
  return finished(out, consumed);
}

DecodedInput characterKey(char ch, uint8_t mods, size_t consumed) {
  DecodedInput out;
  Codes codes(out);
  typeCharacter(codes, ch, mods);
  return finished(out, consumed);
}

DecodedInput namedKey(Key key, uint8_t mods, size_t consumed) {
  DecodedInput out;
  if (key == Key::none) return nothing(consumed);
  Codes codes(out);
  codes.stroke(scanOf(key), mods);
  return finished(out, consumed);
}

// ---- escape sequence parameters ----

struct Params {
  static constexpr int kFields = 4;
  static constexpr int kSubfields = 3;
  int value[kFields][kSubfields];  // -1 where a value was left out
  char marker = 0;                 // private marker: < = > ?

  int get(int field, int sub, int fallback) const {
    return value[field][sub] < 0 ? fallback : value[field][sub];
  }
};

Params parseParams(std::string_view text) {
  Params p;
  for (auto& field : p.value) std::fill(std::begin(field), std::end(field), -1);
  if (!text.empty() && text[0] >= '<' && text[0] <= '?') {
    p.marker = text[0];
    text.remove_prefix(1);
  }
  int field = 0, sub = 0;
  for (const char c : text) {
    if (c == ';') {
      ++field, sub = 0;
    } else if (c == ':') {
      ++sub;
    } else if (c >= '0' && c <= '9' && field < Params::kFields && sub < Params::kSubfields) {
      int& v = p.value[field][sub];
      v = std::min((v < 0 ? 0 : v) * 10 + (c - '0'), 9999999);
    }
  }
  return p;
}

// How a report says a key went: as a whole keystroke (a legacy terminal), or as one event.
enum class Event { keystroke, press, release };

Event eventOf(const KeyDecoder& d, const Params& p) {
  const int type = p.get(1, 1, -1);
  if (type == 3) return Event::release;
  if (type == 1 || type == 2) return Event::press;  // a repeat makes the key again
  return d.kittyEvents ? Event::press : Event::keystroke;
}

uint8_t modifiersOf(const Params& p) {
  const int value = p.get(1, 0, 1);
  return static_cast<uint8_t>(value >= 1 ? (value - 1) & (kShiftMod | kAltMod | kCtrlMod) : 0);
}

// Which held-modifier bit (KeyDecoder::heldModifiers) a modifier key owns.
uint8_t heldBitOf(Key key) {
  switch (key) {
    case Key::leftShift:
      return 0x01;
    case Key::rightShift:
      return 0x02;
    case Key::leftCtrl:
      return 0x04;
    case Key::rightCtrl:
      return 0x08;
    case Key::leftAlt:
      return 0x10;
    case Key::rightAlt:
      return 0x20;
    default:
      return 0;
  }
}

uint8_t heldAsModifiers(uint8_t held) {
  uint8_t mods = 0;
  if (held & 0x03) mods |= kShiftMod;
  if (held & 0x0C) mods |= kCtrlMod;
  if (held & 0x30) mods |= kAltMod;
  return mods;
}

// One key event of the kitty protocol (or a legacy keystroke) for a key with a scan code.
DecodedInput keyEvent(KeyDecoder& d, ScanKey key, Key named, uint8_t mods, Event event,
                      size_t consumed) {
  DecodedInput out;
  if (key.code == 0) return nothing(consumed);
  Codes codes(out);
  if (event == Event::keystroke) {
    codes.stroke(key, mods);
    return finished(out, consumed);
  }
  if (const uint8_t bit = heldBitOf(named)) {
    d.heldModifiers = event == Event::release ? d.heldModifiers & ~bit : d.heldModifiers | bit;
    event == Event::release ? codes.release(key) : codes.make(key);
    return finished(out, consumed);
  }
  if (event == Event::release) {
    codes.release(key);
    return finished(out, consumed);
  }
  const uint8_t missing = mods & ~heldAsModifiers(d.heldModifiers);
  codes.modifiersDown(missing);
  codes.make(key);
  codes.modifiersUp(missing);
  return finished(out, consumed);
}

// ---- CSI sequences ----

Key letterKey(char final, int firstParam) {
  switch (final) {
    case 'A':
      return Key::up;
    case 'B':
      return Key::down;
    case 'C':
      return Key::right;
    case 'D':
      return Key::left;
    case 'H':
      return Key::home;
    case 'F':
      return Key::end;
    case 'E':
      return Key::kp5;  // the keypad's middle key without Num Lock
    case 'P':
      return Key::f1;
    case 'Q':
      return Key::f2;
    case 'R':
      return firstParam <= 1 ? Key::f3 : Key::none;  // else a cursor position reply
    case 'S':
      return Key::f4;
    default:
      return Key::none;
  }
}

Key tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Key::home;
    case 2:
      return Key::insert;
    case 3:
      return Key::del;
    case 4:
    case 8:
      return Key::end;
    case 5:
      return Key::pageUp;
    case 6:
      return Key::pageDown;
    case 11:
      return Key::f1;
    case 12:
      return Key::f2;
    case 13:
      return Key::f3;
    case 14:
      return Key::f4;
    case 15:
      return Key::f5;
    case 17:
      return Key::f6;
    case 18:
      return Key::f7;
    case 19:
      return Key::f8;
    case 20:
      return Key::f9;
    case 21:
      return Key::f10;
    default:
      return Key::none;
  }
}

// The kitty protocol's numbers for keys that have no character.
struct KittyKey {
  int code;
  Key key;
};
constexpr KittyKey kKittyKeys[] = {
    {9, Key::tab},          {13, Key::enter},         {27, Key::esc},
    {127, Key::backspace},  {57358, Key::capsLock},   {57359, Key::scrollLock},
    {57360, Key::numLock},  {57399, Key::kp0},        {57400, Key::kp1},
    {57401, Key::kp2},      {57402, Key::kp3},        {57403, Key::kp4},
    {57404, Key::kp5},      {57405, Key::kp6},        {57406, Key::kp7},
    {57407, Key::kp8},      {57408, Key::kp9},        {57409, Key::kpDecimal},
    {57410, Key::kpDivide}, {57411, Key::kpMultiply}, {57412, Key::kpMinus},
    {57413, Key::kpPlus},   {57414, Key::kpEnter},    {57417, Key::kp4},
    {57418, Key::kp6},      {57419, Key::kp8},        {57420, Key::kp2},
    {57421, Key::kp9},      {57422, Key::kp3},        {57423, Key::kp7},
    {57424, Key::kp1},      {57425, Key::kp0},        {57426, Key::kpDecimal},
    {57427, Key::kp5},      {57441, Key::leftShift},  {57442, Key::leftCtrl},
    {57443, Key::leftAlt},  {57447, Key::rightShift}, {57448, Key::rightCtrl},
    {57449, Key::rightAlt},
};

Key kittyKey(int code) {
  for (const KittyKey& k : kKittyKeys)
    if (k.code == code) return k.key;
  return Key::none;
}

DecodedInput kittyReport(KeyDecoder& d, const Params& p, size_t consumed) {
  const int code = p.get(0, 0, -1);
  const uint8_t mods = modifiersOf(p);
  const Event event = eventOf(d, p);
  if (const Key named = kittyKey(code); named != Key::none)
    return keyEvent(d, scanOf(named), named, mods, event, consumed);
  if (code < 0x20 || code >= 0x7F) {
    // A character without a key of the PC's: typed by its code when pressed.
    const auto cp437 = code > 0 ? unicodeToCp437(static_cast<char32_t>(code)) : std::nullopt;
    if (event == Event::release || !cp437 || *cp437 == 0) return nothing(consumed);
    DecodedInput out;
    Codes codes(out);
    typeByCode(codes, *cp437);
    return finished(out, consumed);
  }
  const CharKey& k = charKeys()[static_cast<size_t>(code)];
  if (event == Event::keystroke) return characterKey(static_cast<char>(code), mods, consumed);
  return keyEvent(d, k.key, Key::none, k.shifted ? mods | kShiftMod : mods, event, consumed);
}

DecodedInput mouseReport(KeyDecoder& d, const Params& p, bool released, size_t consumed) {
  const int b = p.get(0, 0, 0);
  if (b & 64) return nothing(consumed);  // the wheel: a PC mouse has none
  const bool motion = (b & 32) != 0;
  const int button = b & 3;
  const uint16_t bit = button == 0   ? platform::kLeftButton
                       : button == 2 ? platform::kRightButton
                                     : 0;
  if (bit == 0 && !motion) return nothing(consumed);
  if (!motion) d.mouseButtons = released ? d.mouseButtons & ~bit : d.mouseButtons | bit;
  DecodedInput out;
  out.isMouse = true;
  out.mouse.column = std::max(p.get(1, 0, 1), 1) - 1;
  out.mouse.row = std::max(p.get(2, 0, 1), 1) - 1;
  out.mouse.x = static_cast<uint16_t>(
      std::min(out.mouse.column * platform::kMouseUnitsPerCell, int{platform::kMouseMaxX}));
  out.mouse.y = static_cast<uint16_t>(
      std::min(out.mouse.row * platform::kMouseUnitsPerCell, int{platform::kMouseMaxY}));
  out.mouse.buttons = d.mouseButtons;
  return finished(out, consumed);
}

DecodedInput csiReport(KeyDecoder& d, std::string_view body, char final, size_t consumed) {
  const Params p = parseParams(body);
  if (p.marker == '<' && (final == 'M' || final == 'm'))
    return mouseReport(d, p, final == 'm', consumed);
  if (p.marker != 0) return nothing(consumed);  // replies to queries
  if (final == 'u') return kittyReport(d, p, consumed);
  if (final == 'Z') return namedKey(Key::tab, kShiftMod, consumed);
  const Key key = final == '~' ? tildeKey(p.get(0, 0, -1)) : letterKey(final, p.get(0, 0, 1));
  if (key == Key::none) return nothing(consumed);
  return keyEvent(d, scanOf(key), key, modifiersOf(p), eventOf(d, p), consumed);
}

bool isParameterByte(uint8_t c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(uint8_t c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(uint8_t c) {
  return c >= 0x40 && c <= 0x7E;
}

// bytes start with ESC [.
DecodedInput decodeCsi(KeyDecoder& d, std::string_view bytes, bool timedOut) {
  if (bytes.size() == 2) return timedOut ? characterKey('[', kAltMod, 2) : partial();
  if (bytes[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (bytes.size() == 3) return timedOut ? nothing(3) : partial();
    const char c = bytes[3];
    if (c >= 'A' && c <= 'E')
      return namedKey(static_cast<Key>(static_cast<int>(Key::f1) + (c - 'A')), 0, 4);
    return nothing(3);
  }
  size_t i = 2;
  while (i < bytes.size() && isParameterByte(static_cast<uint8_t>(bytes[i]))) ++i;
  const size_t bodyEnd = i;
  while (i < bytes.size() && isIntermediateByte(static_cast<uint8_t>(bytes[i]))) ++i;
  if (i >= kMaxSequence) return nothing(i);
  if (i == bytes.size()) return timedOut ? nothing(i) : partial();
  const auto c = static_cast<uint8_t>(bytes[i]);
  if (!isFinalByte(c)) return nothing(i);   // broken off: the byte starts something new
  if (bodyEnd != i) return nothing(i + 1);  // intermediates: nothing a key sends
  return csiReport(d, bytes.substr(2, bodyEnd - 2), static_cast<char>(c), i + 1);
}

// ---- SS3 sequences: cursor keys, F1-F4 and the keypad in application mode ----

Key ss3Key(char c) {
  switch (c) {
    case 'M':
      return Key::kpEnter;
    case 'j':
      return Key::kpMultiply;
    case 'k':
      return Key::kpPlus;
    case 'm':
      return Key::kpMinus;
    case 'n':
      return Key::kpDecimal;
    case 'o':
      return Key::kpDivide;
    default:
      break;
  }
  if (c >= 'p' && c <= 'y') return static_cast<Key>(static_cast<int>(Key::kp0) + (c - 'p'));
  return letterKey(c, 1);
}

DecodedInput decodeSs3(std::string_view bytes, bool timedOut) {
  if (bytes.size() == 2) return timedOut ? characterKey('O', kAltMod, 2) : partial();
  size_t i = 2;
  uint8_t mods = 0;
  if (bytes[i] >= '2' && bytes[i] <= '9') {  // old xterm: ESC O 5 P
    mods = static_cast<uint8_t>((bytes[i] - '1') & (kShiftMod | kAltMod | kCtrlMod));
    if (++i == bytes.size()) return timedOut ? nothing(i) : partial();
  }
  const auto c = static_cast<uint8_t>(bytes[i]);
  if (!isFinalByte(c)) return i == 2 ? characterKey('O', kAltMod, 2) : nothing(i);
  return namedKey(ss3Key(static_cast<char>(c)), mods, i + 1);
}

// ---- ESC ----

DecodedInput decodeEscape(KeyDecoder& d, std::string_view bytes, bool timedOut) {
  if (bytes.size() == 1) return timedOut ? namedKey(Key::esc, 0, 1) : partial();
  const auto next = static_cast<uint8_t>(bytes[1]);
  if (next == '[') return decodeCsi(d, bytes, timedOut);
  if (next == 'O') return decodeSs3(bytes, timedOut);
  // Two ESCs are two presses of Esc (closing a window, then leaving), not Alt+Esc.
  if (next == 0x1B || next >= 0x80) return namedKey(Key::esc, 0, 1);
  if (next < 0x20 || next == 0x7F) return controlKey(next, kAltMod, 2);
  return characterKey(static_cast<char>(next), kAltMod, 2);
}

DecodedInput decodeNonAscii(std::string_view bytes, bool timedOut) {
  const Utf8Char c = decodeUtf8(bytes);
  if (c.length == 0) return timedOut ? nothing(bytes.size()) : partial();
  if (c.length < 0) return nothing(1);
  const auto code = unicodeToCp437(c.codePoint);
  if (!code || *code == 0) return nothing(static_cast<size_t>(c.length));
  DecodedInput out;
  Codes codes(out);
  typeByCode(codes, *code);
  return finished(out, static_cast<size_t>(c.length));
}

}  // namespace

DecodedInput decodeInput(KeyDecoder& decoder, std::string_view bytes, int msSinceLastByte,
                         int escapeTimeoutMs) {
  if (bytes.empty()) return nothing(0);
  const bool timedOut = msSinceLastByte >= escapeTimeoutMs;
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == 0x1B) return decodeEscape(decoder, bytes, timedOut);
  if (first < 0x20 || first == 0x7F) return controlKey(first, 0, 1);
  if (first < 0x80) return characterKey(static_cast<char>(first), 0, 1);
  return decodeNonAscii(bytes, timedOut);
}

}  // namespace host
