/*
 * Feeds terminal byte strings to a VtermPane and checks what comes out: the cell grid, cursor,
 * pen, replies, bells and damage. Most tests build a fresh pane of a chosen size, feed it and
 * compare rows or cells, so no state passes from one case to the next. Later tests follow the grid
 * one step further, through machineWindow, copyMachineWindow and pcAttribute, into an 80 x 25 PC
 * text page. The last ones feed cut, overlong and random sequences, several of them under both
 * parsing modes, which must agree.
 */
#include "host/vterm_pane.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/pty_session.h"

namespace host {
namespace {

using platform::VideoAdapterKind;

// Joins the rows with a newline after each, the last included, so a 4-row screen always gives four
// newlines. Blank cells at a row's end do not appear in the expected texts, while blanks before
// text show as spaces.
std::string screenText(const VtermPane& pane) {
  std::string text;
  for (int row = 0; row < pane.grid().rows(); ++row) text += pane.rowText(row) + "\n";
  return text;
}

void feedLines(VtermPane& pane, int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += "line " + std::to_string(i);
    if (i != last) text += "\r\n";
  }
  pane.feed(text);
}

// Every column holds one cell's worth: a wide character's halves stay together, and the
// cursor stays on the screen.
void expectConsistent(const VtermPane& pane, const std::string& id) {
  // The ASSERT macros return from this helper only, so after a failure the calling test still runs
  // on.
  const CellGrid& grid = pane.grid();
  ASSERT_GE(grid.cursor().row, 0) << id;
  ASSERT_LT(grid.cursor().row, grid.rows()) << id;
  ASSERT_GE(grid.cursor().col, 0) << id;
  ASSERT_LT(grid.cursor().col, grid.cols()) << id;
  for (int row = 0; row < grid.rows(); ++row) {
    for (int col = 0; col < grid.cols(); ++col) {
      const uint8_t width = grid.cell(row, col).width;
      // The bounds checks come before the neighbour is read. They also make a wide head in the
      // last column, or a tail in column 0, count as broken, since its other half would have no
      // cell.
      const bool tailFollows = col + 1 < grid.cols() && grid.cell(row, col + 1).width == 0;
      const bool headBefore = col > 0 && grid.cell(row, col - 1).width == 2;
      if (width == 2) {
        ASSERT_TRUE(tailFollows) << id << " at " << row << "," << col;
      }
      if (width == 0) {
        ASSERT_TRUE(headBefore) << id << " at " << row << "," << col;
      }
    }
  }
}

TEST(VtermPane, CursorAddressingPlacesTextAndCursor) {
  VtermPane pane(25, 80);
  // The sequences count rows and columns from 1 and the grid counts from 0, so 5;10 is cell (4,
  // 9). Z goes into the very last cell, which must not scroll the screen; if it did, X would no
  // longer be in row 4.
  pane.feed("\x1b[5;10HX\x1b[25;80HZ\x1b[12;3H");
  EXPECT_EQ(pane.grid().cell(4, 9).chars[0], U'X');
  EXPECT_EQ(pane.grid().cell(24, 79).chars[0], U'Z');
  EXPECT_EQ(pane.grid().cursor().row, 11);
  EXPECT_EQ(pane.grid().cursor().col, 2);
}

struct PenCase {
  const char* id;
  const char* sgr;
  CellAttr attr;
};

// Fills every member by position, in the order kind, index, r, g, b. The unused ones are zero so
// that whole colours can be compared with ==.
constexpr CellColor indexed(uint8_t index) {
  return {ColorKind::indexed, index, 0, 0, 0};
}
constexpr CellColor rgb(uint8_t r, uint8_t g, uint8_t b) {
  return {ColorKind::rgb, 0, r, g, b};
}

TEST(VtermPane, SelectGraphicRenditionSetsTheCellsAttributes) {
  // Colours 90 to 97 and 100 to 107 are the bright half of the palette: 92 gives index 8 + 2 = 10
  // and 103 gives 8 + 3 = 11. The last three cases check removal: 0 resets everything, 22 takes
  // away bold but leaves underline, and 39 restores the default foreground.
  const PenCase cases[] = {
      {"sgr-1", "\x1b[31m", {indexed(1), {}, 0}},
      {"sgr-2", "\x1b[44m", {{}, indexed(4), 0}},
      {"sgr-3", "\x1b[92;103m", {indexed(10), indexed(11), 0}},
      {"sgr-4", "\x1b[38;5;200;48;5;17m", {indexed(200), indexed(17), 0}},
      {"sgr-5", "\x1b[38;2;1;2;3;48;2;250;128;0m", {rgb(1, 2, 3), rgb(250, 128, 0), 0}},
      {"sgr-6", "\x1b[1;4;7m", {{}, {}, kAttrBold | kAttrUnderline | kAttrReverse}},
      {"sgr-7", "\x1b[3;5m", {{}, {}, kAttrItalic | kAttrBlink}},
      {"sgr-8", "\x1b[1;31;44m\x1b[0m", {}},
      {"sgr-9", "\x1b[1;4m\x1b[22m", {{}, {}, kAttrUnderline}},
      {"sgr-10", "\x1b[31m\x1b[39m", {}},
  };
  for (const PenCase& c : cases) {
    VtermPane pane(25, 80);
    // The pen shows in a cell only once something is printed, so each case prints an A and reads
    // the attributes from the cell it landed in.
    pane.feed(std::string(c.sgr) + "A");
    EXPECT_EQ(pane.grid().cell(0, 0).attr, c.attr) << c.id;
    EXPECT_EQ(pane.grid().cell(0, 0).chars[0], U'A') << c.id;
  }
}

struct ReplyCase {
  const char* id;
  const char* query;
  const char* reply;
};

TEST(VtermPane, QueriesAreAnsweredIntoTheReplies) {
  // The position report counts from 1, like the addressing sequence, so the numbers sent come back
  // unchanged. In the third case two queries arrive in one feed, and their answers must queue up
  // in the order asked.
  const ReplyCase cases[] = {
      {"reply-1", "\x1b[3;7H\x1b[6n", "\x1b[3;7R"},
      {"reply-2", "\x1b[5n", "\x1b[0n"},
      {"reply-3", "\x1b[25;80H\x1b[6n\x1b[1;1H\x1b[6n", "\x1b[25;80R\x1b[1;1R"},
  };
  for (const ReplyCase& c : cases) {
    VtermPane pane(25, 80);
    pane.feed(c.query);
    EXPECT_EQ(pane.replies(), c.reply) << c.id;
    pane.clearReplies();
    EXPECT_TRUE(pane.replies().empty()) << c.id;
  }
}

// Runs the whole loop with a real shell: the query goes out through the terminal, the pane
// answers, and the answer has to come back on the shell's input. After "ab" the cursor is in
// column 3, so the reply ESC [1;3R is exactly the 6 bytes dd reads. Raw mode is needed because the
// reply has no newline to complete a line, and od prints ESC as 033.
TEST(VtermPane, DeviceStatusReportReachesTheApplication) {
  test::PtySession session;
  // The application asks where the cursor is and prints the answer it reads back.
  ASSERT_EQ(session.startShell("stty raw -echo; printf 'ab\\033[6n'; "
                               "r=$(dd bs=6 count=1 2>/dev/null | od -An -c | tr -d ' '); "
                               "stty sane; echo; echo \"answer:$r\""),
            PtyError::none);
  ASSERT_TRUE(session.waitForText("answer:"));
  EXPECT_TRUE(session.screenContains("answer:033[1;3R")) << screenText(session.pane);
  EXPECT_EQ(session.finish(), 0);
}

struct ScrollCase {
  const char* id;
  int rows;
  int cols;
};

TEST(VtermPane, ScrollingAThousandLinesKeepsTheLastOnes) {
  const ScrollCase cases[] = {{"scroll-1", 25, 80}, {"scroll-2", 50, 200}, {"scroll-3", 3, 10}};
  for (const ScrollCase& c : cases) {
    VtermPane pane(c.rows, c.cols);
    feedLines(pane, 1, 1000);
    for (int row = 0; row < c.rows; ++row) {
      const std::string expected = "line " + std::to_string(1000 - (c.rows - 1) + row);
      ASSERT_EQ(pane.rowText(row), expected.substr(0, c.cols)) << c.id << " row " << row;
    }
    EXPECT_EQ(pane.grid().cursor().row, c.rows - 1) << c.id;
  }
}

TEST(VtermPane, OneHugeFeedIsParsedWhole) {
  VtermPane pane(25, 80);
  std::string text;
  // Adds lines of 62 bytes until the text reaches 8 MiB, all of it passed in a single feed. The
  // closing "last" has no line break, so it stays on the bottom row with a full 60-character line
  // above it.
  for (int i = 0; text.size() < (8u << 20); ++i) {
    text += std::string(60, static_cast<char>('a' + i % 26));
    text += "\r\n";
  }
  text += "last";
  pane.feed(text);
  EXPECT_EQ(pane.rowText(24), "last");
  EXPECT_EQ(pane.rowText(23).size(), 60u);
}

TEST(VtermPane, LongLinesWrapAndScroll) {
  VtermPane pane(3, 10);
  // The 25 characters fill two rows of 10 and half of the third. The next feed's PQRST completes
  // that row, and only the u after it wraps and scrolls, so a row that is exactly full does not
  // scroll by itself.
  pane.feed("0123456789abcdefghijKLMNO");
  EXPECT_EQ(screenText(pane), "0123456789\nabcdefghij\nKLMNO\n");
  pane.feed("PQRSTuvw");
  EXPECT_EQ(screenText(pane), "abcdefghij\nKLMNOPQRST\nuvw\n");
}

struct EditCase {
  const char* id;
  const char* input;
  const char* screen;  // rows of a 4 x 8 screen
};

TEST(VtermPane, EditingSequencesChangeTheScreenAsATerminalDoes) {
  // Erasing to the start includes the cursor's own cell: from column 4, four cells go blank and
  // "efgh" stays. In the region cases only rows 2 and 3 move. A line feed on row 3 drops b and
  // brings c up, a reverse index on row 2 drops c and moves b down, and a and d stay put.
  const EditCase cases[] = {
      {"edit-1", "abcdef\r\x1b[2@", "  abcdef\n\n\n\n"},                     // insert characters
      {"edit-2", "abcdef\r\x1b[2P", "cdef\n\n\n\n"},                         // delete characters
      {"edit-3", "a\r\nb\r\nc\r\nd\x1b[2;1H\x1b[L", "a\n\nb\nc\n"},          // insert line
      {"edit-4", "a\r\nb\r\nc\r\nd\x1b[2;1H\x1b[2M", "a\nd\n\n\n"},          // delete lines
      {"edit-5", "abcdefgh\x1b[1;4H\x1b[K", "abc\n\n\n\n"},                  // erase to end
      {"edit-6", "abcdefgh\x1b[1;4H\x1b[1K", "    efgh\n\n\n\n"},            // erase to start
      {"edit-7", "a\r\nb\r\nc\r\nd\x1b[2J", "\n\n\n\n"},                     // erase screen
      {"edit-8", "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[3;1H\n", "a\nc\n\nd\n"},     // region scroll up
      {"edit-9", "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[2;1H\x1bM", "a\n\nb\nd\n"},  // reverse index
      {"edit-10", "a\r\nb\r\nc\r\nd\x1b[S", "b\nc\nd\n\n"},                  // scroll up
      {"edit-11", "a\r\nb\r\nc\r\nd\x1b[T", "\na\nb\nc\n"},                  // scroll down
      {"edit-12", "abcdefgh\r\x1b[3X", "   defgh\n\n\n\n"},                  // erase characters
  };
  for (const EditCase& c : cases) {
    VtermPane pane(4, 8);
    pane.feed(c.input);
    EXPECT_EQ(screenText(pane), c.screen) << c.id;
  }
}

TEST(VtermPane, ErasingUsesThePensBackground) {
  VtermPane pane(4, 8);
  // The pen is bold on blue when the row is erased. The erased cells take the blue background but
  // not the bold flag, and they hold character 0 rather than a space.
  pane.feed("abc\x1b[1;44m\x1b[2K\x1b[0m");
  for (int col = 0; col < 8; ++col) {
    EXPECT_EQ(pane.grid().cell(0, col).attr, (CellAttr{{}, indexed(4), 0})) << col;
    EXPECT_EQ(pane.grid().cell(0, col).chars[0], 0u) << col << ": erased";
  }
  // The row below was not erased, so it keeps the default attributes.
  EXPECT_EQ(pane.grid().cell(1, 0).attr, CellAttr{});
}

TEST(VtermPane, TheAlternateScreenLeavesTheNormalOneAsItWas) {
  VtermPane pane(4, 20);
  pane.feed("$ ls\r\nfile1 file2\r\n$ ");
  const std::string normal = screenText(pane);
  // Entering the alternate screen gives a blank one, and leaving it brings back both text and
  // cursor. "status" leaves the cursor at row 3, column 6, so the (2, 2) expected at the end can
  // only come from the position kept on entry.
  pane.feed("\x1b[?1049h");
  EXPECT_TRUE(pane.grid().alternateScreen());
  EXPECT_EQ(screenText(pane), "\n\n\n\n");
  pane.feed("\x1b[1;1Hfull screen\x1b[4;1Hstatus");
  EXPECT_EQ(screenText(pane), "full screen\n\n\nstatus\n");
  pane.feed("\x1b[?1049l");
  EXPECT_FALSE(pane.grid().alternateScreen());
  EXPECT_EQ(screenText(pane), normal);
  EXPECT_EQ(pane.grid().cursor().row, 2);
  EXPECT_EQ(pane.grid().cursor().col, 2);
}

TEST(VtermPane, WideAndCombiningCharacters) {
  VtermPane pane(2, 10);
  pane.feed(
      "\xe4\xb8\xad"
      "x"
      "e\xcc\x81");  // U+4E2D, x, e with a combining acute
  // This reference is read again after the second feed, so grid() has to keep referring to the
  // same live object.
  const CellGrid& grid = pane.grid();
  EXPECT_EQ(grid.cell(0, 0).chars[0], U'\u4e2d');
  EXPECT_EQ(grid.cell(0, 0).width, 2);
  // A wide character takes two cells: the head has width 2 and holds the character, the tail has
  // width 0. The combining acute takes no cell and joins the e as its second character, so the
  // cursor ends at 2 + 1 + 1 = 4.
  EXPECT_EQ(grid.cell(0, 1).width, 0);
  EXPECT_EQ(grid.cell(0, 2).chars[0], U'x');
  EXPECT_EQ(grid.cell(0, 3).chars[0], U'e');
  EXPECT_EQ(grid.cell(0, 3).chars[1], U'\u0301');
  EXPECT_EQ(pane.rowText(0),
            "\xe4\xb8\xad"
            "xe\xcc\x81");
  EXPECT_EQ(grid.cursor().col, 4);

  // Column 2 is the tail, cell 1. Writing there must also clear the head in cell 0 and set its
  // width back to 1, otherwise a head without a tail would be left behind.
  pane.feed("\x1b[1;2Hy");  // over the wide character's right half
  EXPECT_EQ(grid.cell(0, 0).chars[0], 0u) << "the orphaned half is erased";
  EXPECT_EQ(grid.cell(0, 0).width, 1);
  EXPECT_EQ(grid.cell(0, 1).chars[0], U'y');
  expectConsistent(pane, "wide");
}

TEST(VtermPane, CursorVisibilityBellAndReverseScreen) {
  VtermPane pane(25, 80);
  EXPECT_TRUE(pane.grid().cursor().visible);
  pane.feed("\x1b[?25l");
  EXPECT_FALSE(pane.grid().cursor().visible);
  pane.feed("\x1b[?25h\a\a");
  EXPECT_TRUE(pane.grid().cursor().visible);
  // Taking the bells returns the count since the last call and sets it back to zero, so each bell
  // is reported once.
  EXPECT_EQ(pane.takeBells(), 2);
  EXPECT_EQ(pane.takeBells(), 0);
  pane.feed("\x1b[?5h");
  EXPECT_TRUE(pane.grid().reverseVideo());
}

TEST(VtermPane, DamageCoversWhatChangedOnly) {
  VtermPane pane(25, 80);
  // Damage adds up until it is cleared, so both halves of the test clear it first to see only the
  // next feed's changes.
  pane.clearDamage();
  EXPECT_FALSE(pane.grid().damaged());
  pane.feed("\x1b[3;5Hab");
  for (int row = 0; row < 25; ++row) {
    const DamageSpan& span = pane.grid().rowDamage(row);
    if (row == 2) {
      // The span is half open: "ab" fills columns 4 and 5, so it must reach at least from 4 to 6.
      // It may be wider, but the other rows must stay empty.
      EXPECT_LE(span.begin, 4);
      EXPECT_GE(span.end, 6);
    } else {
      EXPECT_TRUE(span.empty()) << row;
    }
  }
  EXPECT_TRUE(pane.grid().cursorDamaged());

  pane.clearDamage();
  pane.feed("\x1b[25;1H\n");  // a scroll changes every row
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(pane.grid().rowDamage(row).begin, 0) << row;
    EXPECT_EQ(pane.grid().rowDamage(row).end, 80) << row;
  }
}

TEST(VtermPane, ResizeKeepsTheCursorsRowAndTheTextAboveIt) {
  VtermPane pane(25, 80);
  feedLines(pane, 1, 25);
  pane.resize(20, 60);
  EXPECT_EQ(pane.grid().rows(), 20);
  EXPECT_EQ(pane.grid().cols(), 60);
  EXPECT_EQ(pane.rowText(19), "line 25");
  EXPECT_EQ(pane.rowText(0), "line 6");
  EXPECT_EQ(pane.grid().cursor().row, 19);
  EXPECT_EQ(pane.grid().cursor().col, 7);
  pane.feed("!\r\nnext");
  EXPECT_EQ(pane.rowText(18), "line 25!");
  EXPECT_EQ(pane.rowText(19), "next");

  pane.resize(30, 100);
  EXPECT_EQ(pane.rowText(18), "line 25!");
  EXPECT_EQ(pane.rowText(29), "");
  pane.feed("\x1b[30;100HE");
  EXPECT_EQ(pane.grid().cell(29, 99).chars[0], U'E');
}

TEST(VtermPane, ResizeWithTheCursorNearTheTopCutsTheBottom) {
  VtermPane pane(25, 80);
  pane.feed("top\x1b[25;1Hbottom\x1b[2;1H");
  // The cursor in row 1 fits into the 10 rows left, so the cut is made at the bottom: "top" stays
  // in row 0 and the row with "bottom" is lost.
  pane.resize(10, 80);
  EXPECT_EQ(pane.rowText(0), "top");
  EXPECT_EQ(pane.grid().cursor().row, 1);
}

struct WindowCase {
  const char* id;
  int rows;
  int cols;
  int cursorRow;
  int cursorCol;
  int top;
  int left;
};

TEST(VtermPane, TheMachinesWindowHoldsTheCursor) {
  // The window starts at the top left and moves only as far as it must to hold the cursor: top is
  // the cursor's row less 24 and left its column less 79, neither below 0. For row 40, column 150
  // that gives 16 and 71, with the cursor in the window's last cell (24, 79).
  const WindowCase cases[] = {
      {"window-1", 25, 80, 24, 79, 0, 0},     {"window-2", 50, 200, 10, 5, 0, 0},
      {"window-3", 50, 200, 24, 79, 0, 0},    {"window-4", 50, 200, 25, 80, 1, 1},
      {"window-5", 50, 200, 40, 150, 16, 71}, {"window-6", 50, 200, 49, 199, 25, 120},
      {"window-7", 26, 81, 25, 0, 1, 0},
  };
  for (const WindowCase& c : cases) {
    VtermPane pane(c.rows, c.cols);
    pane.feed("\x1b[" + std::to_string(c.cursorRow + 1) + ";" + std::to_string(c.cursorCol + 1) +
              "H");
    const auto window = machineWindow(pane.grid());
    ASSERT_TRUE(window.has_value()) << c.id;
    EXPECT_EQ(window->top, c.top) << c.id;
    EXPECT_EQ(window->left, c.left) << c.id;
    EXPECT_EQ(window->cursorRow, c.cursorRow - c.top) << c.id;
    EXPECT_EQ(window->cursorCol, c.cursorCol - c.left) << c.id;
  }
}

TEST(VtermPane, NoMachineWindowOnAScreenSmallerThan80By25) {
  EXPECT_FALSE(machineWindow(VtermPane(24, 80).grid()).has_value());
  EXPECT_FALSE(machineWindow(VtermPane(25, 79).grid()).has_value());
}

// A page holds 80 cells a row and two bytes a cell, the character first and its attribute after
// it. Row 24, column 60 is at 2 * (24 * 80 + 60) = 3960, with its attribute at 3961.
uint8_t pageChar(const PcTextPage& page, int row, int col) {
  return page[2 * (row * 80 + col)];
}
uint8_t pageAttr(const PcTextPage& page, int row, int col) {
  return page[2 * (row * 80 + col) + 1];
}

TEST(VtermPane, TheWindowIsCopiedInCp437) {
  VtermPane pane(40, 120);
  // The text starts at row 30, column 100 and takes 19 columns, two of them for the wide
  // character, so the cursor stops at column 119. That puts the window at top 30 - 24 = 6 and left
  // 119 - 79 = 40.
  pane.feed("\x1b[31;101Htotal -1234.5 \xc3\xa9\xe2\x94\x82\xe4\xb8\xad!");
  const auto window = machineWindow(pane.grid());
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->top, 6);
  EXPECT_EQ(window->left, 40);
  PcTextPage page;
  copyMachineWindow(pane.grid(), *window, VideoAdapterKind::cga, page);
  const int row = 30 - 6;
  const int col = 100 - 40;
  // The accented e and the vertical line have CP437 codes, 0x82 and 0xB3. The wide character has
  // none: its head becomes a question mark and its tail a space, which keeps the "!" in its
  // column.
  const std::string expected = "total -1234.5 \x82\xb3? !";
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(pageChar(page, row, col + static_cast<int>(i)), static_cast<uint8_t>(expected[i]))
        << i;
  }
  // An empty grid cell holds character 0 but is copied as a space, in light grey on black.
  EXPECT_EQ(pageChar(page, 0, 0), ' ');
  EXPECT_EQ(pageAttr(page, 0, 0), 0x07);
}

struct AttrCase {
  const char* id;
  CellAttr attr;
  bool reverseScreen;
  VideoAdapterKind adapter;
  uint8_t pc;
};

TEST(VtermPane, AttributesAreApproximatedToPcAttributes) {
  constexpr auto cga = VideoAdapterKind::cga;
  constexpr auto mda = VideoAdapterKind::mda;
  // The low nibble is the foreground with intensity in bit 3, bits 4 to 6 are the background and
  // bit 7 is blink. Red and blue swap places between the terminal's numbering and the PC's:
  // terminal red 1 is PC 4 and terminal blue 4 is PC 1, hence 0x14. The MDA and Hercules cases
  // have no colours, only underline, intensity, reverse and blink.
  const AttrCase cases[] = {
      {"attr-1", {}, false, cga, 0x07},
      {"attr-2", {indexed(1), indexed(4), 0}, false, cga, 0x14},   // red on blue
      {"attr-3", {indexed(3), {}, kAttrBold}, false, cga, 0x0E},   // bold yellow
      {"attr-4", {indexed(9), indexed(12), 0}, false, cga, 0x1C},  // bright bg loses intensity
      {"attr-5", {{}, {}, kAttrReverse}, false, cga, 0x70},
      {"attr-6", {{}, {}, kAttrReverse}, true, cga, 0x07},  // reversed twice
      {"attr-7", {{}, {}, kAttrBlink}, false, cga, 0x87},
      {"attr-8", {rgb(250, 250, 250), rgb(0, 0, 160), 0}, false, cga, 0x1F},
      {"attr-9", {indexed(196), indexed(22), 0}, false, cga, 0x24},  // cube red on dark green
      {"attr-10", {indexed(240), {}, 0}, false, cga, 0x08},          // grey ramp
      {"attr-11", {indexed(1), indexed(4), 0}, false, mda, 0x07},
      {"attr-12", {{}, {}, kAttrUnderline}, false, mda, 0x01},
      {"attr-13", {{}, {}, kAttrUnderline | kAttrBold}, false, mda, 0x09},
      {"attr-14", {{}, {}, kAttrReverse}, false, mda, 0x70},
      {"attr-15", {{}, {}, kAttrBold | kAttrBlink}, false, VideoAdapterKind::hercules, 0x8F},
      {"attr-16", {}, true, mda, 0x70},
  };
  for (const AttrCase& c : cases) {
    EXPECT_EQ(pcAttribute(c.attr, c.reverseScreen, c.adapter), c.pc) << c.id;
  }
}

// libvterm holds 16 parameters and writes a 17th over its own parser state.
TEST(VtermPane, ASequenceKeepsItsFirstSixteenParameters) {
  std::string sgr = "\x1b[";
  for (int i = 0; i < 15; ++i) sgr += "0;";
  sgr += "31;1;4m";  // the 16th parameter (red) is kept, bold and underline are not
  for (const auto parsing :
       {VtermPane::Parsing::plainTextDirect, VtermPane::Parsing::libvtermOnly}) {
    VtermPane pane(3, 20, parsing);
    // "cd" must still be printed as text: the surplus parameters are swallowed up to the final m
    // and none of them reaches the screen.
    pane.feed("ab" + sgr + "cd");
    EXPECT_EQ(pane.rowText(0), "abcd");
    EXPECT_EQ(pane.pen().fg, (CellColor{ColorKind::indexed, 1, 0, 0, 0}));
    EXPECT_EQ(pane.pen().flags, 0);
  }
}

// libvterm keeps a scroll region's top and a saved cursor across a resize that leaves them
// below the screen, and then scrolls and places text outside its line table.
TEST(VtermPane, AResizeBelowTheScrollRegionAndSavedCursorKeepsThemOnTheScreen) {
  for (const auto parsing :
       {VtermPane::Parsing::plainTextDirect, VtermPane::Parsing::libvtermOnly}) {
    VtermPane pane(10, 20, parsing);
    // The string literal is split before the 7 because a hex escape takes in every hex digit that
    // follows; unsplit, ESC and 7 would be read as one number. The same goes for the 8 further
    // down.
    pane.feed(
        "\x1b[6;9r\x1b[8;3H\x1b"
        "7");
    pane.resize(4, 20);
    pane.feed(
        "\x1b[1;1Htop\x1b"
        "8xyz");
    // The cursor was saved in row 7, column 2. On four rows the restore lands in the last row, 3,
    // with the column kept.
    EXPECT_EQ(pane.grid().cursor().row, 3);
    EXPECT_EQ(pane.rowText(3), "  xyz");
    pane.feed("\r\n\n");  // the whole screen scrolls: the region was reset
    EXPECT_EQ(pane.rowText(0), "");
    EXPECT_EQ(pane.rowText(1), "  xyz");
  }
}

// libvterm misreads a string terminator cut between its two bytes.
TEST(VtermPane, AStringTerminatorCutBetweenReadsEndsTheString) {
  for (const auto parsing :
       {VtermPane::Parsing::plainTextDirect, VtermPane::Parsing::libvtermOnly}) {
    VtermPane pane(3, 20, parsing);
    // The first feed ends on the ESC of the terminator and the second begins with its backslash.
    // The query asks for the pen, which is bold, so the reply carries 1m. Only the x after the
    // terminator may be printed.
    pane.feed("\x1b[1m\x1bP$qm\x1b");
    pane.feed("\\x");
    EXPECT_EQ(pane.replies(), "\x1bP1$r1m\x1b\\");
    EXPECT_EQ(pane.rowText(0), "x");
  }
}

// libvterm repeats the last character by its width, which is 0 for a combining mark that had
// nothing to join: the repeat is dropped, what follows is read as before.
TEST(VtermPane, ARepeatOfACharacterOfNoWidthIsDropped) {
  for (const auto parsing :
       {VtermPane::Parsing::plainTextDirect, VtermPane::Parsing::libvtermOnly}) {
    VtermPane pane(3, 20, parsing);
    // The first row shows a normal repeat: c in column 5 and two more after it. In the second row
    // the mark stands alone at column 5, so the repeat of 4 has no width to work with and the
    // cursor must not move.
    pane.feed("ab\x1b[3Cc\x1b[2b\r\n\x1b[5C\xCC\x81\x1b[4bxy");
    EXPECT_EQ(pane.rowText(0), "ab   ccc");
    EXPECT_EQ(pane.grid().cell(1, 5).chars[0], U'x');  // over the mark, which took no column
    EXPECT_EQ(pane.grid().cell(1, 6).chars[0], U'y');
  }
}

TEST(VtermPane, RandomBytesNeverBreakThePane) {
  // The fixed seed makes a run repeatable within one build, so a failing round can be found again
  // by its number.
  std::mt19937 random(20240601);
  // Bytes biased towards what makes sequences: ESC, CSI introducers, digits, separators.
  const std::string alphabet =
      "\x1b\x1b\x1b[[[;;?0123456789HJKLMPSTXr@mhlnc\r\n\b\t\a \xc3\xa9\xe4";
  for (int round = 0; round < 200; ++round) {
    // Sizes run from 1 x 1 to 60 x 130, which covers single rows and columns as well as screens
    // below and above the 80 x 25 window.
    VtermPane pane(1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 130));
    for (int chunk = 0; chunk < 20; ++chunk) {
      std::string bytes(random() % 300, '\0');
      for (char& b : bytes) {
        // One byte in three is arbitrary and the others come from the alphabet, so real sequences
        // form but are often broken off. Chunk ends and resizes can fall inside a sequence too.
        b = random() % 3 == 0 ? static_cast<char>(random() % 256)
                              : alphabet[random() % alphabet.size()];
      }
      pane.feed(bytes);
      if (random() % 8 == 0) {
        pane.resize(1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 130));
      }
      pane.clearReplies();
    }
    expectConsistent(pane, "round " + std::to_string(round));
    // The texts are thrown away; the calls only have to get through whatever the random bytes left
    // in the cells.
    for (int row = 0; row < pane.grid().rows(); ++row) pane.rowText(row);
    if (const auto window = machineWindow(pane.grid())) {
      PcTextPage page;
      copyMachineWindow(pane.grid(), *window, VideoAdapterKind::cga, page);
    }
  }
}

}  // namespace
}  // namespace host
