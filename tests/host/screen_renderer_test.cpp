/*
 * Checks how a PC text screen travels from emulated memory to a user's terminal, in two halves
 * that meet at Frame. The first half draws frames through a ScreenRenderer, then compares the
 * captured escape bytes directly or feeds them to a libvterm screen and looks at glyphs, colours
 * and cursor. The second half puts BIOS fields and video memory into a Machine and checks the
 * Frame that readMachineFrame fills. A renderer carries state from frame to frame, so the order of
 * start, render, resize and redraw calls decides which bytes are expected.
 */
#include "host/screen_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <memory>

#include "host/cp437.h"
#include "host/face_like_frame.h"
#include "host/pty_pair.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace host {
namespace {

using testing::faceLikeFrame;
using testing::PtyPair;

// libvterm as the user's terminal: parses what the renderer wrote, answers what is on screen.
class Terminal {
 public:
  // The pointer owns the VTerm and frees it with vterm_free; screen_ belongs to that VTerm and
  // needs no release of its own.
  Terminal(int rows, int columns) : vt_(vterm_new(rows, columns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    // Static because libvterm keeps the address of this table rather than a copy, so it has to
    // outlive the constructor.
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
          static_cast<Terminal*>(self)->cursorVisible = value->boolean != 0;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // The reset comes after the callbacks are installed, so the properties it sets are reported to
    // this object.
    vterm_screen_reset(screen_, 1);
  }

  void feed(const std::string& bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    return c;
  }
  // An erased cell holds 0 and a written blank holds a space; both come back as a space, since
  // they look the same to the user.
  char32_t glyph(int row, int column) const {
    const uint32_t ch = cell(row, column).chars[0];
    return ch == 0 ? U' ' : ch;
  }
  // Takes the colour by value because the conversion overwrites it, turning a palette index into
  // RGB. Red 170, green 85, blue 0 packs to AA5500h.
  uint32_t rgb(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return (uint32_t{colour.rgb.red} << 16) | (uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
  }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &p);
    return p;
  }

  bool cursorVisible = true;

 private:
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
};

class RendererOnPty : public ::testing::Test {
 protected:
  // Raw mode keeps the terminal driver from altering output, such as turning a newline into CR LF,
  // so captured bytes can be compared exactly.
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    pty.makeSlaveRaw();
  }
  // May be called again within one test: the renderer is initialised afresh, and the next frame is
  // drawn in full.
  void start(const TerminalCaps& caps, int rows = 25, int columns = 80) {
    initRenderer(renderer, pty.slave(), caps, rows, columns);
  }
  std::string render(const Frame& frame) {
    // ASSERT_EQ needs a function returning void, which the lambda is. A failure leaves just the
    // lambda, and render still returns what was captured.
    return pty.capture([&] { ASSERT_EQ(renderFrame(renderer, frame), 0); });
  }

  PtyPair pty;
  ScreenRenderer renderer;
};

// A frame holding every CP437 code with attributes of all colours.
Frame everyCodeFrame() {
  Frame f;
  resizeFrame(f, 25, 80);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // The code is i modulo 256, and the 2000 cells run through the 256 codes more than seven
      // times. Masking with 7Fh keeps bit 7 clear, so blinking or bright backgrounds play no part.
      // Row 1, column 0 has i = 80: code 50h, attribute (560 + 1) & 7Fh = 31h, colour 1 on colour
      // 3.
      const int i = row * 80 + column;
      f.at(row, column) = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 7 + row) & 0x7F)};
    }
  }
  f.cursorRow = 12;
  f.cursorColumn = 33;
  return f;
}

TEST_F(RendererOnPty, FullFrameRoundTripsInTruecolor) {
  // True colour sends exact RGB values, so the comparison below needs no tolerance. With 256
  // colours, grey 170 would go out as index 248, which is 168 in the xterm palette.
  start(loadTerminalCaps("xterm-256color", "truecolor"));
  const Frame frame = everyCodeFrame();
  Terminal terminal(25, 80);
  terminal.feed(render(frame));
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell c = frame.at(row, column);
      const VTermScreenCell seen = terminal.cell(row, column);
      ASSERT_EQ(terminal.glyph(row, column), cp437ToUnicode(c.ch)) << row << "," << column;
      ASSERT_EQ(terminal.rgb(seen.fg), cgaRgb(c.attr & 0x0F)) << row << "," << column;
      ASSERT_EQ(terminal.rgb(seen.bg), cgaRgb((c.attr >> 4) & 0x07)) << row << "," << column;
    }
  }
  EXPECT_EQ(terminal.cursor().row, 12);
  EXPECT_EQ(terminal.cursor().col, 33);
  EXPECT_TRUE(terminal.cursorVisible);
}

TEST_F(RendererOnPty, MonochromeAttributesBecomeIntensityUnderlineAndReverse) {
  start(loadTerminalCaps("xterm-256color", nullptr));
  Frame frame;
  resizeFrame(frame, 25, 80);
  frame.model = AttributeModel::monochrome;
  // Matched by index with the expected table below. 00h must hide the stored M as a blank, and F0h
  // must look like 70h in the three properties checked, despite its bit 7.
  const uint8_t attrs[] = {0x07, 0x0F, 0x01, 0x09, 0x70, 0x00, 0xF0};
  for (int i = 0; i < 7; ++i) frame.at(0, i) = {'M', attrs[i]};
  Terminal terminal(25, 80);
  terminal.feed(render(frame));

  struct Expect {
    bool bold, underline, reverse;
    char32_t glyph;
  };
  const Expect expected[] = {{false, false, false, U'M'}, {true, false, false, U'M'},
                             {false, true, false, U'M'},  {true, true, false, U'M'},
                             {false, false, true, U'M'},  {false, false, false, U' '},
                             {false, false, true, U'M'}};
  for (int i = 0; i < 7; ++i) {
    const VTermScreenCell c = terminal.cell(0, i);
    EXPECT_EQ(c.attrs.bold != 0, expected[i].bold) << "attr " << int{attrs[i]};
    EXPECT_EQ(c.attrs.underline != 0, expected[i].underline) << "attr " << int{attrs[i]};
    EXPECT_EQ(c.attrs.reverse != 0, expected[i].reverse) << "attr " << int{attrs[i]};
    EXPECT_EQ(terminal.glyph(0, i), expected[i].glyph) << "attr " << int{attrs[i]};
  }
}

struct ChangeCase {
  const char* id;
  void (*change)(Frame&);
  // The exact output expected for the change; an empty string also means that no write call may
  // happen.
  const char* bytes;
};

TEST_F(RendererOnPty, AChangeRewritesOnlyItsNeighbourhood) {
  // After the first frame the pen is 07h (the last cell drawn) and the cursor is shown at 6,12.
  const ChangeCase cases[] = {
      {"diff-1", [](Frame& f) { f.at(10, 40).ch = 'Q'; }, "\x1b[11;41HQ\x1b[7;13H"},
      {"diff-2",
       [](Frame& f) {
         // The new attribute forces a pen change after the move: foreground 0 becomes index 16 and
         // background 7 becomes index 248.
         f.at(10, 40) = {'Q', 0x70};
       },
       "\x1b[11;41H\x1b[0;38;5;16;48;5;248mQ\x1b[7;13H"},
      {"diff-3",  // a two-cell gap costs less than a cursor move: it is rewritten
       [](Frame& f) {
         // Columns 10 and 13 have two unchanged blanks between them: 2 bytes to rewrite, against 7
         // for the move ESC[1;14H.
         f.at(0, 10).ch = 'a';
         f.at(0, 13).ch = 'b';
       },
       "\x1b[1;11Ha  b\x1b[7;13H"},
      {"diff-4",
       [](Frame& f) {
         // Here 19 unchanged cells lie between the two changes, so the 7-byte move is cheaper than
         // rewriting them.
         f.at(0, 10).ch = 'a';
         f.at(0, 30).ch = 'b';
       },
       "\x1b[1;11Ha\x1b[1;31Hb\x1b[7;13H"},
      {"diff-5", [](Frame& f) { f.at(10, 79).ch = 'Z'; }, "\x1b[11;80HZ\x1b[7;13H"},
      {"diff-6", [](Frame& f) { f.cursorColumn = 20; }, "\x1b[7;21H"},
      {"diff-7", [](Frame& f) { f.cursorVisible = false; }, "\x1b[?25l"},
      {"diff-8", [](Frame&) {}, ""},
      {"diff-9", [](Frame& f) { f.at(6, 11).ch = '7'; }, "\x1b[7;12H7"},  // ends at the cursor
  };
  for (const ChangeCase& c : cases) {
    // Starting over and drawing the base frame gives each case the same pen, cursor and remembered
    // screen, so no case depends on the one before.
    start(loadTerminalCaps("xterm-256color", nullptr));
    Frame frame = faceLikeFrame();
    render(frame);
    c.change(frame);
    const uint64_t writesBefore = renderer.out.writeCalls;
    EXPECT_EQ(render(frame), c.bytes) << c.id;
    // The whole update has to leave in a single write, however many pieces it is built from.
    EXPECT_EQ(renderer.out.writeCalls - writesBefore, *c.bytes ? 1u : 0u) << c.id;
  }
}

TEST_F(RendererOnPty, TheBellGoesOutWithTheNextFrame) {
  start(loadTerminalCaps("xterm-256color", nullptr));
  Frame frame = faceLikeFrame();
  render(frame);
  ringBell(renderer);
  ringBell(renderer);  // two beeps before a frame is drawn are one bell
  // The frame is unchanged, so the bell is the whole output; sending it uses it up, and the next
  // render is empty.
  EXPECT_EQ(render(frame), "\x07");
  EXPECT_EQ(render(frame), "");
  ringBell(renderer);
  frame.at(6, 40).ch = '5';
  // With a changed cell, the bell follows the text and the cursor's return.
  EXPECT_EQ(render(frame), "\x1b[7;41H5\x1b[7;13H\x07");
}

TEST_F(RendererOnPty, ALargerTerminalIsClearedAroundTheFrameOnRedraw) {
  start(loadTerminalCaps("xterm-256color", nullptr), 30, 100);
  Terminal terminal(30, 100);
  // Escape positions count from 1, so the junk lands at row 27, columns 94 to 97, and row 2,
  // columns 84 to 87: below and to the right of the 25 by 80 frame.
  terminal.feed("\x1b[28;95Hjunk\x1b[3;85Hjunk");
  const Frame frame = faceLikeFrame();
  terminal.feed(render(frame));
  EXPECT_EQ(terminal.glyph(27, 95), U' ');
  EXPECT_EQ(terminal.glyph(2, 85), U' ');
  EXPECT_EQ(terminal.glyph(24, 67), U'F');

  // A smaller terminal shows the top left of the frame and nothing beyond its edge.
  resizeRenderer(renderer, 20, 60);
  // This terminal starts empty and sees just the bytes sent after the resize. The frame itself has
  // not changed, so the resize must make the renderer draw it again in full.
  Terminal small(20, 60);
  small.feed(render(frame));
  EXPECT_EQ(small.glyph(8, 1), U'┌');
  EXPECT_EQ(small.cursor().row, 6);
}

TEST_F(RendererOnPty, RequestedRedrawRepaintsWhatTheTerminalLost) {
  start(loadTerminalCaps("xterm-256color", nullptr));
  const Frame frame = faceLikeFrame();
  Terminal terminal(25, 80);
  terminal.feed(render(frame));
  terminal.feed("\x1b[2J");  // something else cleared the screen
  // Without this call the renderer would compare the frame with what it last sent, find no
  // difference and leave the screen blank.
  requestFullRedraw(renderer);
  terminal.feed(render(frame));
  EXPECT_EQ(terminal.glyph(8, 1), U'┌');
  EXPECT_EQ(terminal.glyph(3, 0), U'░');
}

TEST(Renderer, AFailedWriteIsReported) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  // Writing to a pipe with no reader raises SIGPIPE, which by default ends the process; ignored,
  // the write fails with EPIPE, and renderFrame returns that number.
  signal(SIGPIPE, SIG_IGN);
  ScreenRenderer renderer;
  initRenderer(renderer, fds[1], loadTerminalCaps("xterm", nullptr), 25, 80);
  EXPECT_EQ(renderFrame(renderer, faceLikeFrame()), EPIPE);
  ::close(fds[1]);
}

struct SgrCase {
  const char* id;
  const char* term;
  const char* colorterm;
  AttributeModel model;
  uint8_t attr;
  const char* sgr;
};

TEST(Renderer, AttributesAtEachColourDepth) {
  constexpr auto blink = AttributeModel::colourBlink;
  constexpr auto bright = AttributeModel::colourBrightBackground;
  constexpr auto mono = AttributeModel::monochrome;
  // CGA and ANSI number red and blue the other way round, so background 1 in 1Eh becomes 44, not
  // 41. For 9Fh the model decides what bit 7 means: with blinking the background is colour 1 (44),
  // with bright backgrounds colour 9 (104). At eight colours a bright foreground becomes bold plus
  // the base colour, as 0Eh gives 1;33. Without colour, 70h turns into reverse, while 1Fh keeps
  // just its bold.
  const SgrCase cases[] = {
      {"sgr-1", "xterm", "truecolor", blink, 0x07, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {"sgr-2", "xterm", "truecolor", blink, 0x1E, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {"sgr-3", "xterm", "truecolor", blink, 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {"sgr-4", "xterm-256color", nullptr, blink, 0x07, "\x1b[0;38;5;248;48;5;16m"},
      {"sgr-5", "xterm-256color", nullptr, blink, 0x06, "\x1b[0;38;5;130;48;5;16m"},
      {"sgr-6", "xterm-256color", nullptr, blink, 0x3F, "\x1b[0;38;5;231;48;5;37m"},
      {"sgr-7", "xterm-16color", nullptr, blink, 0x1E, "\x1b[0;93;44m"},
      {"sgr-8", "xterm-16color", nullptr, blink, 0x9F, "\x1b[0;97;44m"},
      {"sgr-9", "xterm-16color", nullptr, bright, 0x9F, "\x1b[0;97;104m"},
      {"sgr-10", "xterm-16color", nullptr, blink, 0x03, "\x1b[0;36;40m"},
      {"sgr-11", "xterm", nullptr, blink, 0x0E, "\x1b[0;1;33;40m"},
      {"sgr-12", "xterm", nullptr, blink, 0x70, "\x1b[0;30;47m"},
      {"sgr-13", "xterm", nullptr, mono, 0x01, "\x1b[0;4m"},
      {"sgr-14", "xterm", nullptr, mono, 0x09, "\x1b[0;1;4m"},
      {"sgr-15", "xterm", nullptr, mono, 0x70, "\x1b[0;7m"},
      {"sgr-16", "xterm", nullptr, mono, 0x0F, "\x1b[0;1m"},
      {"sgr-17", "xterm-mono", nullptr, blink, 0x70, "\x1b[m\x1b[7m"},
      {"sgr-18", "xterm-mono", nullptr, blink, 0x0F, "\x1b[m\x1b[1m"},
      {"sgr-19", "xterm-mono", nullptr, blink, 0x1F, "\x1b[m\x1b[1m"},
      {"sgr-20", "xterm-mono", nullptr, mono, 0x01, "\x1b[m\x1b[4m"},
  };
  for (const SgrCase& c : cases) {
    TerminalCaps caps = loadTerminalCaps(c.term, c.colorterm);
    // Compared as a string_view so that the text counts, not the pointer.
    if (std::string_view(c.term) == "xterm-16color") {  // not in every terminfo database
      caps = loadTerminalCaps("xterm", nullptr);
      caps.colorDepth = ColorDepth::colors16;
    }
    EXPECT_EQ(attributeSgr(caps, c.model, c.attr), c.sgr) << c.id;
  }
}

// ---- reading the machine's screen ----

void setBios(platform::Machine& m, uint8_t mode, uint16_t pageStart, uint8_t page,
             uint16_t cursorRowColumn, uint16_t cursorShape) {
  // Segment 40h is the BIOS data area. Each page has its own cursor word from offset 50h on, row
  // in the high byte and column in the low one, so page 1 uses 52h and 060Ch means row 6, column
  // 12.
  m.write8(0x40, 0x49, mode);
  m.write16(0x40, 0x4A, 80);
  m.write16(0x40, 0x4E, pageStart);
  m.write8(0x40, 0x62, page);
  m.write16(0x40, static_cast<uint16_t>(0x50 + 2 * page), cursorRowColumn);
  m.write16(0x40, 0x60, cursorShape);
  m.write8(0x40, 0x65, 0x29);  // mode-select byte: blinking on
}

TEST(MachineFrame, ColourScreenFromB800) {
  platform::Machine m;
  setBios(m, 3, 0, 0, 0x060C, 0x0607);  // row 6, column 12
  m.write8(0xB800, 0, 'A');
  m.write8(0xB800, 1, 0x1E);
  // A cell takes two bytes, character then attribute. The last one is number 24 * 80 + 79 = 1999,
  // at offset 3998.
  m.write8(0xB800, 2 * (24 * 80 + 79), 0xDB);
  m.write8(0xB800, 2 * (24 * 80 + 79) + 1, 0x70);
  Frame f;
  readMachineFrame(m, f);
  ASSERT_EQ(f.rows, 25);
  ASSERT_EQ(f.columns, 80);
  EXPECT_EQ(f.at(0, 0), (Cell{'A', 0x1E}));
  EXPECT_EQ(f.at(24, 79), (Cell{0xDB, 0x70}));
  EXPECT_EQ(f.model, AttributeModel::colourBlink);
  EXPECT_EQ(f.cursorRow, 6);
  EXPECT_EQ(f.cursorColumn, 12);
  EXPECT_TRUE(f.cursorVisible);
}

TEST(MachineFrame, MonochromeScreenFromB000AndAHiddenCursor) {
  platform::Machine m;
  // Bit 5 of the high byte in shape 2000h turns the cursor off.
  setBios(m, 7, 0, 0, 0x0000, 0x2000);
  m.write8(0xB000, 0, 'M');
  m.write8(0xB000, 1, 0x01);
  // A decoy in colour memory: reading from B800h in mode 7 would give C instead of M.
  m.write8(0xB800, 0, 'C');
  Frame f;
  readMachineFrame(m, f);
  EXPECT_EQ(f.at(0, 0), (Cell{'M', 0x01}));
  EXPECT_EQ(f.model, AttributeModel::monochrome);
  EXPECT_FALSE(f.cursorVisible);
}

TEST(MachineFrame, SecondPageAndBrightBackgrounds) {
  platform::Machine m;
  setBios(m, 3, 0x1000, 1, 0x1805, 0x0607);  // page 1 at 1000h, cursor row 24 column 5
  // 29h and 09h differ in bit 5, the blink enable, so this must come after setBios, which writes
  // 29h.
  m.write8(0x40, 0x65, 0x09);                // blinking off: bit 7 brightens the background
  m.write8(0xB800, 0x1000, 'P');
  m.write8(0xB800, 0x1001, 0x9F);
  Frame f;
  readMachineFrame(m, f);
  EXPECT_EQ(f.at(0, 0), (Cell{'P', 0x9F}));
  EXPECT_EQ(f.model, AttributeModel::colourBrightBackground);
  EXPECT_EQ(f.cursorRow, 24);
  EXPECT_EQ(f.cursorColumn, 5);
}

// The stand-in PC's own BIOS keeps the fields the frame is read from.
TEST(MachineFrame, WhatTheBiosSetsIsWhatIsRead) {
  platform::Pc pc;
  platform::Regs r;
  r.ax = 0x0200;  // set cursor: page 0, row 6, column 12
  r.dx = 0x060C;
  pc.machine.intr(0x10, r);
  // Stores the character of row 1, column 0 and leaves its attribute byte alone, so the 07h
  // expected below comes from the BIOS.
  pc.machine.write8(0xB800, 2 * 80, 0xC9);
  Frame f;
  readMachineFrame(pc.machine, f);
  EXPECT_EQ(f.model, AttributeModel::colourBlink);
  EXPECT_EQ(f.at(1, 0), (Cell{0xC9, 0x07}));
  EXPECT_EQ(f.at(24, 79), (Cell{' ', 0x07})) << "a mode set blanks the screen on 07h";
  EXPECT_EQ(f.cursorRow, 6);
  EXPECT_EQ(f.cursorColumn, 12);
  EXPECT_TRUE(f.cursorVisible);
  r.ax = 0x0100;  // cursor shape 2000h: hidden
  r.cx = 0x2000;
  pc.machine.intr(0x10, r);
  readMachineFrame(pc.machine, f);
  EXPECT_FALSE(f.cursorVisible);

  platform::PcConfig mda;
  mda.video = platform::VideoAdapterKind::mda;
  platform::Pc mono(mda);
  mono.machine.write8(0xB000, 1, 0x70);
  // The frame still holds the colour screen from before, so the read has to replace its model as
  // well as its cells.
  readMachineFrame(mono.machine, f);
  EXPECT_EQ(f.model, AttributeModel::monochrome);
  EXPECT_EQ(f.at(0, 0).attr, 0x70);
}

}  // namespace
}  // namespace host
