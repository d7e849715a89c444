#include "shell/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/pc_devices.h"
#include "shell_rig.h"

namespace shell {
namespace {

using testing::ShellRig;

constexpr uint16_t kColour = 0xB800;
constexpr size_t kCells = kScreenRows * kScreenColumns;

// The screen as an image: character plane, then attribute plane.
std::vector<uint8_t> screenPlanes(ShellRig& rig) {
  std::vector<uint8_t> planes(2 * kCells);
  for (size_t i = 0; i < kCells; ++i) {
    // Video memory alternates character and attribute bytes, so cell i has its character at 2 * i
    // and its attribute right after it.
    planes[i] = rig.pc.machine.read8(kColour, static_cast<uint16_t>(2 * i));
    planes[kCells + i] = rig.pc.machine.read8(kColour, static_cast<uint16_t>(2 * i + 1));
  }
  return planes;
}

// Characters repeat every 26 cells and attributes every 251. The pair would first repeat after 26
// * 251 = 6526 cells, more than the screen has, so a cell copied to the wrong place shows up. The
// + 1 keeps attributes off zero.
void fillScreen(ShellRig& rig) {
  for (size_t i = 0; i < kCells; ++i) {
    rig.pc.machine.write8(kColour, static_cast<uint16_t>(2 * i),
                          static_cast<uint8_t>('A' + i % 26));
    rig.pc.machine.write8(kColour, static_cast<uint16_t>(2 * i + 1),
                          static_cast<uint8_t>(i % 251 + 1));
  }
}

// Records what is written to one port, then lets the adapter have it.
struct PortSpy {
  // The handler holds this and the rig by reference, so both must stay alive and in place while
  // the port can be written. It takes over the port, which is why it has to pass the value on to
  // modeSelect itself.
  PortSpy(ShellRig& rig, uint16_t port) {
    rig.pc.machine.mapPorts(port, port, nullptr, [this, &rig](uint16_t, uint8_t value) {
      writes.push_back(value);
      rig.pc.devices().video.modeSelect = value;
    });
  }
  std::vector<uint8_t> writes;
};

TEST(Screen, FullExchangeShowsTheImageAndGivesTheApplicationScreenBackByteForByte) {
  ShellRig rig;
  fillScreen(rig);
  const std::vector<uint8_t> application = screenPlanes(rig);
  std::array<uint8_t, kFullScreenImageSize> face;
  for (size_t i = 0; i < face.size(); ++i) face[i] = static_cast<uint8_t>(i * 7 + 3);
  // The exchange overwrites the image buffer with the old screen, so the expected picture needs
  // its own copy.
  const std::array<uint8_t, kFullScreenImageSize> faceBefore = face;
  PortSpy spy(rig, 0x3D8);
  const ScreenImage image{face.data(), kScreenRows, kScreenColumns};

  swapScreenRect(rig.shell, image, 0, 0, 24, 79);
  EXPECT_EQ(screenPlanes(rig), std::vector<uint8_t>(faceBefore.begin(), faceBefore.end()));
  EXPECT_EQ(std::vector<uint8_t>(face.begin(), face.end()), application);
  // Mode 3's mode-select byte 29h: the signal goes off for the exchange and on again.
  EXPECT_EQ(spy.writes, (std::vector<uint8_t>{0x21, 0x29}));

  // The buffer now holds the application's screen, so the same call a second time undoes the
  // first.
  swapScreenRect(rig.shell, image, 0, 0, 24, 79);
  EXPECT_EQ(screenPlanes(rig), application);
  EXPECT_EQ(face, faceBefore);
  EXPECT_TRUE(rig.pc.devices().video.signalEnabled());
}

TEST(Screen, RectangleExchangeTouchesOnlyItsCellsPlaneByPlane) {
  ShellRig rig;
  fillScreen(rig);
  const std::vector<uint8_t> before = screenPlanes(rig);
  // 2 rows by 3 columns at rows 4-5, columns 77-79: characters first, then attributes.
  std::array<uint8_t, 12> window = {'a', 'b', 'c', 'd', 'e', 'f', 1, 2, 3, 4, 5, 6};
  swapScreenRect(rig.shell, {window.data(), 2, 3}, 4, 77, 5, 79);
  EXPECT_EQ(rig.rowText(4, 77, 3), "abc");
  EXPECT_EQ(rig.rowText(5, 77, 3), "def");
  EXPECT_EQ(rig.attrAt(4, 77), 1);
  EXPECT_EQ(rig.attrAt(5, 79), 6);
  // The window's first six bytes are characters, row by row, and the last six attributes in the
  // same order. So index 6 is the attribute of row 4, column 77, and index 11 that of row 5,
  // column 79.
  EXPECT_EQ(window[0], before[4 * 80 + 77]);
  EXPECT_EQ(window[6], before[kCells + 4 * 80 + 77]);
  EXPECT_EQ(window[11], before[kCells + 5 * 80 + 79]);
  // Putting the old values back into the six exchanged cells must give the old screen again, which
  // proves that no other cell changed.
  std::vector<uint8_t> after = screenPlanes(rig);
  for (const int cell :
       {4 * 80 + 77, 4 * 80 + 78, 4 * 80 + 79, 5 * 80 + 77, 5 * 80 + 78, 5 * 80 + 79}) {
    after[cell] = before[cell];
    after[kCells + cell] = before[kCells + cell];
  }
  EXPECT_EQ(after, before) << "cells outside the rectangle changed";
}

// Bits 0-2 (foreground) and 4-6 (background) trade places, while bit 3 (intensity) and bit 7
// (blink) stay. 1Eh has background 1, intensity on and foreground 6; swapped, that is background
// 6, intensity on and foreground 1, or 69h. Inverting twice gives the first attribute back.
TEST(Screen, InvertCellsSwapsColoursAndKeepsBlinkAndIntensity) {
  struct Case {
    const char* id;
    uint8_t attr;
    uint8_t inverted;
  } const cases[] = {
      {"grey-on-black", 0x07, 0x70},
      {"bright-white-blinking", 0x8F, 0xF8},
      // Yellow (brown + intensity) on blue becomes bright blue on brown.
      {"yellow-on-blue", 0x1E, 0x69},
      {"black-on-grey", 0x70, 0x07},
      {"black", 0x00, 0x00},
      {"all-bits", 0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellRig rig;
    // Columns 9 and 15 lie just outside the five inverted cells and must keep their colours.
    for (int col = 9; col <= 15; ++col) rig.setAttr(3, col, c.attr);
    invertCells(rig.shell, 3, 10, 5);
    for (int col = 10; col < 15; ++col) EXPECT_EQ(rig.attrAt(3, col), c.inverted) << col;
    EXPECT_EQ(rig.attrAt(3, 9), c.attr);
    EXPECT_EQ(rig.attrAt(3, 15), c.attr);
    invertCells(rig.shell, 3, 10, 5);
    for (int col = 10; col < 15; ++col) EXPECT_EQ(rig.attrAt(3, col), c.attr) << col;
  }
}

TEST(Screen, PutTextKeepsColoursWithAttributeZeroAndStopsAtTheRowEnd) {
  ShellRig rig;
  for (int col = 0; col < 80; ++col) {
    rig.setAttr(2, col, 0x3E);
    rig.setAttr(3, col, 0x3E);
  }
  rig.pc.machine.write8(kColour, rig.cellOffset(3, 0), '#');
  setCursor(rig.shell, 10, 10);

  putText(rig.shell, "Tape", 2, 1, 0);
  EXPECT_EQ(rig.rowText(2, 1, 4), "Tape");
  for (int col = 1; col < 5; ++col) EXPECT_EQ(rig.attrAt(2, col), 0x3E);

  // Only five characters fit from column 75. If the text ran on, the 'F' would replace the '#' at
  // the start of row 3.
  putText(rig.shell, "ABCDEFGHIJ", 2, 75, 0x4F);
  EXPECT_EQ(rig.rowText(2, 75, 5), "ABCDE");
  for (int col = 75; col < 80; ++col) EXPECT_EQ(rig.attrAt(2, col), 0x4F);
  EXPECT_EQ(rig.charAt(3, 0), '#');
  EXPECT_EQ(rig.attrAt(3, 0), 0x3E);
  EXPECT_EQ(rig.biosCursor(), (10 << 8) | 10) << "putText does not move the cursor";
}

TEST(Screen, PutCharAdvancesButStaysOnTheLastColumn) {
  ShellRig rig;
  rig.setAttr(4, 78, 0x1E);
  rig.setAttr(4, 79, 0x2F);
  setCursor(rig.shell, 4, 78);
  putChar(rig.shell, 'x');
  EXPECT_EQ(rig.biosCursor(), (4 << 8) | 79);
  // The cursor is already on column 79 and stays there, so 'z' overwrites 'y' and the row ends in
  // "xz".
  putChar(rig.shell, 'y');
  putChar(rig.shell, 'z');
  EXPECT_EQ(rig.rowText(4, 78, 2), "xz");
  EXPECT_EQ(rig.attrAt(4, 78), 0x1E);
  EXPECT_EQ(rig.attrAt(4, 79), 0x2F);
  EXPECT_EQ(rig.charAt(5, 0), 0x20) << "nothing spills onto the next row";
  EXPECT_EQ(rig.shell.video.cursorCol, 79);
  EXPECT_EQ(rig.biosCursor(), (4 << 8) | 79);
  EXPECT_EQ(platform::cursorOffset(rig.pc.devices().video), (4 * 80 + 79) * 2);
}

// A bad place is ignored whole, not clamped: for 0,80 the row is valid, yet neither row nor column
// changes.
TEST(Screen, SetCursorIgnoresPlacesOffTheScreen) {
  struct Case {
    int row, col;
  } const outside[] = {{25, 0}, {0, 80}, {-1, 5}, {5, -1}, {100, 100}};
  ShellRig rig;
  setCursor(rig.shell, 24, 79);
  EXPECT_EQ(rig.biosCursor(), (24 << 8) | 79);
  for (const Case& c : outside) {
    setCursor(rig.shell, c.row, c.col);
    EXPECT_EQ(rig.biosCursor(), (24 << 8) | 79) << c.row << "," << c.col;
    EXPECT_EQ(rig.shell.video.cursorRow, 24);
    EXPECT_EQ(rig.shell.video.cursorCol, 79);
  }
}

TEST(Screen, CellAccessWaitsForTheRetraceAndEnablesInterruptsAgain) {
  ShellRig rig;
  const uint32_t readsBefore = rig.pc.devices().video.statusReads;
  putText(rig.shell, "ab", 0, 0, 0x07);  // four video-memory writes
  // Eight is two status reads for each of the four writes: catching the start of a retrace takes
  // one read that sees it off and one that sees it on.
  EXPECT_GE(rig.pc.devices().video.statusReads - readsBefore, 8u);
  EXPECT_TRUE(rig.pc.machine.interruptsEnabled());
}

}  // namespace
}  // namespace shell
