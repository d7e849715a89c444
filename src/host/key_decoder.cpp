#include "host/key_decoder.h"

#include <algorithm>
#include <optional>

#include "host/cp437.h"
#include "platform/mouse.h"
#include "platform/utf8.h"

namespace host {
namespace {

using platform::PcKey;
using platform::ScanCodes;
namespace keyboard = platform::usKeyboard;

constexpr size_t kMaxSequence = 64;  // longer escape sequences are garbage

// Modifier bits as terminals number them (the report's value minus one).
constexpr uint8_t kShiftMod = 1;
constexpr uint8_t kAltMod = 2;
constexpr uint8_t kCtrlMod = 4;
constexpr uint8_t kAllMods = kShiftMod | kAltMod | kCtrlMod;

// A key a terminal can report: one of the US keyboard's, or one of the few it does not list
// (the lock keys, the right Ctrl and Alt), given by its scan code. heldBit marks the
// modifier keys in KeyDecoder::heldModifiers.
struct KeyRef {
  enum class Kind : uint8_t { none, pc, raw };
  Kind kind = Kind::none;
  PcKey pc = PcKey::esc;
  uint8_t scan = 0;
  bool grey = false;
  uint8_t heldBit = 0;
};

constexpr KeyRef pcKey(PcKey k, uint8_t heldBit = 0) {
  return {KeyRef::Kind::pc, k, 0, false, heldBit};
}
constexpr KeyRef rawKey(uint8_t scan, bool grey, uint8_t heldBit = 0) {
  return {KeyRef::Kind::raw, PcKey::esc, scan, grey, heldBit};
}
constexpr KeyRef kNoKey{};

constexpr uint8_t kLeftShiftHeld = 0x01, kRightShiftHeld = 0x02, kLeftCtrlHeld = 0x04,
                  kRightCtrlHeld = 0x08, kLeftAltHeld = 0x10, kRightAltHeld = 0x20;

constexpr KeyRef kCapsLock = rawKey(0x3A, false);
constexpr KeyRef kNumLock = rawKey(0x45, false);
constexpr KeyRef kScrollLock = rawKey(0x46, false);
constexpr KeyRef kRightCtrl = rawKey(0x1D, true, kRightCtrlHeld);
constexpr KeyRef kRightAlt = rawKey(0x38, true, kRightAltHeld);

ScanCodes pressOf(const KeyRef& k) {
  if (k.kind == KeyRef::Kind::pc) return keyboard::press(k.pc);
  ScanCodes out;
  if (k.grey) out.push(0xE0);
  out.push(k.scan);
  return out;
}

ScanCodes releaseOf(const KeyRef& k) {
  if (k.kind == KeyRef::Kind::pc) return keyboard::release(k.pc);
  ScanCodes out;
  if (k.grey) out.push(0xE0);
  out.push(static_cast<uint8_t>(k.scan | 0x80));
  return out;
}

// inner with the modifiers of mods held around it (Alt, then Ctrl, then Left Shift).
ScanCodes withModifiers(uint8_t mods, const ScanCodes& inner) {
  ScanCodes out;
  if (mods & kAltMod) out.append(keyboard::press(PcKey::alt));
  if (mods & kCtrlMod) out.append(keyboard::press(PcKey::ctrl));
  if (mods & kShiftMod) out.append(keyboard::press(PcKey::leftShift));
  out.append(inner);
  if (mods & kShiftMod) out.append(keyboard::release(PcKey::leftShift));
  if (mods & kCtrlMod) out.append(keyboard::release(PcKey::ctrl));
  if (mods & kAltMod) out.append(keyboard::release(PcKey::alt));
  return out;
}

ScanCodes strokeOf(const KeyRef& k) {
  ScanCodes out = pressOf(k);
  out.append(releaseOf(k));
  return out;
}

// The PC way to type a character that has no key: Alt held, its decimal code on the keypad.
ScanCodes typedByCode(uint8_t code) {
  constexpr PcKey kDigits[10] = {PcKey::kp0, PcKey::kp1, PcKey::kp2, PcKey::kp3, PcKey::kp4,
                                 PcKey::kp5, PcKey::kp6, PcKey::kp7, PcKey::kp8, PcKey::kp9};
  ScanCodes digits;
  if (code >= 100) digits.append(keyboard::keystroke(kDigits[code / 100]));
  if (code >= 10) digits.append(keyboard::keystroke(kDigits[(code / 10) % 10]));
  digits.append(keyboard::keystroke(kDigits[code % 10]));
  return withModifiers(kAltMod, digits);
}

// A whole keystroke of a printable ASCII character. A capital letter without Alt or Ctrl is
// typed under Caps Lock, so that no Shift is held; otherwise the keyboard's own Shift is used.
ScanCodes typedCharacter(char ch, uint8_t mods) {
  const bool capital = ch >= 'A' && ch <= 'Z';
  if (capital && (mods & (kAltMod | kCtrlMod)) == 0) {
    ScanCodes out = strokeOf(kCapsLock);
    out.append(withModifiers(mods, *keyboard::character(static_cast<char>(ch - 'A' + 'a'))));
    out.append(strokeOf(kCapsLock));
    return out;
  }
  const auto typed = keyboard::character(ch);
  return typed ? withModifiers(mods, *typed) : ScanCodes{};
}

// Control characters: the keys that send them, else Ctrl with the key of the character.
ScanCodes typedControl(uint8_t byte, uint8_t mods) {
  switch (byte) {
    case 0x0D:
      return withModifiers(mods, keyboard::keystroke(PcKey::enter));
    case 0x09:
      return withModifiers(mods, keyboard::keystroke(PcKey::tab));
    case 0x08:
    case 0x7F:
      return withModifiers(mods, keyboard::keystroke(PcKey::backspace));
    case 0x1B:
      return withModifiers(mods, keyboard::keystroke(PcKey::esc));
    case 0x00:
      return typedCharacter('2', mods | kCtrlMod);
    case 0x1C:
      return typedCharacter('\\', mods | kCtrlMod);
    case 0x1D:
      return typedCharacter(']', mods | kCtrlMod);
    case 0x1E:
      return typedCharacter('6', mods | kCtrlMod);
    case 0x1F:
      return typedCharacter('-', mods | kCtrlMod);
  }
  return typedCharacter(static_cast<char>('a' + byte - 1), mods | kCtrlMod);
}

DecodedInput finished(const ScanCodes& codes, size_t consumed) {
  DecodedInput out;
  out.scanCodes = codes;
  out.consumed = consumed;
  out.result = codes.count > 0 ? DecodeResult::complete : DecodeResult::none;
  return out;
}

DecodedInput nothing(size_t consumed) {
  return finished({}, consumed);
}

DecodedInput partial() {
  DecodedInput out;
  out.result = DecodeResult::partial;
  return out;
}

DecodedInput namedKey(const KeyRef& key, uint8_t mods, size_t consumed) {
  if (key.kind == KeyRef::Kind::none) return nothing(consumed);
  return finished(withModifiers(mods, strokeOf(key)), consumed);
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
  return static_cast<uint8_t>(value >= 1 ? (value - 1) & kAllMods : 0);
}

uint8_t heldAsModifiers(uint8_t held) {
  uint8_t mods = 0;
  if (held & (kLeftShiftHeld | kRightShiftHeld)) mods |= kShiftMod;
  if (held & (kLeftCtrlHeld | kRightCtrlHeld)) mods |= kCtrlMod;
  if (held & (kLeftAltHeld | kRightAltHeld)) mods |= kAltMod;
  return mods;
}

// One key event (kitty protocol) or keystroke (legacy) of a key given by its codes.
DecodedInput keyEvent(KeyDecoder& d, const ScanCodes& press, const ScanCodes& release,
                      uint8_t heldBit, uint8_t mods, Event event, size_t consumed) {
  if (press.count == 0) return nothing(consumed);
  if (event == Event::keystroke) {
    ScanCodes stroke = press;
    stroke.append(release);
    return finished(withModifiers(mods, stroke), consumed);
  }
  if (heldBit != 0) {
    d.heldModifiers =
        event == Event::release ? d.heldModifiers & ~heldBit : d.heldModifiers | heldBit;
    return finished(event == Event::release ? release : press, consumed);
  }
  if (event == Event::release) return finished(release, consumed);
  // Modifiers the report names but whose own press was not reported are held around the key.
  const uint8_t missing = mods & ~heldAsModifiers(d.heldModifiers);
  return finished(withModifiers(missing, press), consumed);
}

DecodedInput keyEvent(KeyDecoder& d, const KeyRef& key, uint8_t mods, Event event,
                      size_t consumed) {
  if (key.kind == KeyRef::Kind::none) return nothing(consumed);
  return keyEvent(d, pressOf(key), releaseOf(key), key.heldBit, mods, event, consumed);
}

// ---- CSI sequences ----

KeyRef letterKey(char final, int firstParam) {
  switch (final) {
    case 'A':
      return pcKey(PcKey::up);
    case 'B':
      return pcKey(PcKey::down);
    case 'C':
      return pcKey(PcKey::right);
    case 'D':
      return pcKey(PcKey::left);
    case 'H':
      return pcKey(PcKey::home);
    case 'F':
      return pcKey(PcKey::end);
    case 'E':
      return pcKey(PcKey::kp5);  // the keypad's middle key without Num Lock
    case 'P':
      return pcKey(PcKey::f1);
    case 'Q':
      return pcKey(PcKey::f2);
    case 'R':
      return firstParam <= 1 ? pcKey(PcKey::f3) : kNoKey;  // else a cursor report
    case 'S':
      return pcKey(PcKey::f4);
    default:
      return kNoKey;
  }
}

KeyRef tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return pcKey(PcKey::home);
    case 2:
      return pcKey(PcKey::ins);
    case 3:
      return pcKey(PcKey::del);
    case 4:
    case 8:
      return pcKey(PcKey::end);
    case 5:
      return pcKey(PcKey::pgUp);
    case 6:
      return pcKey(PcKey::pgDn);
    case 11:
      return pcKey(PcKey::f1);
    case 12:
      return pcKey(PcKey::f2);
    case 13:
      return pcKey(PcKey::f3);
    case 14:
      return pcKey(PcKey::f4);
    case 15:
      return pcKey(PcKey::f5);
    case 17:
      return pcKey(PcKey::f6);
    case 18:
      return pcKey(PcKey::f7);
    case 19:
      return pcKey(PcKey::f8);
    case 20:
      return pcKey(PcKey::f9);
    case 21:
      return pcKey(PcKey::f10);
    default:
      return kNoKey;
  }
}

// The kitty protocol's numbers for keys that have no character. Its keypad navigation keys
// (reported while the terminal's Num Lock is off) are the same PC keypad keys.
struct KittyKey {
  int code;
  KeyRef key;
};
constexpr KittyKey kKittyKeys[] = {
    {9, pcKey(PcKey::tab)},
    {13, pcKey(PcKey::enter)},
    {27, pcKey(PcKey::esc)},
    {127, pcKey(PcKey::backspace)},
    {57358, kCapsLock},
    {57359, kScrollLock},
    {57360, kNumLock},
    {57399, pcKey(PcKey::kp0)},
    {57400, pcKey(PcKey::kp1)},
    {57401, pcKey(PcKey::kp2)},
    {57402, pcKey(PcKey::kp3)},
    {57403, pcKey(PcKey::kp4)},
    {57404, pcKey(PcKey::kp5)},
    {57405, pcKey(PcKey::kp6)},
    {57406, pcKey(PcKey::kp7)},
    {57407, pcKey(PcKey::kp8)},
    {57408, pcKey(PcKey::kp9)},
    {57409, pcKey(PcKey::kpPoint)},
    {57410, pcKey(PcKey::kpSlash)},
    {57411, pcKey(PcKey::kpStar)},
    {57412, pcKey(PcKey::kpMinus)},
    {57413, pcKey(PcKey::kpPlus)},
    {57414, pcKey(PcKey::kpEnter)},
    {57417, pcKey(PcKey::kp4)},
    {57418, pcKey(PcKey::kp6)},
    {57419, pcKey(PcKey::kp8)},
    {57420, pcKey(PcKey::kp2)},
    {57421, pcKey(PcKey::kp9)},
    {57422, pcKey(PcKey::kp3)},
    {57423, pcKey(PcKey::kp7)},
    {57424, pcKey(PcKey::kp1)},
    {57425, pcKey(PcKey::kp0)},
    {57426, pcKey(PcKey::kpPoint)},
    {57427, pcKey(PcKey::kp5)},
    {57441, pcKey(PcKey::leftShift, kLeftShiftHeld)},
    {57442, pcKey(PcKey::ctrl, kLeftCtrlHeld)},
    {57443, pcKey(PcKey::alt, kLeftAltHeld)},
    {57447, pcKey(PcKey::rightShift, kRightShiftHeld)},
    {57448, kRightCtrl},
    {57449, kRightAlt},
};

KeyRef kittyKey(int code) {
  for (const KittyKey& k : kKittyKeys)
    if (k.code == code) return k.key;
  return kNoKey;
}

// A character key of the kitty protocol: the make and break code of the key that types it
// (usKeyboard gives make, break, or 2Ah, make, break, AAh when Shift is needed).
DecodedInput kittyCharacter(KeyDecoder& d, char ch, uint8_t mods, Event event, size_t consumed) {
  if (event == Event::keystroke) return finished(typedCharacter(ch, mods), consumed);
  const auto typed = keyboard::character(ch);
  if (!typed) return nothing(consumed);
  const bool shifted = typed->count == 4;
  ScanCodes press, release;
  press.push(typed->codes[shifted ? 1 : 0]);
  release.push(typed->codes[shifted ? 2 : 1]);
  return keyEvent(d, press, release, 0, shifted ? mods | kShiftMod : mods, event, consumed);
}

DecodedInput kittyReport(KeyDecoder& d, const Params& p, size_t consumed) {
  const int code = p.get(0, 0, -1);
  const uint8_t mods = modifiersOf(p);
  const Event event = eventOf(d, p);
  if (const KeyRef key = kittyKey(code); key.kind != KeyRef::Kind::none)
    return keyEvent(d, key, mods, event, consumed);
  if (code >= 0x20 && code < 0x7F)
    return kittyCharacter(d, static_cast<char>(code), mods, event, consumed);
  // A character without a key of the PC's: typed by its code when pressed.
  const auto cp437 = code > 0 ? unicodeToCp437(static_cast<char32_t>(code)) : std::nullopt;
  if (event == Event::release || !cp437 || *cp437 == 0) return nothing(consumed);
  return finished(typedByCode(*cp437), consumed);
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
  out.result = DecodeResult::complete;
  out.consumed = consumed;
  out.isMouse = true;
  out.mouse.column = std::max(p.get(1, 0, 1), 1) - 1;
  out.mouse.row = std::max(p.get(2, 0, 1), 1) - 1;
  out.mouse.x = static_cast<uint16_t>(
      std::min(out.mouse.column * platform::kMouseUnitsPerCell, int{platform::kMouseMaxX}));
  out.mouse.y = static_cast<uint16_t>(
      std::min(out.mouse.row * platform::kMouseUnitsPerCell, int{platform::kMouseMaxY}));
  out.mouse.buttons = d.mouseButtons;
  return out;
}

DecodedInput csiReport(KeyDecoder& d, std::string_view body, char final, size_t consumed) {
  const Params p = parseParams(body);
  if (p.marker == '<' && (final == 'M' || final == 'm'))
    return mouseReport(d, p, final == 'm', consumed);
  if (p.marker != 0) return nothing(consumed);  // replies to queries
  if (final == 'u') return kittyReport(d, p, consumed);
  if (final == 'Z') return namedKey(pcKey(PcKey::tab), kShiftMod, consumed);
  const KeyRef key = final == '~' ? tildeKey(p.get(0, 0, -1)) : letterKey(final, p.get(0, 0, 1));
  return keyEvent(d, key, modifiersOf(p), eventOf(d, p), consumed);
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
  if (bytes.size() == 2) return timedOut ? finished(typedCharacter('[', kAltMod), 2) : partial();
  if (bytes[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (bytes.size() == 3) return timedOut ? nothing(3) : partial();
    constexpr PcKey kConsoleKeys[] = {PcKey::f1, PcKey::f2, PcKey::f3, PcKey::f4, PcKey::f5};
    const char c = bytes[3];
    if (c >= 'A' && c <= 'E') return namedKey(pcKey(kConsoleKeys[c - 'A']), 0, 4);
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

KeyRef ss3Key(char c) {
  constexpr PcKey kKeypadDigits[10] = {PcKey::kp0, PcKey::kp1, PcKey::kp2, PcKey::kp3, PcKey::kp4,
                                       PcKey::kp5, PcKey::kp6, PcKey::kp7, PcKey::kp8, PcKey::kp9};
  switch (c) {
    case 'M':
      return pcKey(PcKey::kpEnter);
    case 'j':
      return pcKey(PcKey::kpStar);
    case 'k':
      return pcKey(PcKey::kpPlus);
    case 'm':
      return pcKey(PcKey::kpMinus);
    case 'n':
      return pcKey(PcKey::kpPoint);
    case 'o':
      return pcKey(PcKey::kpSlash);
    default:
      break;
  }
  if (c >= 'p' && c <= 'y') return pcKey(kKeypadDigits[c - 'p']);
  return letterKey(c, 1);
}

DecodedInput decodeSs3(std::string_view bytes, bool timedOut) {
  const auto altShiftO = [] { return finished(typedCharacter('O', kAltMod), 2); };
  if (bytes.size() == 2) return timedOut ? altShiftO() : partial();
  size_t i = 2;
  uint8_t mods = 0;
  if (bytes[i] >= '2' && bytes[i] <= '9') {  // old xterm: ESC O 5 P
    mods = static_cast<uint8_t>((bytes[i] - '1') & kAllMods);
    if (++i == bytes.size()) return timedOut ? nothing(i) : partial();
  }
  const auto c = static_cast<uint8_t>(bytes[i]);
  if (!isFinalByte(c)) return i == 2 ? altShiftO() : nothing(i);
  return namedKey(ss3Key(static_cast<char>(c)), mods, i + 1);
}

// ---- ESC and the rest ----

DecodedInput decodeEscape(KeyDecoder& d, std::string_view bytes, bool timedOut) {
  if (bytes.size() == 1) return timedOut ? namedKey(pcKey(PcKey::esc), 0, 1) : partial();
  const auto next = static_cast<uint8_t>(bytes[1]);
  if (next == '[') return decodeCsi(d, bytes, timedOut);
  if (next == 'O') return decodeSs3(bytes, timedOut);
  // Two ESCs are two presses of Esc (closing a window, then leaving), not Alt+Esc.
  if (next == 0x1B || next >= 0x80) return namedKey(pcKey(PcKey::esc), 0, 1);
  if (next < 0x20 || next == 0x7F) return finished(typedControl(next, kAltMod), 2);
  return finished(typedCharacter(static_cast<char>(next), kAltMod), 2);
}

DecodedInput decodeNonAscii(std::string_view bytes, bool timedOut) {
  const platform::Utf8Char c = platform::decodeUtf8(bytes);
  if (c.length == 0) return timedOut ? nothing(bytes.size()) : partial();
  if (c.length < 0) return nothing(1);
  const auto code = unicodeToCp437(c.codePoint);
  if (!code || *code == 0) return nothing(static_cast<size_t>(c.length));
  return finished(typedByCode(*code), static_cast<size_t>(c.length));
}

}  // namespace

DecodedInput decodeInput(KeyDecoder& decoder, std::string_view bytes, int msSinceLastByte,
                         int escapeTimeoutMs) {
  if (bytes.empty()) return nothing(0);
  const bool timedOut = msSinceLastByte >= escapeTimeoutMs;
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (first == 0x1B) return decodeEscape(decoder, bytes, timedOut);
  if (first < 0x20 || first == 0x7F) return finished(typedControl(first, 0), 1);
  if (first < 0x80) return finished(typedCharacter(static_cast<char>(first), 0), 1);
  return decodeNonAscii(bytes, timedOut);
}

}  // namespace host
