// Residence as a pass-through, on a real pseudo-terminal that plays the user's terminal: the
// child's bytes reach it unchanged, and a pop-up over the child leaves the terminal exactly as
// it was. What the terminal shows is read with libvterm's screen layer, which keeps its cells
// apart from the grid tavp follows the child with.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/forked_terminal.h"
#include "host/pty_process.h"

namespace host {
namespace {

using testing::ForkedTerminal;

const std::string kTavp = std::string(TAVRO_BINARY_DIR) + "/src/apps/tavp";
constexpr const char* kAltShiftP = "\x1bP";
constexpr const char* kEsc = "\x1b";
constexpr int kRows = 30;
constexpr int kCols = 100;

// ---- the terminal's screen as libvterm's screen layer shows it ----

struct ShownCell {
  std::string text;
  int width = 1;
  unsigned bold = 0, underline = 0, italic = 0, blink = 0, reverse = 0, strike = 0;
  std::string fg, bg;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

struct Screenshot {
  std::vector<ShownCell> cells;
  int cursorRow = 0;
  int cursorCol = 0;
  bool cursorVisible = true;
  bool alternate = false;
  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

std::string colorText(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&c)) return "i" + std::to_string(c.indexed.idx);
  return "rgb" + std::to_string(c.rgb.red) + "," + std::to_string(c.rgb.green) + "," +
         std::to_string(c.rgb.blue);
}

int onTermProp(VTermProp prop, VTermValue* value, void* user) {
  Screenshot& shot = *static_cast<Screenshot*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) shot.cursorVisible = value->boolean != 0;
  if (prop == VTERM_PROP_ALTSCREEN) shot.alternate = value->boolean != 0;
  return 1;
}

// Everything the terminal received, shown on a fresh screen.
Screenshot shoot(std::string_view bytes) {
  Screenshot shot;
  VTerm* vt = vterm_new(kRows, kCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = onTermProp;
  vterm_screen_set_callbacks(screen, &callbacks, &shot);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  for (size_t at = 0; at < bytes.size(); at += 4096) {
    const std::string_view piece = bytes.substr(at, 4096);
    vterm_input_write(vt, piece.data(), piece.size());
  }
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      VTermScreenCell c{};
      vterm_screen_get_cell(screen, {row, col}, &c);
      ShownCell cell;
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
        cell.text += std::to_string(c.chars[i]) + " ";
      cell.width = c.width;
      cell.bold = c.attrs.bold, cell.underline = c.attrs.underline, cell.italic = c.attrs.italic;
      cell.blink = c.attrs.blink, cell.reverse = c.attrs.reverse, cell.strike = c.attrs.strike;
      cell.fg = colorText(c.fg), cell.bg = colorText(c.bg);
      shot.cells.push_back(cell);
    }
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  shot.cursorRow = cursor.row;
  shot.cursorCol = cursor.col;
  vterm_free(vt);
  return shot;
}

std::string firstDifference(const Screenshot& a, const Screenshot& b) {
  if (a.cursorRow != b.cursorRow || a.cursorCol != b.cursorCol)
    return "cursor " + std::to_string(a.cursorRow) + "," + std::to_string(a.cursorCol) + " vs " +
           std::to_string(b.cursorRow) + "," + std::to_string(b.cursorCol);
  if (a.cursorVisible != b.cursorVisible) return "cursor visibility";
  if (a.alternate != b.alternate) return "screen";
  for (size_t i = 0; i < a.cells.size(); ++i) {
    const ShownCell &x = a.cells[i], &y = b.cells[i];
    if (x == y) continue;
    return "cell " + std::to_string(i / kCols) + "," + std::to_string(i % kCols) + ": '" + x.text +
           "' " + x.fg + "/" + x.bg + " u" + std::to_string(x.underline) + " s" +
           std::to_string(x.strike) + " vs '" + y.text + "' " + y.fg + "/" + y.bg + " u" +
           std::to_string(y.underline) + " s" + std::to_string(y.strike);
  }
  return "";
}

// What follows the pop-up is written as it would have been without it: text with the pen at
// the cursor (a pending wrap, the character set, insert mode), a move home (origin mode),
// then line feeds that scroll (the scroll region).
constexpr std::string_view kProbe =
    "Zq\x1b[1;1HO\x1b[12;3Hxy\r\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nE";

std::string tempFile(const std::string& name, const std::string& content) {
  // The process id keeps runs of the suite side by side apart.
  const std::string path =
      ::testing::TempDir() + "tavro-pass-" + std::to_string(::getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// The child's output as its terminal's line discipline passes it on: lines end CR LF.
std::string withCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// ---- the bytes reach the terminal unchanged ----

TEST(PassThrough, TheChildsBytesReachTheTerminalUnchanged) {
  const std::string fixture =
      "\x1b[38;2;255;100;0mtruecolor\x1b[0m \x1b[9mstrike\x1b[29m \x1b[4:3mcurly\x1b[4:0m "
      "\x1b[2mdim\x1b[22m \x1b[53moverline\x1b[55m\n"
      "\x1b]2;tavro title\x07\x1b]52;c;dGF2cm8=\x07"
      "\x1b]8;;http://example.com/\x1b\\link\x1b]8;;\x1b\\ \xe2\x94\x80\xf0\x9f\x99\x82\n"
      "\x1b[?1049h\x1b[Halternate\x1b[?1049l\x1b[?2004h\x1b[?2004l";
  const std::string path = tempFile("fixture", fixture);
  ForkedTerminal t(kRows, kCols, ForkedTerminal::program({kTavp, "--", "/bin/cat", path}));
  ASSERT_TRUE(t.started());
  EXPECT_EQ(t.finish(), 0);
  const std::string expected = withCrLf(fixture);
  const size_t banner = t.received.find("PRESS ALT-SHIFT-P TO INVOKE");
  ASSERT_NE(banner, std::string::npos);
  ASSERT_GE(t.received.size(), expected.size());
  EXPECT_EQ(t.received.substr(t.received.size() - expected.size()), expected)
      << "the child's bytes, and nothing after them";
  const std::string before = t.received.substr(0, t.received.size() - expected.size());
  EXPECT_EQ(before.find("\x1b[?1049h"), std::string::npos) << "no alternate screen of tavp's";
  EXPECT_EQ(before.find("\x1b[2J"), std::string::npos) << "no clearing";
  EXPECT_EQ(before.find("\x1b[J"), std::string::npos) << "no clearing";
  std::remove(path.c_str());
}

// ---- a pop-up leaves the terminal as it was ----

struct PopupCase {
  const char* id;
  std::vector<std::string> command;
  const char* ready;  // on the screen when the child has drawn it
  const char* quit;   // typed to end the child
};

std::string colourText() {
  std::string text;
  for (int i = 0; i < 60; ++i) {
    text += "\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) +
            "\x1b[0m \x1b[1;4mbold\x1b[0m \x1b[38;2;1;2;" + std::to_string(i) + "mrgb\x1b[0m\n";
  }
  return text;
}

bool haveVim() {
  return ::access("/usr/bin/vim", X_OK) == 0;
}

TEST(PassThrough, APopupLeavesTheTerminalExactlyAsItWas) {
  const std::string file = tempFile("colours", colourText());
  const std::string modes =
      "printf '\\033[H\\033[2J'; seq 1 40; "
      "printf '\\033[38;2;255;100;0mtrue\\033[0m \\033[9mstrike\\033[0m \\033[4:3mcurly\\033[0m "
      "\\033[1;3;7mbri\\033[0m\\n'; "
      "printf '\\033[10;1Hshell ready'; "
      "printf '\\033[5;20r\\033[?6h\\033[4h\\033(0\\033[3;4H\\033[31;48;5;17mlqk'; read x";
  std::vector<PopupCase> cases = {
      {"pop-1 scroll region, origin, insert, line drawing, pen",
       {"/bin/sh", "-c", modes},
       "shell ready",
       "\r"},
      {"pop-2 a cursor waiting to wrap after the last column",
       {"/bin/sh", "-c", "printf '\\033[H\\033[2J\\033[30;91H\\033[32mwrap ready'; read x"},
       "wrap ready",
       "\r"},
      {"pop-3 hidden cursor, reverse screen",
       {"/bin/sh", "-c", "printf '\\033[?25l\\033[?5h\\033[44mhidden ready'; read x"},
       "hidden ready",
       "\r"},
      {"pop-4 less on the alternate screen", {"/usr/bin/less", "-R", file}, "line 20", "q"},
  };
  if (haveVim()) {
    cases.push_back(
        {"pop-5 vim", {"/usr/bin/vim", "-u", "NONE", "-N", "-n", file}, "line 20", ":q!\r"});
  }
  for (const PopupCase& c : cases) {
    std::vector<std::string> argv{kTavp, "--"};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    ForkedTerminal t(kRows, kCols, ForkedTerminal::program(argv));
    ASSERT_TRUE(t.started()) << c.id;
    ASSERT_TRUE(t.waitForText(c.ready)) << c.id;
    // The child has drawn all it will until a key comes.
    std::string settled;
    ASSERT_TRUE(t.waitUntil([&] { return std::exchange(settled, t.received) == t.received; }));
    const std::string beforeBytes = t.received;
    const Screenshot before = shoot(beforeBytes);

    t.type(kAltShiftP);
    ASSERT_TRUE(t.waitForText("F1 for Help")) << c.id;
    EXPECT_NE(shoot(t.received), before) << c.id << ": the Face is drawn";
    t.type(kEsc);
    const bool restored = t.waitUntil([&] { return shoot(t.received) == before; });
    EXPECT_TRUE(restored) << c.id << ": " << firstDifference(before, shoot(t.received));
    const std::string probed = t.received + std::string(kProbe);
    EXPECT_EQ(firstDifference(shoot(beforeBytes + std::string(kProbe)), shoot(probed)), "")
        << c.id << ": the terminal's state is the child's";

    t.type(c.quit);
    EXPECT_EQ(t.finish(), 0) << c.id;
  }
  std::remove(file.c_str());
}

// A terminal slow to say where its cursor is: the child's output reaches it before the answer,
// and the shadow, placed by the answer, follows it from where the question was. The child
// scrolls the rows the shadow never saw away, so a shadow placed anywhere else shows other
// rows, and one that gave up on the answer pops up on the alternate screen.
TEST(PassThrough, TheChildsOutputDoesNotWaitForTheCursorAnswer) {
  ForkedTerminal t(kRows, kCols,
                   ForkedTerminal::program({kTavp, "--", "/bin/sh", "-c",
                                            "seq 1 40; printf '\\033[32mslow ready'; read x"}));
  t.answerQueries = false;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForText("slow ready")) << "the output came before the answer";
  const size_t question = t.received.find("\x1b[6n");
  ASSERT_NE(question, std::string::npos);
  ASSERT_EQ(t.received.find("slow ready"), t.received.rfind("slow ready"));
  ASSERT_LT(question, t.received.find("slow ready"));
  const Screenshot asked = shoot(std::string_view(t.received).substr(0, question));
  ASSERT_GT(asked.cursorRow, 0) << "the banner stands above the question";
  t.type("\x1b[" + std::to_string(asked.cursorRow + 1) + ";" + std::to_string(asked.cursorCol + 1) +
         "R");

  const std::string beforeBytes = t.received;
  const Screenshot before = shoot(beforeBytes);
  t.type(kAltShiftP);
  ASSERT_TRUE(t.waitForText("F1 for Help"));
  EXPECT_EQ(t.received.find("\x1b[?1047h", beforeBytes.size()), std::string::npos)
      << "the shadow knows every row of the window";
  t.type(kEsc);
  EXPECT_TRUE(t.waitUntil([&] { return shoot(t.received) == before; }))
      << firstDifference(before, shoot(t.received));
  t.type("\r");
  EXPECT_EQ(t.finish(), 0);
}

// ---- a pop-up during a flood of output ----

// The parser state at the end of bytes: true between sequences (ESC, CSI, OSC strings) and
// between the bytes of UTF-8 characters.
bool endsBetweenSequences(std::string_view bytes) {
  enum { ground, escape, csi, osc } state = ground;
  int utf8Left = 0;
  for (const char ch : bytes) {
    const auto u = static_cast<unsigned char>(ch);
    switch (state) {
      case ground:
        if (utf8Left > 0 && (u & 0xC0) == 0x80) {
          --utf8Left;
        } else if (u == 0x1b) {
          state = escape;
        } else {
          utf8Left = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
        }
        break;
      case escape:
        state = ch == '[' ? csi : ch == ']' ? osc : ground;
        break;
      case csi:
        if (u >= 0x40 && u <= 0x7E) state = ground;
        break;
      case osc:
        if (u == 0x07) state = ground;
        break;
    }
  }
  return state == ground && utf8Left == 0;
}

// The user's terminal, read raw (no screen kept, so that it reads as fast as tavp writes).
class RawTerminal {
 public:
  explicit RawTerminal(std::vector<std::string> argv) {
    started_ = process_.start({std::move(argv), {"TERM=xterm-256color"}, {kRows, kCols}}) ==
               PtyError::none;
  }
  bool started() const { return started_; }
  void type(std::string_view bytes) { process_.writeInput(bytes); }
  // Reads until text arrives; false when the output ended first, or a generous guard ran out.
  bool readUntil(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t from = 0;
    while (received.find(text, from) == std::string::npos) {
      from = received.size() >= text.size() ? received.size() - text.size() : 0;
      if (!readOnce() || std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
  }
  int finish() {
    while (readOnce()) {
    }
    return process_.waitForExit();
  }
  std::string received;

 private:
  bool readOnce() {
    pollfd fd{process_.masterFd(), POLLIN, 0};
    if (process_.pendingInput() > 0) fd.events |= POLLOUT;
    ::poll(&fd, 1, 100);
    if ((fd.revents & POLLOUT) != 0) process_.flushInput();
    char buffer[1 << 16];
    const ReadResult read = process_.readOutput(buffer);
    if (read.status == ReadStatus::ended) return false;
    received.append(buffer, read.bytes);
    return true;
  }

  PtyProcess process_;
  bool started_ = false;
};

TEST(PassThrough, APopupDuringAFloodLosesNoByteAndSplitsNoSequence) {
  // Long enough to be still flowing when the pop-up comes, a timer tick after the hotkey.
  std::string flood = "flood-begin\n";
  for (int i = 0; i < 100000; ++i) {
    flood += "\x1b[3" + std::to_string(i % 8) + ";48;2;" + std::to_string(i % 256) + ";0;0m" +
             std::to_string(i) + " \xe2\x94\x80\xe2\x94\x80 text\x1b[0m\n";
  }
  const std::string path = tempFile("flood", flood);
  const std::string expected = withCrLf(flood);

  RawTerminal t({kTavp, "--", "/bin/cat", path});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.readUntil("flood-begin"));
  t.type(kAltShiftP);
  ASSERT_TRUE(t.readUntil("F1 for Help")) << "the pop-up came during the flood";
  t.type(kEsc);
  EXPECT_EQ(t.finish(), 0);

  const std::string received = t.received.substr(t.received.find("flood-begin"));
  size_t prefix = 0;
  while (prefix < expected.size() && prefix < received.size() &&
         received[prefix] == expected[prefix])
    ++prefix;
  size_t suffix = 0;
  while (suffix < expected.size() && suffix < received.size() &&
         received[received.size() - 1 - suffix] == expected[expected.size() - 1 - suffix])
    ++suffix;
  ASSERT_GE(prefix + suffix, expected.size()) << "every byte arrives, in order";
  ASSERT_LT(prefix, expected.size()) << "the pop-up came before the flood's end";
  // The pop-up's bytes sit between expected[0, cut) and expected[cut, end): some such cut
  // falls between sequences.
  bool boundary = false;
  for (size_t cut = expected.size() - suffix; cut <= prefix && !boundary; ++cut)
    boundary = endsBetweenSequences(std::string_view(expected).substr(0, cut));
  EXPECT_TRUE(boundary) << "the pop-up came at byte " << prefix << " inside a sequence";
  std::remove(path.c_str());
}

// A paste into a child that echoes it, keys and output crossing in nearly every wait: it
// comes back whole and in order.
TEST(PassThrough, APasteIntoAnEchoingChildComesBackWhole) {
  std::string paste;
  for (int i = 0; i < 4000; ++i) paste += "pasted line " + std::to_string(i) + "\r";
  paste += "paste-end";
  RawTerminal t({kTavp, "--", "/bin/sh", "-c", "stty raw -echo; echo echoing; exec cat"});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.readUntil("echoing"));
  t.type(paste);
  ASSERT_TRUE(t.readUntil("paste-end"));
  const size_t start = t.received.find("pasted line 0\r");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(t.received.substr(start), paste);
}

// Keys typed while the terminal has not yet said where its cursor is reach the child, before
// the answer and not mixed with it.
TEST(PassThrough, KeysTypedBeforeTheCursorAnswerReachTheChild) {
  RawTerminal t({kTavp, "--", "/bin/sh", "-c", "read x; echo \"got:[$x]\""});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.readUntil("\x1b[6n"));
  t.type("abc\r\x1b[3;1R");
  ASSERT_TRUE(t.readUntil("got:["));
  EXPECT_TRUE(t.readUntil("got:[abc]"));
  EXPECT_EQ(t.finish(), 0);
}

// A terminal that answers where its cursor is only after tavp stopped waiting: the answer is
// not typed into the child.
TEST(PassThrough, ALateCursorAnswerIsNotTheChilds) {
  RawTerminal t({kTavp, "--", "/bin/sh", "-c", "echo started; read x; echo \"got:[$x]\""});
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.readUntil("started"));
  ASSERT_NE(t.received.find("\x1b[6n"), std::string::npos) << "the terminal was asked";
  t.type("\x1b[5;1Rabc\r");
  ASSERT_TRUE(t.readUntil("got:["));
  EXPECT_TRUE(t.readUntil("got:[abc]"));
  EXPECT_EQ(t.finish(), 0);
}

}  // namespace
}  // namespace host
