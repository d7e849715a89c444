#pragma once
// What the user's terminal can do, read once from the terminfo database at start-up. This file
// and terminfo.cpp are the only users of the terminfo library (setupterm, tigetstr, tigetnum,
// tigetflag, tiparm); everything else works from the plain strings kept here.
//
// Invariants:
// - Every string is ready to write: terminfo padding ("$<5>") is removed.
// - An unknown or missing terminal description gives the ANSI (ECMA-48) forms, so the front
//   end can still address the cursor and draw; a capability the description lacks is empty
//   and writing it does nothing, except cup, which always has the ANSI form as its fallback.
// - colorDepth follows COLORTERM ("truecolor" or "24bit": direct RGB) first, then `colors`.
#include <cstddef>
#include <string>

namespace host {

enum class ColorDepth { mono, colors8, colors16, colors256, direct };

struct TerminalCaps {
  std::string cup;   // cursor address, row and column from 0
  std::string sgr0;  // all attributes off
  std::string bold;
  std::string rev;
  std::string smul;   // underline on
  std::string setaf;  // foreground colour n
  std::string setab;  // background colour n
  std::string smcup;  // enter the alternate screen
  std::string rmcup;  // leave it
  std::string civis;  // cursor invisible
  std::string cnorm;  // cursor normal
  std::string smkx;   // keypad application mode on
  std::string rmkx;   // and off
  std::string el;     // clear to the end of the line
  std::string ed;     // clear to the end of the screen
  std::string bel;
  int colors = 0;  // `colors`; 0 when the terminal has none
  ColorDepth colorDepth = ColorDepth::mono;
  bool ansiCursor = true;     // cup is CSI row;col H, so it can be formatted without terminfo
  bool ansiColors = true;     // setaf/setab are the SGR 30-37/40-47 forms (and 38/48;5 beyond)
  bool fromDatabase = false;  // false: the description was not found, ANSI fallbacks in use
};

// Reads the description of `term` (nullptr: $TERM). colorterm is the value of COLORTERM
// (nullptr when unset). Never fails: see the fallbacks above.
TerminalCaps loadTerminalCaps(const char* term, const char* colorterm);

// Writes the cursor-address sequence for (row, column), counted from 0, into out (at most
// capacity bytes); returns its length, 0 when it does not fit.
size_t formatCursorAddress(const TerminalCaps& caps, int row, int column, char* out,
                           size_t capacity);

// setaf or setab formatted for colour index n; used only where ansiColors is false.
std::string formatColor(const std::string& capability, int n);

}  // namespace host
