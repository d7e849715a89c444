#include "host/plain_text_tracker.h"

#include <algorithm>
#include <cassert>

namespace host {

namespace {

// libvterm keeps a parameter's "more follows" flag (a colon) in bit 31 and reads a parameter
// through the low 31 bits only; an absent one is all ones there.
constexpr long kArgFlagMore = 1L << 31;
constexpr long kArgMask = 0x7FFFFFFFL;
constexpr long kArgAbsent = (1L << 31) - 1;

long argValue(long arg) {
  return arg & kArgMask;
}

bool argAbsent(long arg) {
  return argValue(arg) == kArgAbsent;
}

bool isIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}

}  // namespace

void PlainTextTracker::write(std::string_view bytes) {
  for (const char c : bytes) {
    [[maybe_unused]] const bool taken = step(static_cast<unsigned char>(c));
    assert(taken && "write() is given whole sequences libvterm can hold");
  }
  endWrite();
}

void PlainTextTracker::resize(int rows) {
  rows_ = rows;
  if (scrollBottom_ > -1) scrollBottom_ = std::min(scrollBottom_, rows);
}

bool PlainTextTracker::scrollRegionFull() const {
  return scrollTop_ == 0 && (scrollBottom_ == -1 || scrollBottom_ == rows_);
}

// A private leader libvterm does not know ('<') makes it drop the sequence once it has read the
// parameters into its array.
std::string PlainTextTracker::parameterArray() const {
  std::string sequence = "\x1b[<";
  for (int i = 0; i < kMaxArgs; ++i) {
    const long arg = args_[i];
    const bool more = (arg & kArgFlagMore) != 0;
    if (!argAbsent(arg))
      sequence += std::to_string(static_cast<unsigned long>(arg & ~kArgFlagMore));
    if (i + 1 < kMaxArgs) sequence += more ? ':' : ';';
  }
  return sequence + 'm';
}

bool PlainTextTracker::scrollRegionEmpty() const {
  return (scrollBottom_ == -1 ? rows_ : scrollBottom_) <= scrollTop_;
}

bool PlainTextTracker::plainTextSafe() const {
  if (unknown_ || state_ != ParserState::ground) return false;
  if (insert_ || newline_ || origin_ || !autowrap_ || leftRightMargins_) return false;
  if (!scrollRegionFull() || mayHaveDoubleLines_) return false;
  switch (encoding_[glSet_]) {
    case Encoding::usAscii:
      return true;
    case Encoding::utf8:
      return owed_[glSet_] == 0;
    case Encoding::table:
      return false;
  }
  return false;
}

bool PlainTextTracker::textGoesOnInUtf8() const {
  if (textDecoder_ == kUtf8Decoder) return true;
  return encoding_[textDecoder_ >= 0 ? textDecoder_ : glSet_] == Encoding::utf8;
}

// One byte as libvterm's parser takes it: a few bytes act in every state, the rest by state.
bool PlainTextTracker::step(unsigned char c) {
  if (c == 0x00 || c == 0x7F) {  // ignored, but they end a run of text
    textDecoder_ = -1;
    return true;
  }
  if (c == 0x18 || c == 0x1A) {  // CAN, SUB cancel any sequence
    state_ = ParserState::ground;
    textDecoder_ = -1;
    return true;
  }
  if (c == 0x1B) {
    intermediateCount_ = 0;
    state_ = state_ == ParserState::string ? ParserState::escapeInString : ParserState::escape;
    textDecoder_ = -1;
    return true;
  }
  const bool endsString = c == 0x07 && state_ == ParserState::string;
  if (c < 0x20 && !endsString) {  // a C0 control acts in every state
    textDecoder_ = -1;
    control(c);
    return true;
  }
  switch (state_) {
    case ParserState::escapeInString:
      if (c == 0x5C) {  // ST
        state_ = ParserState::ground;
        return true;
      }
      state_ = ParserState::escape;
      [[fallthrough]];
    case ParserState::escape:
      if (c == 'P' || c == ']') {
        state_ = ParserState::string;
      } else if (c == '[') {
        leaderCount_ = 0;
        droppingArgs_ = false;
        state_ = ParserState::csiLeader;
      } else if (isIntermediate(c)) {
        if (intermediateCount_ == 0) intermediate_ = c;
        intermediateCount_ = std::min(intermediateCount_ + 1, kMaxIntermediates);
      } else if (intermediateCount_ == 0 && c >= 0x40 && c < 0x60) {
        control(static_cast<unsigned char>(c + 0x40));  // a C1 control in its 7-bit form
        state_ = ParserState::ground;
      } else if (c >= 0x30 && c < 0x7F) {
        escapeSequence(c);
        state_ = ParserState::ground;
      }
      return true;  // any other byte is ignored inside an escape sequence
    case ParserState::csiLeader:
      if (c >= 0x3C && c <= 0x3F) {
        if (leaderCount_ == 0) leader_ = c;
        leaderCount_ = std::min(leaderCount_ + 1, kMaxIntermediates);
        return true;
      }
      argCount_ = 0;
      args_[0] = kArgAbsent;
      state_ = ParserState::csiArgs;
      [[fallthrough]];
    case ParserState::csiArgs:
      if (c >= '0' && c <= '9') {
        if (droppingArgs_) return false;
        long& arg = args_[argCount_];
        if (arg == kArgAbsent) arg = 0;
        arg = static_cast<long>(static_cast<unsigned long>(arg) * 10 + (c - '0'));
        return true;
      }
      if (c == ':' || c == ';') {
        if (droppingArgs_ || argCount_ + 1 >= kMaxArgs) {
          droppingArgs_ = true;
          return false;
        }
        if (c == ':') args_[argCount_] |= kArgFlagMore;
        args_[++argCount_] = kArgAbsent;
        return true;
      }
      ++argCount_;
      intermediateCount_ = 0;
      state_ = ParserState::csiIntermediate;
      [[fallthrough]];
    case ParserState::csiIntermediate:
      if (isIntermediate(c)) {
        if (intermediateCount_ == 0) intermediate_ = c;
        intermediateCount_ = std::min(intermediateCount_ + 1, kMaxIntermediates);
        return true;
      }
      if (c >= 0x40 && c <= 0x7E) controlSequence(c);
      state_ = ParserState::ground;  // dispatched, or an invalid sequence dropped
      return true;
    case ParserState::string:
      if (c == 0x07) state_ = ParserState::ground;
      return true;
    case ParserState::ground:
      stepText(c);
      return true;
  }
  return true;
}

// Text: a run starting with an ASCII byte goes to the decoder of the set in GL, one starting
// with a high byte to libvterm's UTF-8 decoder. A UTF-8 decoder takes the whole run up to a
// control; any other decoder stops at the first high byte, which starts a run of its own.
void PlainTextTracker::stepText(unsigned char c) {
  if (textDecoder_ < 0) textDecoder_ = c < 0x80 ? glSet_ : kUtf8Decoder;
  if (textDecoder_ == kUtf8Decoder || encoding_[textDecoder_] == Encoding::utf8) {
    stepUtf8(textDecoder_, c);
  } else if (c >= 0x80) {
    textDecoder_ = kUtf8Decoder;
    stepUtf8(kUtf8Decoder, c);
  }
}

void PlainTextTracker::stepUtf8(int decoder, unsigned char c) {
  int& owed = owed_[decoder];
  if (c < 0x80) {
    owed = 0;
  } else if (c < 0xC0) {
    if (owed > 0) --owed;
  } else if (c < 0xE0) {
    owed = 1;
  } else if (c < 0xF0) {
    owed = 2;
  } else if (c < 0xF8) {
    owed = 3;
  } else if (c < 0xFC) {
    owed = 4;
  } else if (c < 0xFE) {
    owed = 5;
  }
  // 0xFE and 0xFF decode as a replacement character and leave a character begun as it was.
}

void PlainTextTracker::control(unsigned char c) {
  switch (c) {
    case 0x0E:  // SO
      glSet_ = 1;
      break;
    case 0x0F:  // SI
      glSet_ = 0;
      break;
    case 0x8E:  // SS2
    case 0x8F:  // SS3
      unknown_ = true;
      break;
    default:
      break;
  }
}

void PlainTextTracker::escapeSequence(unsigned char final) {
  if (intermediateCount_ == 1) {
    switch (intermediate_) {
      case '#':
        if (final == '3' || final == '4' || final == '6') mayHaveDoubleLines_ = true;
        return;
      case '(':
      case ')':
      case '*':
      case '+': {
        Encoding& set = encoding_[intermediate_ - '('];
        if (final == 'B') set = Encoding::usAscii;
        if (final == '0' || final == 'A') set = Encoding::table;
        return;
      }
      default:
        return;
    }
  }
  if (intermediateCount_ != 0) return;
  switch (final) {
    case 'c':
      hardReset();
      break;
    case '8':  // DECRC
      cursorRestored_ = true;
      break;
    case 'n':  // LS2
      glSet_ = 2;
      break;
    case 'o':  // LS3
      glSet_ = 3;
      break;
    default:
      break;
  }
}

void PlainTextTracker::controlSequence(unsigned char final) {
  if (leaderCount_ > 1 || intermediateCount_ > 1) return;
  const unsigned char leader = leaderCount_ == 1 ? leader_ : 0;
  const unsigned char intermediate = intermediateCount_ == 1 ? intermediate_ : 0;
  if (leader != 0 && leader != '?' && leader != '>') return;
  if (intermediate != 0) return;  // none of the sequences with one touches these modes
  const bool on = final == 'h';
  switch (final) {
    case 'h':
    case 'l':
      if (argAbsent(args_[0])) return;
      if (leader == 0) setMode(argValue(args_[0]), on);
      if (leader == '?') setDecMode(argValue(args_[0]), on);
      return;
    case 'r':
      if (leader == 0) setScrollRegion();
      return;
    default:
      return;
  }
}

void PlainTextTracker::setMode(long mode, bool on) {
  if (mode == 4) insert_ = on;
  if (mode == 20) newline_ = on;
}

void PlainTextTracker::setDecMode(long mode, bool on) {
  if (mode == 6) origin_ = on;
  if (mode == 7) autowrap_ = on;
  if (mode == 69) leftRightMargins_ = on;
}

// DECSTBM as libvterm reads it: the region is kept as given, clamped to the screen, with the
// last row standing for "to the bottom" when it is the screen's; an empty one resets it.
void PlainTextTracker::setScrollRegion() {
  const long top = argAbsent(args_[0]) ? 1 : argValue(args_[0]);
  int first = static_cast<int>(top) - 1;
  int last = argCount_ < 2 || argAbsent(args_[1]) ? -1 : static_cast<int>(argValue(args_[1]));
  first = std::clamp(first, 0, rows_);
  last = std::max(last, -1);
  if (first == 0 && last == rows_) {
    last = -1;
  } else {
    last = std::min(last, rows_);
  }
  if ((last > -1 ? last : rows_) <= first) {
    first = 0;
    last = -1;
  }
  scrollTop_ = first;
  scrollBottom_ = last;
}

// A hard reset restores every mode and character set; it leaves libvterm's own UTF-8 decoder
// as it was.
void PlainTextTracker::hardReset() {
  unknown_ = false;
  encoding_.fill(Encoding::utf8);
  std::fill(owed_.begin(), owed_.begin() + 4, 0);
  glSet_ = 0;
  insert_ = newline_ = origin_ = leftRightMargins_ = false;
  autowrap_ = true;
  scrollTop_ = 0;
  scrollBottom_ = -1;
  mayHaveDoubleLines_ = false;
}

}  // namespace host
