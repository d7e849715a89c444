/*
 * Loads capabilities by terminal name and compares colour depth, control strings and formatted
 * cursor addresses with fixed expectations. The lookups use the terminfo database of the machine
 * running the tests, so the xterm, vt100 and dumb entries named here must be installed. One
 * made-up name takes the path without a database entry.
 */
#include "host/terminfo.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// id names the row in a failure message. A null colorterm means that no such value is given.
struct DepthCase {
  const char* id;
  const char* term;
  const char* colorterm;
  ColorDepth depth;
  bool fromDatabase;
};

TEST(Terminfo, ColourDepthFromColorsAndColorterm) {
  const DepthCase cases[] = {
      {"ti-1", "xterm-256color", nullptr, ColorDepth::colors256, true},
      {"ti-2", "xterm", nullptr, ColorDepth::colors8, true},
      {"ti-3", "xterm-mono", nullptr, ColorDepth::mono, true},
      {"ti-4", "vt100", nullptr, ColorDepth::mono, true},
      {"ti-5", "xterm", "truecolor", ColorDepth::direct, true},
      {"ti-6", "xterm-256color", "24bit", ColorDepth::direct, true},
      {"ti-7", "xterm-256color", "yes", ColorDepth::colors256, true},
      {"ti-8", "no-such-terminal-anywhere", nullptr, ColorDepth::colors8, false},
      {"ti-9", "dumb", nullptr, ColorDepth::mono, true},
  };
  for (const DepthCase& c : cases) {
    // A known colorterm overrides the database: "truecolor" lifts xterm from 8 colours to direct.
    // An unknown one such as "yes" changes nothing.
    const TerminalCaps caps = loadTerminalCaps(c.term, c.colorterm);
    EXPECT_EQ(caps.colorDepth, c.depth) << c.id;
    EXPECT_EQ(caps.fromDatabase, c.fromDatabase) << c.id;
  }
}

TEST(Terminfo, CapabilitiesOfXterm) {
  const TerminalCaps caps = loadTerminalCaps("xterm-256color", nullptr);
  // Only the first eight bytes are compared, because some database versions append further
  // sequences to these two.
  EXPECT_EQ(caps.smcup.substr(0, 8), "\x1b[?1049h");
  EXPECT_EQ(caps.rmcup.substr(0, 8), "\x1b[?1049l");
  EXPECT_EQ(caps.smkx, "\x1b[?1h\x1b=");
  EXPECT_EQ(caps.rmkx, "\x1b[?1l\x1b>");
  EXPECT_EQ(caps.civis, "\x1b[?25l");
  EXPECT_EQ(caps.el, "\x1b[K");
  EXPECT_EQ(caps.bel, "\x07");
  EXPECT_TRUE(caps.ansiCursor);
  EXPECT_TRUE(caps.ansiColors);
  EXPECT_EQ(caps.colors, 256);
}

TEST(Terminfo, PaddingIsRemovedAndMissingCursorAddressFallsBackToAnsi) {
  const TerminalCaps vt100 = loadTerminalCaps("vt100", nullptr);
  EXPECT_EQ(vt100.bold, "\x1b[1m") << "vt100 asks for $<2> padding after bold";
  EXPECT_TRUE(vt100.ansiCursor);
  EXPECT_FALSE(vt100.ansiColors) << "vt100 has no colours";

  const TerminalCaps dumb = loadTerminalCaps("dumb", nullptr);
  char out[32];
  // Row 2 and column 3 count from zero, so the sequence says 3;4.
  const size_t n = formatCursorAddress(dumb, 2, 3, out, sizeof out);
  EXPECT_EQ(std::string(out, n), "\x1b[3;4H");
  EXPECT_TRUE(dumb.smcup.empty());
}

TEST(Terminfo, CursorAddressCountsFromZeroAndRefusesASmallBuffer) {
  const TerminalCaps caps = loadTerminalCaps("xterm", nullptr);
  char out[32];
  size_t n = formatCursorAddress(caps, 0, 0, out, sizeof out);
  EXPECT_EQ(std::string(out, n), "\x1b[1;1H");
  n = formatCursorAddress(caps, 24, 79, out, sizeof out);
  EXPECT_EQ(std::string(out, n), "\x1b[25;80H");
  // The sequence for 25;80 takes eight bytes. In a buffer of five the result is length 0, not a
  // cut-off sequence.
  EXPECT_EQ(formatCursorAddress(caps, 24, 79, out, 5), 0u);

  TerminalCaps viaTerminfo = caps;
  viaTerminfo.ansiCursor = false;  // formatted by the terminfo library instead
  n = formatCursorAddress(viaTerminfo, 24, 79, out, sizeof out);
  EXPECT_EQ(std::string(out, n), "\x1b[25;80H");
}

}  // namespace
}  // namespace host
