/*
 * Translates between SGR parameters and a pen with its font, in both directions. applyPlainSgr
 * first parses all the text into numbers, then applies them in order to copies of the pen and
 * font, which replace the caller's only if every parameter was understood. penSgr goes the other
 * way and writes a whole pen from a reset, without needing to know the pen before it.
 */
#include "host/pen_sgr.h"

#include <array>

namespace host {

namespace {

constexpr int kMaxParams = 16;
// Keeps an empty parameter apart from a written 0: both reset the pen, but a colour with an empty
// part is refused.
constexpr long kAbsent = -1;
constexpr long kTooLarge = 1000;

void setFlag(CellAttr& attr, uint8_t flag, bool on) {
  attr.flags = static_cast<uint8_t>(on ? attr.flags | flag : attr.flags & ~flag);
}

// Style 0 clears both style flags, so a single underline replaces an earlier double or curly one.
void setUnderline(CellAttr& pen, bool on, uint8_t style) {
  setFlag(pen, kAttrUnderline, on);
  setFlag(pen, kAttrUnderlineDouble, style == kAttrUnderlineDouble);
  setFlag(pen, kAttrUnderlineCurly, style == kAttrUnderlineCurly);
}

// The colour of "38;..." or "48;..." starting at params[at + 1]; how many parameters it took,
// 0 when it is not a plain one.
int plainColour(const std::array<long, kMaxParams>& params, int count, int at, CellColor& colour) {
  if (at + 1 >= count || params[at + 1] == kAbsent) return 0;
  // An absent part is -1 and fails the range test too.
  const auto part = [&](int i) { return i < count && params[i] >= 0 && params[i] <= 255; };
  if (params[at + 1] == 5 && part(at + 2)) {
    colour = {ColorKind::indexed, static_cast<uint8_t>(params[at + 2]), 0, 0, 0};
    return 2;
  }
  if (params[at + 1] == 2 && part(at + 2) && part(at + 3) && part(at + 4)) {
    colour = {ColorKind::rgb, 0, static_cast<uint8_t>(params[at + 2]),
              static_cast<uint8_t>(params[at + 3]), static_cast<uint8_t>(params[at + 4])};
    return 4;
  }
  return 0;
}

}  // namespace

bool applyPlainSgr(std::string_view text, CellAttr& pen, int& font) {
  std::array<long, kMaxParams> params;
  int count = 0;
  params[0] = kAbsent;
  for (const char c : text) {
    if (c == ';') {
      // count is the index of the current parameter here, so a sixteenth semicolon would step past
      // the array.
      if (++count >= kMaxParams) return false;
      params[count] = kAbsent;
    } else if (c >= '0' && c <= '9') {
      long& value = params[count];
      value = (value == kAbsent ? 0 : value * 10) + (c - '0');
      if (value >= kTooLarge) return false;
    } else {
      return false;
    }
  }
  // From index to number of parameters; empty text leaves one absent parameter, which resets the
  // pen.
  ++count;
  CellAttr result = pen;
  int resultFont = font;
  for (int i = 0; i < count; ++i) {
    const long p = params[i];
    if (p == kAbsent || p == 0) {
      result = {};
      resultFont = 0;
    } else if (p == 1 || p == 22) {
      setFlag(result, kAttrBold, p == 1);
    } else if (p == 3 || p == 23) {
      setFlag(result, kAttrItalic, p == 3);
    } else if (p == 4) {
      setUnderline(result, true, 0);
    } else if (p == 21) {
      setUnderline(result, true, kAttrUnderlineDouble);
    } else if (p == 24) {
      setUnderline(result, false, 0);
    } else if (p == 5 || p == 25) {
      setFlag(result, kAttrBlink, p == 5);
    } else if (p == 7 || p == 27) {
      setFlag(result, kAttrReverse, p == 7);
    } else if (p == 9 || p == 29) {
      setFlag(result, kAttrStrike, p == 9);
    } else if (p >= 30 && p <= 37) {
      result.fg = {ColorKind::indexed, static_cast<uint8_t>(p - 30), 0, 0, 0};
    } else if (p >= 40 && p <= 47) {
      result.bg = {ColorKind::indexed, static_cast<uint8_t>(p - 40), 0, 0, 0};
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the first eight: 94 becomes index 12.
      result.fg = {ColorKind::indexed, static_cast<uint8_t>(p - 90 + 8), 0, 0, 0};
    } else if (p >= 100 && p <= 107) {
      result.bg = {ColorKind::indexed, static_cast<uint8_t>(p - 100 + 8), 0, 0, 0};
    } else if (p == 39) {
      result.fg = {};
    } else if (p == 49) {
      result.bg = {};
    } else if (p == 38 || p == 48) {
      CellColor colour;
      const int taken = plainColour(params, count, i, colour);
      if (taken == 0) return false;
      (p == 38 ? result.fg : result.bg) = colour;
      // Skips the colour's parts, and the loop's own step passes the 38 or 48: in "38;5;200;1", i
      // goes from 0 to 2 and then to 3, the bold.
      i += taken;
    } else {
      return false;
    }
  }
  pen = result;
  font = resultFont;
  return true;
}

namespace {

// A default colour adds nothing, as the reset that opens penSgr's output has already chosen it.
void appendColour(std::string& sgr, int base, const CellColor& colour) {
  switch (colour.kind) {
    case ColorKind::terminalDefault:
      return;
    case ColorKind::indexed:
      sgr += ';' + std::to_string(base) + ";5;" + std::to_string(colour.index);
      return;
    case ColorKind::rgb:
      sgr += ';' + std::to_string(base) + ";2;" + std::to_string(colour.red) + ';' +
             std::to_string(colour.green) + ';' + std::to_string(colour.blue);
      return;
  }
}

}  // namespace

// Two sequences: the attributes and the colours would pass libvterm's 16 parameters together.
std::string penSgr(const CellAttr& pen, int font) {
  // With everything set, this sequence holds 9 parameters, counting 4:3 as two, and the colour
  // sequence 11.
  std::string sgr = "\x1b[0";
  if ((pen.flags & kAttrBold) != 0) sgr += ";1";
  if ((pen.flags & kAttrItalic) != 0) sgr += ";3";
  if ((pen.flags & kAttrUnderline) != 0) {
    // Curly is tested first and wins if both style flags are set.
    sgr += (pen.flags & kAttrUnderlineCurly) != 0    ? ";4:3"
           : (pen.flags & kAttrUnderlineDouble) != 0 ? ";21"
                                                     : ";4";
  }
  if ((pen.flags & kAttrBlink) != 0) sgr += ";5";
  if ((pen.flags & kAttrReverse) != 0) sgr += ";7";
  if ((pen.flags & kAttrStrike) != 0) sgr += ";9";
  // Font 0 needs no parameter after the reset; font 3 is written as 13.
  if (font != 0) sgr += ';' + std::to_string(10 + font);
  // The 39 gives the second sequence a harmless first parameter. Without it the sequence would
  // start with an empty one, or be a bare "CSI m", and reset the attributes just written.
  sgr += "m\x1b[39";
  appendColour(sgr, 38, pen.fg);
  appendColour(sgr, 48, pen.bg);
  sgr += 'm';
  return sgr;
}

}  // namespace host
