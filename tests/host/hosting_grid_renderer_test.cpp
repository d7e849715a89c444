// The hosted application's screen drawn on the user's terminal, with and without the pop-up's
// machine screen over it. A pane plays the user's terminal: it parses what the renderer wrote.
#include "host/grid_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/cp437.h"
#include "host/face_like_frame.h"
#include "host/vterm_pane.h"

namespace host {
namespace {

// The application's screen: a pane fed with what an application writes.
constexpr const char* kApplicationOutput =
    "\x1b[31mred\x1b[0m plain \x1b[1;44mbold on blue\x1b[0m\r\n"
    "\xe4\xb8\xad\xe6\x96\x87 wide\r\n"
    "\x1b[38;2;10;20;30mrgb \x1b[48;5;200mindexed\x1b[0m\r\n"
    "\x1b[4;7munderlined reverse\x1b[0m\r\n"
    "total -1234.5";

// What a cell shows: an erased cell looks like a written space (the renderer writes spaces
// for it on a terminal it redraws whole).
std::array<char32_t, kCellChars> shownChars(const GridCell& cell) {
  // Only cells of width 1 are mapped to a space; an empty cell of another width is compared as it
  // stands.
  if (cell.width == 1 && cell.chars[0] == 0) return {U' '};
  return cell.chars;
}

// A pipe stands between the renderer and the terminal. A test calls start() once, feeds its own
// application pane, and then calls draw() for each frame. The terminal pane keeps its contents
// from frame to frame, so anything the renderer wrongly leaves behind shows up in the cell
// comparison.
class GridOnTerminal : public ::testing::Test {
 protected:
  void start(int rows, int cols, const char* colorterm = "truecolor") {
    // Both ends belong to this process and stay open, so a blocking read would hang once the pipe
    // is empty. The frame is written before anything reads it, so the pipe is also enlarged to 1
    // MiB.
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC), 0);
    ::fcntl(pipe_[1], F_SETPIPE_SZ, 1 << 20);
    caps = loadTerminalCaps("xterm-256color", colorterm);
    initGridRenderer(renderer, pipe_[1], caps, rows, cols);
    terminal = std::make_unique<VtermPane>(rows, cols);
  }
  void TearDown() override {
    // The descriptors are still -1 when start() failed or was never reached.
    if (pipe_[0] >= 0) ::close(pipe_[0]);
    if (pipe_[1] >= 0) ::close(pipe_[1]);
  }

  // Draws a frame; returns the bytes written, which the terminal has taken in.
  std::string draw(VtermPane& application, const PcOverlay& overlay = {}) {
    EXPECT_EQ(renderGrid(renderer, application.grid(), overlay), 0);
    // Damage is cleared only after the frame is rendered, so what is recorded from here on belongs
    // to the next draw.
    application.clearDamage();
    std::string bytes;
    char buffer[65536];
    // The loop ends when the empty non-blocking pipe makes read return -1. A frame larger than the
    // buffer is collected in several rounds.
    for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<size_t>(n));
    terminal->feed(bytes);
    return bytes;
  }

  // The terminal shows the application's cell at (row, col), or a blank where it has none.
  void expectShowsApplication(const VtermPane& application, int row, int col,
                              const std::string& where) {
    const CellGrid& grid = application.grid();
    const GridCell& seen = terminal->grid().cell(row, col);
    // The terminal may be larger than the application's grid. Out there only the character is
    // checked, not the attributes.
    if (row >= grid.rows() || col >= grid.cols()) {
      EXPECT_EQ(shownChars(seen)[0], U' ') << where;
      return;
    }
    const GridCell& cell = grid.cell(row, col);
    EXPECT_EQ(shownChars(seen), shownChars(cell)) << where;
    EXPECT_EQ(seen.attr, cell.attr) << where;
    EXPECT_EQ(seen.width, cell.width) << where;
  }

  void expectShowsApplicationEverywhere(const VtermPane& application) {
    // The loop runs over the terminal's size, so cells beyond the application's grid are checked
    // too.
    for (int row = 0; row < terminal->grid().rows(); ++row)
      for (int col = 0; col < terminal->grid().cols(); ++col)
        expectShowsApplication(application, row, col,
                               "at " + std::to_string(row) + "," + std::to_string(col));
  }

  TerminalCaps caps;
  GridRenderer renderer;
  std::unique_ptr<VtermPane> terminal;

 private:
  int pipe_[2] = {-1, -1};
};

TEST_F(GridOnTerminal, ShowsTheApplicationsCellsWithTheirAttributes) {
  start(25, 80);
  VtermPane application(25, 80);
  application.feed(kApplicationOutput);
  draw(application);
  expectShowsApplicationEverywhere(application);
  // The last line fed is the fifth, "total -1234.5", 13 characters long, so the cursor rests at
  // row 4, column 13.
  EXPECT_EQ(terminal->grid().cursor().row, 4);
  EXPECT_EQ(terminal->grid().cursor().col, 13);
}

TEST_F(GridOnTerminal, WritesOnlyWhatChanged) {
  start(25, 80);
  VtermPane application(25, 80);
  application.feed(kApplicationOutput);
  draw(application);
  const std::string unchanged = draw(application);
  EXPECT_EQ(unchanged, "") << "nothing changed, nothing written";
  // The sequence counts from one: this is row 2, column 1 of the grid. The 60-byte limit below
  // leaves room for cursor movement and colours around the one character.
  application.feed("\x1b[3;2Hq");
  const std::string one = draw(application);
  EXPECT_NE(one.find('q'), std::string::npos);
  EXPECT_EQ(one.find("rgb"), std::string::npos) << "the rest of the row is not rewritten";
  EXPECT_LT(one.size(), 60u);
  expectShowsApplicationEverywhere(application);
}

TEST_F(GridOnTerminal, ScrolledOutputLandsWhereTheApplicationHasIt) {
  start(10, 40);
  VtermPane application(10, 40);
  // Drawing the empty screen first makes the later draws updates of a picture already shown.
  draw(application);
  for (int line = 0; line < 37; ++line) {
    application.feed("line " + std::to_string(line) + "\r\n");
    // Up to five lines arrive between two draws, so one frame may have to cover several scrolls at
    // once.
    if (line % 5 == 0) draw(application);
  }
  draw(application);
  expectShowsApplicationEverywhere(application);
  EXPECT_EQ(terminal->rowText(8), "line 36");
}

// A machine screen with a frame drawn on it, as the pop-up shows it.
Frame machineScreen() {
  Frame frame = testing::faceLikeFrame();
  frame.at(0, 0) = {0xC9, 0x1E};  // ╔ yellow on blue
  frame.at(0, 79) = {0xBB, 0x1E};
  frame.cursorRow = 6;
  frame.cursorColumn = 41;
  return frame;
}

TEST_F(GridOnTerminal, TheMachineScreenLiesInItsWindowWithTheApplicationAroundIt) {
  start(30, 100);
  VtermPane application(30, 100);
  application.feed(kApplicationOutput);
  // The text starts at row 27, column 89. Its first three letters lie under the window's last row,
  // the next eight to its right, and the remaining "ight" wraps to row 28, below the window.
  application.feed("\x1b[28;90Hbelow and right");
  draw(application);
  const Frame frame = machineScreen();
  const PcOverlay overlay{&frame, 3, 12};
  draw(application, overlay);
  const CellGrid& seen = terminal->grid();
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 100; ++col) {
      const std::string where = "at " + std::to_string(row) + "," + std::to_string(col);
      // The machine screen is 25 by 80, so with its corner at 3,12 it covers rows 3 to 27 and
      // columns 12 to 91.
      const bool inside = row >= 3 && row < 28 && col >= 12 && col < 92;
      if (!inside) {
        expectShowsApplication(application, row, col, where);
        continue;
      }
      const uint8_t code = frame.at(row - 3, col - 12).ch;
      // Code 0 counts as a blank and is not looked up in the code page.
      const char32_t glyph = code == 0 ? U' ' : cp437ToUnicode(code);
      EXPECT_EQ(seen.cell(row, col).chars[0], glyph) << where;
    }
  }
  EXPECT_EQ(seen.cell(3, 12).chars[0], U'\u2554');
  // Attribute 0x1E is foreground 14 on background 1. On a truecolor terminal these arrive as exact
  // RGB values, not as palette numbers that the user's theme could alter.
  EXPECT_EQ(seen.cell(3, 12).attr.fg, (CellColor{ColorKind::rgb, 0, 0xFF, 0xFF, 0x55}));
  EXPECT_EQ(seen.cell(3, 12).attr.bg, (CellColor{ColorKind::rgb, 0, 0x00, 0x00, 0xAA}));
  EXPECT_EQ(seen.cursor().row, 3 + 6);
  EXPECT_EQ(seen.cursor().col, 12 + 41);

  // The Face changes one cell: only that is written.
  Frame changed = frame;
  // Frame cell 6,36 lands on the terminal at 3 + 6 = 9 and 12 + 36 = 48.
  changed.at(6, 36) = {'7', 0x07};
  const std::string one = draw(application, {&changed, 3, 12});
  EXPECT_LT(one.size(), 60u);
  EXPECT_EQ(seen.cell(9, 48).chars[0], U'7');

  // The pop-up ends: the application's screen is back exactly as it was.
  draw(application);
  // The application wrote nothing while the pop-up was up and its damage was already cleared, so
  // restoring the covered cells cannot depend on damage alone.
  expectShowsApplicationEverywhere(application);
}

TEST_F(GridOnTerminal, AWideCharacterCutByTheWindowIsNotDrawnOverIt) {
  start(25, 90);
  VtermPane application(25, 90);
  application.feed("\x1b[1;5H\xe4\xb8\xad");  // a wide character in columns 4 and 5
  draw(application);
  Frame frame = machineScreen();
  draw(application, {&frame, 0, 5});
  const CellGrid& seen = terminal->grid();
  // The window starts at column 5, on the character's second half. A terminal cannot show half a
  // wide character, and writing it whole at column 4 would spill into the window.
  EXPECT_EQ(seen.cell(0, 4).chars[0], U' ') << "the half left outside is a blank";
  EXPECT_EQ(seen.cell(0, 4).width, 1);
  EXPECT_EQ(seen.cell(0, 5).chars[0], U'\u2554') << "the window's first cell is intact";
  // With the window gone, the wide character must come back whole, across both columns.
  draw(application);
  expectShowsApplicationEverywhere(application);
}

TEST_F(GridOnTerminal, AResizedTerminalIsDrawnWholeAgain) {
  start(25, 80);
  VtermPane application(25, 80);
  application.feed(kApplicationOutput);
  draw(application);
  application.resize(30, 90);
  // The renderer must forget what it believes is on the terminal. The terminal is wiped below
  // without its knowledge, so cells skipped as unchanged would stay blank.
  resizeGridRenderer(renderer, 30, 90);
  terminal->resize(30, 90);
  terminal->feed("\x1b[2J");  // a terminal may show anything after a resize
  draw(application);
  expectShowsApplicationEverywhere(application);
}

TEST_F(GridOnTerminal, ReverseVideoScreenIsShownReversed) {
  start(25, 80);
  VtermPane application(25, 80);
  application.feed("plain\x1b[?5h");
  draw(application);
  EXPECT_EQ(terminal->grid().cell(0, 0).attr.flags & kAttrReverse, kAttrReverse);
  // Private mode 5 reverses the whole screen without changing its text, so the second draw must
  // update cells whose characters are the same.
  application.feed("\x1b[?5l");
  draw(application);
  EXPECT_EQ(terminal->grid().cell(0, 0).attr.flags & kAttrReverse, 0);
}

// An attribute, a colour depth and the exact sequence expected. Each sequence starts with 0, a
// reset, so the result does not depend on the attributes set before it.
struct SgrCase {
  const char* id;
  ColorDepth depth;
  CellAttr attr;
  const char* sgr;
};

constexpr CellColor indexed(uint8_t i) {
  return {ColorKind::indexed, i, 0, 0, 0};
}
constexpr CellColor rgb(uint8_t r, uint8_t g, uint8_t b) {
  return {ColorKind::rgb, 0, r, g, b};
}

TEST(GridAttributeSgr, FollowsTheTerminalsColourDepth) {
  // Bright background 12 becomes 100 + (12 - 8) = 104. With 8 colours, bright 9 becomes red 31
  // plus bold. In the 256-colour cube pure red is 16 + 36 * 5 = 196, which is why 196 turns into
  // bright red 91 at 16 colours and RGB 255,0,0 turns into 196. Mono keeps the flags and drops
  // only the colours.
  const SgrCase cases[] = {
      {"sgr-1 default", ColorDepth::direct, {}, "\x1b[0m"},
      {"sgr-2 flags", ColorDepth::direct, {{}, {}, kAttrBold | kAttrUnderline}, "\x1b[0;1;4m"},
      {"sgr-3 ansi red", ColorDepth::colors16, {indexed(1), {}, 0}, "\x1b[0;31m"},
      {"sgr-4 bright bg", ColorDepth::colors16, {{}, indexed(12), 0}, "\x1b[0;104m"},
      {"sgr-5 bright on 8", ColorDepth::colors8, {indexed(9), {}, 0}, "\x1b[0;31;1m"},
      {"sgr-6 256 kept", ColorDepth::colors256, {indexed(200), {}, 0}, "\x1b[0;38;5;200m"},
      {"sgr-7 256 to 16", ColorDepth::colors16, {indexed(196), {}, 0}, "\x1b[0;91m"},
      {"sgr-8 rgb kept", ColorDepth::direct, {rgb(1, 2, 3), {}, 0}, "\x1b[0;38;2;1;2;3m"},
      {"sgr-9 rgb to 256", ColorDepth::colors256, {{}, rgb(255, 0, 0), 0}, "\x1b[0;48;5;196m"},
      {"sgr-10 rgb to 8", ColorDepth::colors8, {rgb(0, 200, 0), {}, 0}, "\x1b[0;32m"},
      {"sgr-11 mono drops colours",
       ColorDepth::mono,
       {indexed(1), indexed(4), kAttrReverse},
       "\x1b[0;7m"},
  };
  for (const SgrCase& c : cases) EXPECT_EQ(gridAttributeSgr(c.depth, c.attr), c.sgr) << c.id;
}

}  // namespace
}  // namespace host
