// The pane's captured screen as the machine's screen: the 80 x 25 window that holds the
// pane's cursor, colours as PC attributes, the BIOS cursor on the pane's cursor; and the
// binding's hotkeys and quoting.
#include "host/tmux_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "host/tmux_binding.h"
#include "host/vterm_pane.h"
#include "platform/bios_data_area.h"

namespace host {
namespace {

struct Screen {
  platform::Pc pc;
  std::string row(int r) const {
    std::string text;
    for (int c = 0; c < kMachineCols; ++c)
      text += static_cast<char>(pc.machine.read8(0xB800, static_cast<uint16_t>((r * 80 + c) * 2)));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  uint8_t attr(int r, int c) const {
    return pc.machine.read8(0xB800, static_cast<uint16_t>((r * 80 + c) * 2 + 1));
  }
  // Row in the high byte, column in the low byte.
  uint16_t cursor() const {
    return pc.machine.read16(platform::bda::kSegment, platform::bda::kCursorPositions);
  }
};

// capture-pane prints one line per pane row, blanks at the end left out.
std::string captureOf(int rows, int markRow, const std::string& mark) {
  std::string capture;
  for (int r = 0; r < rows; ++r) capture += (r == markRow ? mark : "") + "\n";
  return capture;
}

TEST(TmuxScreen, LargePaneGivesTheWindowHoldingItsCursor) {
  Screen s;
  TmuxPane pane{.id = "%1", .cursorRow = 35, .cursorCol = 109, .rows = 40, .cols = 120};
  const std::string mark = std::string(30, ' ') + "total \x1b[31m-1234.5\x1b[39m";
  showPaneOnMachine(s.pc, pane, captureOf(40, 35, mark));
  // The window: rows 11..35, columns 30..109 of the pane.
  EXPECT_EQ(s.row(24), "total -1234.5");
  EXPECT_EQ(s.row(0), "");
  EXPECT_EQ(s.attr(24, 6) & 0x0F, 4) << "red as the PC's red";
  EXPECT_EQ(s.attr(24, 0) & 0x0F, 7) << "the default colour as light grey";
  EXPECT_EQ(s.cursor(), 24 << 8 | 79);
}

TEST(TmuxScreen, SmallPaneFillsTheWindowFromTheTopLeft) {
  Screen s;
  TmuxPane pane{.id = "%2", .cursorRow = 3, .cursorCol = 13, .rows = 10, .cols = 50};
  showPaneOnMachine(s.pc, pane, captureOf(10, 3, "total -1234.5"));
  EXPECT_EQ(s.row(3), "total -1234.5");
  EXPECT_EQ(s.row(10), "");
  EXPECT_EQ(s.cursor(), 3 << 8 | 13);
}

TEST(TmuxBinding, HotkeysAndQuoting) {
  EXPECT_EQ(tmuxHotkey(10, 'p'), "M-P");
  EXPECT_EQ(tmuxHotkey(8, 'f'), "M-f");
  EXPECT_EQ(tmuxHotkey(12, 's'), "C-M-s");

  const std::optional<std::string> lines =
      tmuxBinding("/opt/my $dir/tavp", {"--keep=/tmp/a b"}, "TAVRO-P", 10, 'p');
  ASSERT_TRUE(lines);
  EXPECT_NE(lines->find("bind-key -n M-P display-popup -B -w 80 -h 25 -d '#{pane_current_path}' "
                        "-EE '\"/opt/my \\$dir/tavp\" \"--keep=/tmp/a b\" --tmux'\n"),
            std::string::npos)
      << *lines;
  for (const char* path : {"/opt/it's/tavp", "/opt/#1/tavp", "/opt/a\nb/tavp"})
    EXPECT_FALSE(tmuxBinding(path, {}, "TAVRO-P", 10, 'p')) << path;
}

TEST(TmuxVersion, ReadsTheVersionLine) {
  EXPECT_EQ(tmuxVersion("tmux 3.3a\n"), 303);
  EXPECT_EQ(tmuxVersion("tmux 3.2"), 302);
  EXPECT_EQ(tmuxVersion("tmux 3.1c\n"), 301);
  EXPECT_EQ(tmuxVersion("tmux 2.9a"), 209);
  EXPECT_GE(tmuxVersion("tmux next-3.5"), kFirstPopupVersion);
  EXPECT_GE(tmuxVersion("tmux openbsd-7.4"), 0);
  EXPECT_EQ(tmuxVersion("screen 4.0"), -1);
  EXPECT_EQ(tmuxVersion(""), -1);
}

}  // namespace
}  // namespace host
