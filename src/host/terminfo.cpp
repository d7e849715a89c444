/*
 * Fills a TerminalCaps with plain strings and formats cursor addresses and colours from them.
 * Loading tries the terminfo database first and takes a built-in ANSI set when setupterm fails,
 * then derives the colour depth and formats sample values to learn whether the strings act like
 * the ANSI ones. That finding decides whether a cursor address is built directly or through
 * tiparm, whose results also lose their padding before use. The library's terminal data is freed
 * before loading returns, so later calls work from the copied strings.
 */
#include "host/terminfo.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

// The terminfo headers define macros named after capabilities (lines, columns, bell, ...):
// they come last and this file uses none of those names.
#include <curses.h>
#include <term.h>

namespace host {
namespace {

// Terminfo padding ("$<5>", "$<2*/>") asks for delays that no terminal emulator needs.
std::string withoutPadding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      // Without a closing '>' the characters stay as ordinary text; otherwise the jump to it drops
      // the whole mark, so "a$<5>b" gives "ab".
      const size_t close = text.find('>', i + 2);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string stringCap(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // tigetstr answers null for an absent capability and -1 for a name that is no string capability;
  // both count as empty.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

std::string formatted(const std::string& capability, long a, long b) {
  if (capability.empty()) return {};
  // tiparm returns a buffer the library owns and reuses, so the result is copied at once.
  const char* out = tiparm(capability.c_str(), a, b);
  return out == nullptr ? std::string() : withoutPadding(out);
}

// %i adds one to both parameters, so row 1, column 2 gives ESC [ 2 ; 3 H.
constexpr std::string_view kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";

TerminalCaps ansiFallback() {
  TerminalCaps caps;
  caps.cup = kAnsiCursorAddress;
  caps.sgr0 = "\x1b[m";
  caps.bold = "\x1b[1m";
  caps.rev = "\x1b[7m";
  caps.smul = "\x1b[4m";
  caps.setaf = "\x1b[3%p1%dm";
  caps.setab = "\x1b[4%p1%dm";
  caps.civis = "\x1b[?25l";
  caps.cnorm = "\x1b[?25h";
  caps.el = "\x1b[K";
  caps.ed = "\x1b[J";
  caps.bel.assign(1, '\x07');
  caps.colors = 8;
  return caps;
}

bool readDatabase(const char* term, TerminalCaps& caps) {
  int status = 0;
  // With a status pointer setupterm returns an error; with null it would print a message and exit
  // the program.
  if (setupterm(const_cast<char*>(term), -1, &status) != OK) return false;
  caps.cup = stringCap("cup");
  caps.sgr0 = stringCap("sgr0");
  caps.bold = stringCap("bold");
  caps.rev = stringCap("rev");
  caps.smul = stringCap("smul");
  caps.setaf = stringCap("setaf");
  caps.setab = stringCap("setab");
  caps.smcup = stringCap("smcup");
  caps.rmcup = stringCap("rmcup");
  caps.civis = stringCap("civis");
  caps.cnorm = stringCap("cnorm");
  caps.smkx = stringCap("smkx");
  caps.rmkx = stringCap("rmkx");
  caps.el = stringCap("el");
  caps.ed = stringCap("ed");
  caps.bel = stringCap("bel");
  const int colorCount = tigetnum(const_cast<char*>("colors"));
  caps.colors = colorCount > 0 ? colorCount : 0;
  // The RGB flag marks descriptions whose colour numbers are 24-bit values.
  if (tigetflag(const_cast<char*>("RGB")) > 0 && caps.colors >= (1 << 24)) caps.colors = 1 << 24;
  del_curterm(cur_term);
  if (caps.cup.empty()) caps.cup = kAnsiCursorAddress;
  if (caps.bel.empty()) caps.bel.assign(1, '\x07');
  caps.fromDatabase = true;
  return true;
}

ColorDepth depthFor(int colors, const char* colorterm) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColorDepth::direct;
  // The largest limit comes first, so a count between two steps takes the lower one: 88 colours
  // give colors16.
  if (colors >= (1 << 24)) return ColorDepth::direct;
  if (colors >= 256) return ColorDepth::colors256;
  if (colors >= 16) return ColorDepth::colors16;
  if (colors >= 8) return ColorDepth::colors8;
  return ColorDepth::mono;
}

}  // namespace

TerminalCaps loadTerminalCaps(const char* term, const char* colorterm) {
  TerminalCaps caps;
  if (!readDatabase(term, caps)) caps = ansiFallback();
  caps.colorDepth = depthFor(caps.colors, colorterm);
  // Row 1 and column 2 differ, so a string that swaps them or counts from 0 fails the comparison.
  caps.ansiCursor = formatted(caps.cup, 1, 2) == "\x1b[2;3H";
  caps.ansiColors = formatted(caps.setaf, 1, 0) == "\x1b[31m";
  return caps;
}

size_t formatCursorAddress(const TerminalCaps& caps, int row, int column, char* out,
                           size_t capacity) {
  if (caps.ansiCursor) {
    char text[32] = {'\x1b', '['};
    char* const last = text + sizeof text - 1;  // room for the final letter
    const auto rowEnd = std::to_chars(text + 2, last, row + 1);
    // to_chars may fill the space up to last, which leaves no place for the semicolon.
    if (rowEnd.ec != std::errc() || rowEnd.ptr == last) return 0;
    *rowEnd.ptr = ';';
    const auto columnEnd = std::to_chars(rowEnd.ptr + 1, last, column + 1);
    if (columnEnd.ec != std::errc()) return 0;
    char* const end = columnEnd.ptr;
    *end = 'H';
    const auto length = static_cast<size_t>(end + 1 - text);
    if (length > capacity) return 0;
    std::memcpy(out, text, length);
    return length;
  }
  const std::string text = formatted(caps.cup, row, column);
  if (text.size() > capacity) return 0;
  std::memcpy(out, text.data(), text.size());
  return text.size();
}

std::string formatColor(const std::string& capability, int n) {
  return formatted(capability, n, 0);
}

}  // namespace host
