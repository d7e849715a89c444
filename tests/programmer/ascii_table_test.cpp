// The ASCII table window on the Face of a stand-in PC: its pages, the page keys, the
// restored screen, monochrome, and golden screens of the first and the last page.
#include "programmer/ascii_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"
#include "support/programs.h"
#include "support/shell_rig.h"

namespace programmer {
namespace {

using platform::PcKey;
using rig::ShellRig;

struct AsciiRig : ShellRig {
  explicit AsciiRig(platform::PcConfig config = {}) : ShellRig(rig::kTavp, config) {
    // The body runs after the base rig and the window member are constructed, so both are ready to
    // be joined here.
    installAsciiTable(shell, window);
  }

  std::string text(int row, int col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(charAt(row, col + i));
    return s;
  }

  // Shows the table with `keys` typed ahead, looks at the screen once they are used up, and
  // lets Esc end it.
  void showAfter(const std::vector<PcKey>& keys, const std::function<void()>& look) {
    for (PcKey k : keys) key(k);
    // Has to be queued before the table opens, because showAsciiTable reads keys itself and
    // returns once the table is closed. Whatever a test wants to know about the open table must
    // therefore be read inside look.
    source.then([look](platform::Pc&) { look(); });
    showAsciiTable(shell);
  }

  AsciiTableWindow window;
};

// A page holds 38 codes in two columns of 19, on rows 3 to 21. Code 10 is thus on row 13 at the
// left, and the right column starts with 19.
TEST(AsciiTable, FirstPageShowsCodesZeroToThirtySeven) {
  AsciiRig r;
  ASSERT_TRUE(r.popUp());
  r.showAfter({}, [&] {
    EXPECT_EQ(r.text(1, 55, 24), "Dec Hex Chr  Dec Hex Chr");
    EXPECT_EQ(r.text(3, 56, 6), "000 00");
    EXPECT_EQ(r.text(21, 56, 6), "018 12");
    EXPECT_EQ(r.text(3, 69, 6), "019 13");
    EXPECT_EQ(r.text(21, 69, 6), "037 25");
    EXPECT_EQ(r.text(13, 56, 6), "010 0a");
    EXPECT_EQ(r.charAt(13, 64), 10) << "the cell holds the character itself";
    EXPECT_EQ(r.charAt(3, 64), 0);
    EXPECT_EQ(r.text(23, 55, 24), " Press PgUp,PgDn or Esc ");
    EXPECT_EQ(r.shell.video.cursorRow, 6) << "the cursor rests on the display line";
    EXPECT_EQ(r.shell.video.cursorCol, 12);
  });
}

// Seven pages have 266 cells for 256 codes. The last page starts at 6 * 38 = 228, its right column
// at 247, and 255 lands on row 3 + 8 = 11. The cells for 256 to 265, on rows 12 to 21, must be
// blank and not wrap round to code 0.
TEST(AsciiTable, LastPageEndsWithBlankRows) {
  AsciiRig r;
  ASSERT_TRUE(r.popUp());
  r.showAfter({PcKey::pgUp}, [&] {
    EXPECT_EQ(r.text(3, 56, 6), "228 e4");
    EXPECT_EQ(r.text(3, 69, 6), "247 f7");
    EXPECT_EQ(r.text(11, 69, 6), "255 ff");
    EXPECT_EQ(r.charAt(11, 77), 0xFF);
    EXPECT_EQ(r.text(12, 69, 9), "         ") << "code 256";
    EXPECT_EQ(r.text(21, 69, 9), "         ") << "code 265";
  });
}

// Paging is circular in both directions: seven PgDn from the first page lead back to it (p-5), and
// PgUp there goes to 228. End followed by PgUp gives 228 - 38 = 190.
TEST(AsciiTable, PageKeys) {
  struct Case {
    const char* id;
    std::vector<PcKey> keys;
    const char* first;  // the first code of the page shown
  };
  const Case cases[] = {
      {"p-1", {}, "000"},
      {"p-2 PgDn", {PcKey::pgDn}, "038"},
      {"p-3 PgDn twice", {PcKey::pgDn, PcKey::pgDn}, "076"},
      {"p-4 PgUp wraps to the last", {PcKey::pgUp}, "228"},
      {"p-5 PgDn after the last",
       {PcKey::pgDn, PcKey::pgDn, PcKey::pgDn, PcKey::pgDn, PcKey::pgDn, PcKey::pgDn, PcKey::pgDn},
       "000"},
      {"p-6 End", {PcKey::end}, "228"},
      {"p-7 End PgUp", {PcKey::end, PcKey::pgUp}, "190"},
      {"p-8 Home", {PcKey::pgDn, PcKey::pgDn, PcKey::home}, "000"},
      {"p-9 other keys ignored",
       {PcKey::pgDn, PcKey::kp9, PcKey::enter, PcKey::f1, PcKey::up},
       "038"},
  };
  for (const Case& c : cases) {
    AsciiRig r;
    ASSERT_TRUE(r.popUp());
    // Stays empty if the callback never runs, so a table that failed to open or to use up its keys
    // fails the comparison.
    std::string first;
    r.showAfter(c.keys, [&] { first = r.text(3, 56, 3); });
    EXPECT_EQ(first, c.first) << c.id;
  }
}

TEST(AsciiTable, EscPutsTheScreenBackAsItWas) {
  AsciiRig r;
  ASSERT_TRUE(r.popUp());
  // Column 19 differs from the rest column 12, so the check below tells parking the cursor from
  // putting it back where it was.
  shell::setCursor(r.shell, 6, 19);
  const golden::Screen before = golden::screenOf(r.pc);
  r.showAfter({PcKey::pgDn, PcKey::pgDn}, [] {});
  const golden::Screen after = golden::screenOf(r.pc);
  EXPECT_EQ(after.chars, before.chars);
  EXPECT_EQ(after.attrs, before.attrs);
  EXPECT_EQ(r.shell.video.cursorRow, 6);
  EXPECT_EQ(r.shell.video.cursorCol, 12) << "the calculator's rest place";

  std::string shownAgain;
  r.showAfter({}, [&] { shownAgain = r.text(3, 56, 3); });
  EXPECT_EQ(shownAgain, "000") << "a new showing starts on the first page";
}

// The colour adapter draws the frame in 0x03, cyan, and the contents in 0x07. On the monochrome
// adapter the frame has to use 0x07 as well.
TEST(AsciiTable, MonochromeTurnsTheFrameColourPlain) {
  AsciiRig colour;
  ASSERT_TRUE(colour.popUp());
  colour.showAfter({}, [&] {
    EXPECT_EQ(colour.attrAt(0, 54), 0x03);
    EXPECT_EQ(colour.attrAt(23, 60), 0x03);
    EXPECT_EQ(colour.attrAt(5, 60), 0x07);
  });

  AsciiRig mono({.video = platform::VideoAdapterKind::mda});
  ASSERT_TRUE(mono.popUp());
  mono.showAfter({}, [&] {
    EXPECT_EQ(mono.attrAt(0, 54), 0x07);
    EXPECT_EQ(mono.attrAt(23, 60), 0x07);
  });
}

// The keys string is only a label in the header of the dump. The tests open the table by a direct
// call and do not type F8, but the label is still part of the text compared with the golden file.
std::string goldenText(AsciiRig& r, const char* keys) {
  return golden::dump(golden::screenOf(r.pc), {"program: tavp", std::string("keys: ") + keys},
                      true);
}

TEST(AsciiTableGolden, FirstPage) {
  AsciiRig r;
  ASSERT_TRUE(r.popUp());
  std::string text;
  // The dump is taken inside the callback, because the table has left the screen by the time
  // showAfter returns.
  r.showAfter({}, [&] { text = goldenText(r, "F8"); });
  EXPECT_TRUE(golden::matchesGolden("tavp", "ascii-page-1", text));
}

TEST(AsciiTableGolden, LastPage) {
  AsciiRig r;
  ASSERT_TRUE(r.popUp());
  std::string text;
  r.showAfter({PcKey::pgUp}, [&] { text = goldenText(r, "F8 PgUp"); });
  EXPECT_TRUE(golden::matchesGolden("tavp", "ascii-page-7", text));
}

}  // namespace
}  // namespace programmer
