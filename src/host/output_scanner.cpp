/*
 * Runs output bytes through a small state machine that remembers, between calls, which sequence is
 * open and which screen modes are set. scanOutput jumps from ESC to ESC in plain text and hands
 * the bytes of a sequence to the handler of the current state; a handler returns to ground when
 * its sequence ends. The count of pending bytes then decides how much of the buffer may be passed
 * on. screenModeChanges works apart from the scanner, turning the difference between two sets of
 * modes into sequences.
 */
#include "host/output_scanner.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace host {
namespace {

using State = OutputScanner::State;

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';
constexpr char kCan = '\x18';
constexpr char kSub = '\x1a';
constexpr char kShiftOut = '\x0e';
constexpr char kShiftIn = '\x0f';
// Low enough that a capped value times ten plus a digit still fits an int: 65536 * 10 + 9 =
// 655369.
constexpr int kMaxParam = 1 << 16;

void toGround(OutputScanner& s) {
  s.state = State::ground;
  s.pending = 0;
}

void startCsi(OutputScanner& s) {
  s.state = State::csi;
  s.privateMode = false;
  s.intermediate = 0;
  s.param = 0;
  s.paramCount = 0;
}

void endParam(OutputScanner& s) {
  // Parameters past the sixteenth are dropped, but param is still cleared so that the next one
  // starts from zero.
  if (s.paramCount < static_cast<int>(s.params.size())) s.params[s.paramCount++] = s.param;
  s.param = 0;
}

void softReset(ScreenModes& m) {
  m.scrollTop = m.scrollBottom = 0;
  m.originMode = false;
  m.autowrap = true;
  m.insertMode = false;
  m.g0 = m.g1 = 'B';
  m.shiftOut = false;
}

void setPrivateMode(ScreenModes& m, int number, bool on) {
  switch (number) {
    case 6:
      m.originMode = on;
      return;
    case 7:
      m.autowrap = on;
      return;
    case 69:
      m.leftRightMargins = on;
      return;
    default:
      return;
  }
}

void finishCsi(OutputScanner& s, char final) {
  // The last parameter has no separator after it, so it is stored here. This also fills params[0]
  // when none was written, which the scroll region below relies on.
  endParam(s);
  toGround(s);
  ScreenModes& m = s.modes;
  if (s.privateMode) {
    if (s.intermediate == 0 && (final == 'h' || final == 'l'))
      for (int i = 0; i < s.paramCount; ++i) setPrivateMode(m, s.params[i], final == 'h');
    return;
  }
  if (s.intermediate == '!' && final == 'p') return softReset(m);
  if (s.intermediate != 0) return;
  if (final == 'r') {
    const int top = s.params[0];
    // "CSI r" gives 0 and 0, the whole screen; "CSI 5 r" gives 5 and 0.
    const int bottom = s.paramCount > 1 ? s.params[1] : 0;
    m.scrollTop = top;
    m.scrollBottom = bottom;
    return;
  }
  if (final == 'h' || final == 'l') {
    for (int i = 0; i < s.paramCount; ++i)
      if (s.params[i] == 4) m.insertMode = final == 'h';
  }
}

void escapeByte(OutputScanner& s, char c) {
  const auto u = static_cast<unsigned char>(c);
  switch (c) {
    case '[':
      return startCsi(s);
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      s.state = State::string;
      return;
    case 'N':
    case 'O':
      s.state = State::singleShift;
      return;
    case 'c':
      s.modes = {};
      return toGround(s);
    case kEsc:
      // A second ESC starts the sequence over, so the bytes before it are no longer held back.
      s.pending = 1;
      return;
    case kCan:
    case kSub:
      return toGround(s);
    default:
      break;
  }
  if (u >= 0x20 && u <= 0x2F) {
    s.designator = c;
    s.state = State::escapeIntermediate;
    return;
  }
  // A control inside the sequence is carried out and the sequence goes on; DEL and bytes of
  // 80h and above are ignored there.
  if (u < 0x20 || u >= 0x7F) return;
  // Any other byte from 30h to 7Eh completes a two-byte sequence such as ESC 7.
  toGround(s);
}

void intermediateByte(OutputScanner& s, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u <= 0x2F) return;
  if (c == kEsc) {
    s.state = State::escape;
    s.pending = 1;
    return;
  }
  if (c == kCan || c == kSub) return toGround(s);
  if (u < 0x20 || u >= 0x7F) return;
  // ESC ( 0 sets g0 to '0'; sequences with another first intermediate are consumed without
  // changing a mode.
  if (s.designator == '(') s.modes.g0 = c;
  if (s.designator == ')') s.modes.g1 = c;
  toGround(s);
}

void csiByte(OutputScanner& s, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (c >= '0' && c <= '9') {
    s.param = std::min(s.param * 10 + (c - '0'), kMaxParam);
  } else if (c == ';' || c == ':') {
    endParam(s);
  } else if (u >= 0x3C && u <= 0x3F) {
    s.privateMode = true;
  } else if (u >= 0x20 && u <= 0x2F) {
    s.intermediate = c;
  } else if (u >= 0x40 && u <= 0x7E) {
    finishCsi(s, c);
  } else if (c == kEsc) {
    s.state = State::escape;
    s.pending = 1;
  } else if (c == kCan || c == kSub) {
    toGround(s);
  }
}

void stringByte(OutputScanner& s, char c) {
  if (c == kBel || c == kCan || c == kSub) return toGround(s);
  if (c == kEsc) s.state = State::stringEscape;
}

void stringEscapeByte(OutputScanner& s, char c) {
  if (c == '\\') return toGround(s);
  // Any other sequence ends the string and begins itself.
  s.state = State::escape;
  // The string before this ESC is over and need not be held back: the count restarts at the ESC,
  // and the current byte is added below. After ESC [ that makes 2.
  s.pending = 1;
  escapeByte(s, c);
  // A sequence that this byte already finished has set pending to 0, and it must stay so.
  if (s.state != State::ground) ++s.pending;
}

// SO and SI in a run of text: the last one decides.
void followShifts(ScreenModes& m, const char* text, size_t length) {
  const void* out = ::memrchr(text, kShiftOut, length);
  const void* in = ::memrchr(text, kShiftIn, length);
  if (out == nullptr && in == nullptr) return;
  // Both pointers lie in the same run, so the higher address is the later shift.
  m.shiftOut = out != nullptr && (in == nullptr || out > in);
}

}  // namespace

// Walks back to the last lead byte and compares the length it announces with the bytes present. E2
// 82 at the end gives length 3 against 2, so 2 bytes are held back; E2 82 AC is complete and gives
// 0.
size_t unfinishedUtf8(std::string_view text) {
  // Three bytes are enough, since an unfinished character of at most four bytes lacks at least
  // one.
  const size_t look = std::min<size_t>(text.size(), 3);
  for (size_t back = 1; back <= look; ++back) {
    const auto u = static_cast<unsigned char>(text[text.size() - back]);
    if ((u & 0xC0) == 0x80) continue;  // a continuation byte
    size_t length = 1;
    if ((u & 0xE0) == 0xC0) length = 2;
    if ((u & 0xF0) == 0xE0) length = 3;
    if ((u & 0xF8) == 0xF0) length = 4;
    return length > back ? back : 0;
  }
  return 0;
}

size_t scanOutput(OutputScanner& s, std::string_view buffer, size_t newBytes) {
  // Held-back bytes at the front have already moved the state and pending; scanning them again
  // would count them twice.
  const char* bytes = buffer.data() + (buffer.size() - newBytes);
  size_t i = 0;
  while (i < newBytes) {
    if (s.state == State::ground) {
      const void* found = std::memchr(bytes + i, kEsc, newBytes - i);
      const size_t end = found == nullptr
                             ? newBytes
                             : static_cast<size_t>(static_cast<const char*>(found) - bytes);
      followShifts(s.modes, bytes + i, end - i);
      if (found == nullptr) break;
      i = end + 1;
      s.state = State::escape;
      s.pending = 1;
      continue;
    }
    const char c = bytes[i++];
    // Counted before the handler runs, so that a handler can set pending to 0 or 1 as the final
    // word.
    ++s.pending;
    switch (s.state) {
      case State::ground:
        break;
      case State::escape:
        escapeByte(s, c);
        break;
      case State::escapeIntermediate:
        intermediateByte(s, c);
        break;
      case State::csi:
        csiByte(s, c);
        break;
      case State::string:
        stringByte(s, c);
        break;
      case State::stringEscape:
        stringEscapeByte(s, c);
        break;
      case State::singleShift:
        toGround(s);
        break;
    }
  }
  // The limit keeps the subtraction from wrapping when the sequence began before this buffer; the
  // answer is then 0.
  if (s.state != State::ground) return buffer.size() - std::min(s.pending, buffer.size());
  // Looks at the whole buffer, not just the new bytes, because the lead byte may be among those
  // held back earlier.
  return buffer.size() - unfinishedUtf8(buffer);
}

std::string screenModeChanges(const ScreenModes& from, const ScreenModes& to) {
  std::string out;
  if (from.scrollTop != to.scrollTop || from.scrollBottom != to.scrollBottom) {
    out += "\x1b[";
    if (to.scrollTop != 0 || to.scrollBottom != 0) {
      out += std::to_string(to.scrollTop) + ";";
      // A bottom of 0 is left out, so top 5 with no bottom is written as "CSI 5;r".
      if (to.scrollBottom != 0) out += std::to_string(to.scrollBottom);
    }
    out += 'r';
  }
  if (from.originMode != to.originMode) out += to.originMode ? "\x1b[?6h" : "\x1b[?6l";
  if (from.autowrap != to.autowrap) out += to.autowrap ? "\x1b[?7h" : "\x1b[?7l";
  if (from.insertMode != to.insertMode) out += to.insertMode ? "\x1b[4h" : "\x1b[4l";
  if (from.g0 != to.g0) out += std::string("\x1b(") + to.g0;
  if (from.g1 != to.g1) out += std::string("\x1b)") + to.g1;
  if (from.shiftOut != to.shiftOut) out += to.shiftOut ? kShiftOut : kShiftIn;
  return out;
}

}  // namespace host
