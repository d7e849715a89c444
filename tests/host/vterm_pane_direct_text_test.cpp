// The pane's direct writing of plain text against libvterm alone: the same bytes, fed in the
// same pieces, must leave both panes the same after every feed, and libvterm in the same state
// for what follows (a combining mark, a character, a cursor move and a cursor report).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/pane_difference.h"
#include "host/vterm_pane.h"

namespace host {
namespace {

// What follows every stream: a combining mark (joins libvterm's last character, or not), a
// character (wraps when libvterm holds a pending wrap), relative moves, text and a report of
// where libvterm's cursor is.
const std::string kProbe =
    "\xCC\x81Q\x1b[6n\x1b[2D\xCC\x81xy\x1b[A\x1b[3Cz\r\nw\x1b[6n"
    "\x1bP$qm\x1b\\\x1b"
    "7\x1b[m\x1b"
    "8v";

// Bytes to feed, or (rows > 0) a new size.
struct Piece {
  // Not looked at when rows > 0; the piece is then a resize only.
  std::string bytes;
  int rows = 0;
  int cols = 0;
  // The constructors are implicit so that one braced list can mix strings with sizes such as {3,
  // 10}.
  Piece(std::string b) : bytes(std::move(b)) {}  // NOLINT: pieces are mostly bytes
  Piece(const char* b) : bytes(b) {}             // NOLINT
  Piece(int r, int c) : rows(r), cols(c) {}
};

// A starting size and what is then fed in order. unknownRows is set on both panes before the first
// piece.
struct Feeds {
  int rows;
  int cols;
  std::vector<Piece> pieces;
  int unknownRows = 0;
};

// Feeds both panes; returns the first difference with the feed it appeared after.
std::string differenceOf(const Feeds& feeds, uint64_t* directBytes = nullptr) {
  // This pane may write plain text itself; the reference below hands everything to libvterm and so
  // defines the right answer.
  VtermPane direct(feeds.rows, feeds.cols);
  VtermPane reference(feeds.rows, feeds.cols, VtermPane::Parsing::libvtermOnly);
  direct.setUnknownRows(feeds.unknownRows);
  reference.setUnknownRows(feeds.unknownRows);
  std::vector<Piece> pieces = feeds.pieces;
  // The probe goes last as one more piece, because a wrong pending wrap, pen or last character
  // inside libvterm may not show on the screen until something follows. A failure "after feed"
  // with the number of the caller's pieces (counted from 0) is therefore one that the probe
  // brought out.
  pieces.emplace_back(kProbe);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (piece.rows > 0) {
      direct.resize(piece.rows, piece.cols);
      reference.resize(piece.rows, piece.cols);
    } else {
      direct.feed(piece.bytes);
      reference.feed(piece.bytes);
    }
    // Compared after every feed, not only at the end, so a difference that later output would
    // overwrite is still found, and the message names the piece that caused it.
    std::string difference = paneDifference(direct, reference);
    // A bell mismatch replaces whatever paneDifference() reported.
    if (direct.takeBells() != reference.takeBells()) difference = "bells";
    if (!difference.empty()) return "after feed " + std::to_string(i) + ": " + difference;
    // Cleared on both sides alike, so that each feed starts from the same damage state.
    direct.clearDamage();
    reference.clearDamage();
  }
  // Reached only without a difference; after a failure the caller's count keeps its old value.
  if (directBytes != nullptr) *directBytes = direct.directTextBytes();
  return {};
}

// Makes a stream readable in a failure message: ESC [ m becomes \x1b[m. The backslash is escaped
// too, as \x5c, so that a backslash in the output always starts an escape.
std::string printable(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // A plain char may be negative for bytes from 0x80 up, which would break both the range test
    // and the table index below.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      text += c;
    } else {
      static const char* hex = "0123456789abcdef";
      text += "\\x";
      text += hex[u >> 4];
      text += hex[u & 15];
    }
  }
  return text;
}

// Runs through 26 successive characters and starts again: letters(28) ends in "zab". Neighbouring
// cells thus differ, and text shifted by a column shows up.
std::string letters(int count, char first = 'a') {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

struct EdgeCase {
  const char* name;
  int rows;
  int cols;
  std::string bytes;
  // False only drops the demand that direct writing was used; it does not demand that it stayed
  // unused.
  bool direct;  // the stream is mostly plain text: the direct writing must have been used
};

// Streams at the edges of plain text; each is fed whole, byte by byte, and in two pieces at
// every split point.
std::vector<EdgeCase> edgeCases() {
  // Fills a ten-column row exactly, which leaves the wrap pending. The bytes after it in the "wrap
  // then" cases decide what becomes of it.
  const std::string row10 = letters(10);
  // Forty letters fill two rows of 20 columns or four of 10, so from column 0 with autowrap on a
  // run ends with a wrap pending as well.
  const std::string text = letters(40);
  // Literals are broken after some escapes because \x takes as many hex digits as follow: "\x1b"
  // next to "7" or "c" in one literal would be read as a single, larger number.
  return {
      {"wrap then CR", 3, 10, row10 + "\rXY" + text, true},
      {"wrap then LF", 3, 10, row10 + "\nXY" + text, true},
      {"wrap then CRLF", 3, 10, row10 + "\r\nXY" + text, true},
      {"wrap then BS", 3, 10, row10 + "\bXY" + text, true},
      {"wrap then combining mark", 3, 10,
       row10 +
           "\xCC\x81"
           "XY" +
           text,
       true},
      {"wrap then SGR", 3, 10, row10 + "\x1b[31mXY\x1b[0m" + text, true},
      {"wrap then wide character", 3, 10, row10 + "\xE4\xB8\x80" + text, true},
      {"wrap on the last row then LF", 2, 10, text + letters(10, 'A') + "\n\nZZ" + text, true},
      {"text ending a line then LFs", 3, 12, letters(12) + "\n\n\n\n\n\n\n\n\n\n\n" + text, true},
      {"unfinished UTF-8 then CR", 3, 20, "\xC3\r" + text + "\xA9" + text, true},
      {"unfinished UTF-8 then LF", 3, 20, "ab\xE2\x82\n" + text + "\xAC" + text, true},
      {"unfinished UTF-8 then SGR", 3, 20, "a\xC3\x1b[1m" + text + "\xA9z" + text, true},
      {"unfinished UTF-8 then ESC", 3, 20, "\xF0\x9F\x1b" + text + "\x98\x80" + text, true},
      {"UTF-8 then plain text then a mark", 3, 20, "\xC3\xA9" + text + "\xCC\x81" + text, true},
      {"plain text then a mark", 3, 20, text + "\xCC\x81\xCC\x82" + text, true},
      {"text over wide characters", 3, 20,
       "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\r" + text + "\r\x1b[C" + text, true},
      {"one row", 1, 20, text + "\r\n" + text + "\n" + text, false},
      {"one column", 5, 1, text + "\r\n" + text, false},
      {"two by two", 2, 2, text + "\r\n" + text + "\n", true},
      {"scroll region", 6, 20, text + "\x1b[2;4r\x1b[3;1H" + text + "\n\n\n" + text, true},
      {"scroll region reset", 6, 20, "\x1b[2;4r" + text + "\x1b[r" + text + "\n\n\n\n\n\n" + text,
       true},
      {"scroll region to the bottom", 6, 20, "\x1b[1;6r" + text + "\n\n\n\n\n\n" + text, true},
      {"insert mode", 3, 20, text + "\r\x1b[4h" + text + "\x1b[4l" + text, true},
      {"newline mode", 4, 20, "\x1b[20h" + text + "\n" + text + "\x1b[20l\n" + text, true},
      {"origin mode", 6, 20, "\x1b[2;5r\x1b[?6h" + text + "\n\n" + text + "\x1b[?6l\x1b[r" + text,
       true},
      {"no autowrap", 3, 20, "\x1b[?7l" + text + "\r\n" + text + "\x1b[?7h" + text, true},
      {"left and right margins", 4, 20, "\x1b[?69h\x1b[3;8s" + text + "\x1b[?69l" + text, true},
      {"DEC graphics in G0", 3, 20, "\x1b(0" + text + "\x1b(B" + text, true},
      {"DEC graphics shifted in", 3, 20, "\x1b)0\x0e" + text + "\x0f" + text, true},
      {"US ASCII in G0", 3, 20, "\x1b(B" + text + "\xC3\xA9" + text, true},
      {"single shift", 3, 20, "\x1b*0\x1bN" + text + "\x1bO" + text, false},
      {"single shift then reset", 3, 20,
       "\x1b*0\x1bN" + text +
           "\x1b"
           "c" +
           text,
       true},
      {"G2 locked into GL", 3, 20, "\x1b*0\x1bn" + text + "\x0f" + text, true},
      {"save and restore", 4, 20,
       text +
           "\x1b"
           "7" +
           text +
           "\x1b"
           "8" +
           text,
       true},
      {"save and restore by CSI", 4, 20, text + "\x1b[s" + text + "\x1b[u" + text, true},
      {"alternate screen", 4, 20, text + "\x1b[?1049h" + text + "\x1b[?1049l" + text, true},
      {"alternate screen 1047", 4, 20, text + "\x1b[?1047h" + text + "\n\n\n\n" + text, true},
      {"double width line", 4, 20, "\x1b#6" + text + "\r\n" + text, false},
      {"double height line scrolled away", 3, 20, "\x1b#3" + text + "\n\n\n\n" + text, true},
      {"tabs", 3, 20, text + "\t\t" + text + "\x1b[3g\t" + text, true},
      {"erase and pen", 3, 20, "\x1b[44m" + text + "\x1b[2J\x1b[K" + text, true},
      {"truecolor SGR", 3, 20,
       "\x1b[38;2;10;20;30m" + text + "\x1b[48:2::1:2:3m" + text + "\x1b[0m" + text, true},
      {"SGR with too many parameters", 3, 20,
       text + "\x1b[1;2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;8;9m" + text, true},
      {"plain SGR between runs, then saved", 3, 20,
       text + "\x1b[1;31m" + text + "\x1b[38;2;1;2;3;48;5;9m" + text +
           "\x1b"
           "7\x1b[m" +
           text +
           "\x1b"
           "8" +
           text,
       true},
      {"font kept under plain SGR", 3, 20,
       "\x1b[12m" + text + "\x1b[4;33m" + text + "\x1bP$qm\x1b\\", true},
      {"plain SGR then one libvterm must read", 3, 20, text + "\x1b[7m" + text + "\x1b[4:3m" + text,
       true},
      {"SGR colour without its parts", 3, 20,
       text + "\x1b[31m" + text + "\x1b[5;6H\x1b[1;2;3;4;5;6;7;8;9m" + text + "\x1b[38m" + text,
       true},
      {"OSC title", 3, 20, text + "\x1b]2;title\x07" + text + "\x1b]2;t\x1b\\" + text, true},
      {"DCS query", 3, 20, text + "\x1bP$qm\x1b\\" + text, true},
      {"cursor report", 3, 20, text + "\x1b[6n" + text + "\x1b[6n", true},
      {"NUL DEL CAN inside text", 3, 20,
       text + std::string(1, '\0') +
           "ab\x7f"
           "cd\x18" +
           text,
       true},
      {"CSI cancelled", 3, 20, text + "\x1b[4" + "\x18" + text + "\x1b[?7\x1b[m" + text, true},
      {"huge parameter", 3, 20, text + "\x1b[4294967300h" + text, true},
      {"hard reset", 3, 20,
       "\x1b[4h\x1b(0\x1b[?7l" + text +
           "\x1b"
           "c" +
           text,
       true},
  };
}

// A stream of n bytes runs n + 1 times: whole, byte by byte, and cut at each of the n - 1 inner
// positions. This moves the feed boundary through every escape sequence and UTF-8 character. The
// work grows with the square of the length, so keep the streams short.
TEST(VtermPaneDirectText, EdgeCasesMatchLibvtermAloneInEveryPiecing) {
  for (const EdgeCase& c : edgeCases()) {
    SCOPED_TRACE(std::string(c.name) + ": " + printable(c.bytes));
    uint64_t directBytes = 0;
    ASSERT_EQ(differenceOf({c.rows, c.cols, {c.bytes}}, &directBytes), "");
    if (c.direct) {
      // Without this the comparison would also pass if the direct writing never ran, and would
      // then prove nothing about it.
      EXPECT_GT(directBytes, 0u);
    }
    std::vector<Piece> bytes;
    // Built with a length, since a Piece made from a C string would end at the NUL that one of the
    // cases contains.
    for (const char b : c.bytes) bytes.emplace_back(std::string(1, b));
    ASSERT_EQ(differenceOf({c.rows, c.cols, bytes}), "") << "byte by byte";
    // Runs from 1 to size - 1, so neither half is empty.
    for (size_t split = 1; split < c.bytes.size(); ++split) {
      ASSERT_EQ(differenceOf({c.rows, c.cols, {c.bytes.substr(0, split), c.bytes.substr(split)}}),
                "")
          << "split at " << split;
    }
  }
}

// An inner pair such as {3, 10} is a resize between two feeds, and the 4 that closes the last case
// is unknownRows. The 70 letters fill three rows of 20 columns and half a fourth, so a change of
// width meets both full rows and a partly filled one.
TEST(VtermPaneDirectText, ResizesAndUnknownRowsMatch) {
  const std::string text = letters(70);
  const std::vector<Feeds> cases = {
      {5, 20, {text, {3, 10}, text + "\r\n", {8, 30}, text}},
      {5, 20, {letters(20), {5, 30}, "Z" + text}},  // a pending wrap met by a wider screen
      {5, 20, {"\x1b[2;4r" + text, {3, 20}, text + "\n\n\n" + text}},
      {6, 20, {text + "\r\n" + text}, 4},
  };
  for (const Feeds& feeds : cases) EXPECT_EQ(differenceOf(feeds), "");
}

// Random streams of the elements above, fed in random pieces.
class StreamMaker {
 public:
  // The seed alone decides the streams, so running the same build again repeats a failure.
  explicit StreamMaker(uint32_t seed) : random_(seed) {}

  // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
  int below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  // Draws one element: plain text in four of ten cases, a listed sequence in five, raw bytes in
  // one. Plain text has to be frequent, as it is what the direct writing handles, while the rest
  // changes the state it must respect.
  std::string element() {
    // Some entries are deliberately unfinished, such as "\x1b[", "\x1b]" or "\xE2\x82", and "\xA9"
    // is a continuation byte without a start. Whatever element comes next then completes or breaks
    // them.
    static const std::vector<std::string> sequences = {
        "\r",
        "\n",
        "\r\n",
        "\b",
        "\t",
        "\x07",
        std::string(1, '\0'),
        "\x7f",
        "\x18",
        "\x1b[m",
        "\x1b[1;31m",
        "\x1b[38;2;1;2;3m",
        "\x1b[48;5;200m",
        "\x1b[4:3m",
        "\x1b[7m",
        "\x1b[H",
        "\x1b[5;3H",
        "\x1b[2A",
        "\x1b[3B",
        "\x1b[4C",
        "\x1b[D",
        "\x1b[2J",
        "\x1b[K",
        "\x1b[1K",
        "\x1b[2;4r",
        "\x1b[r",
        "\x1b[3;9r",
        "\x1b[4h",
        "\x1b[4l",
        "\x1b[20h",
        "\x1b[20l",
        "\x1b[?6h",
        "\x1b[?6l",
        "\x1b[?7l",
        "\x1b[?7h",
        "\x1b[?69h",
        "\x1b[?69l",
        "\x1b[2;6s",
        "\x1b[?1049h",
        "\x1b[?1049l",
        "\x1b[?1047h",
        "\x1b[?1047l",
        "\x1b[?25l",
        "\x1b[?25h",
        "\x1b[?5h",
        "\x1b[?5l",
        "\x1b(0",
        "\x1b(B",
        "\x1b)0",
        "\x1b*A",
        "\x0e",
        "\x0f",
        "\x1bN",
        "\x1bO",
        "\x1bn",
        "\x1bo",
        "\x1b"
        "7",
        "\x1b"
        "8",
        "\x1b[s",
        "\x1b[u",
        "\x1b#6",
        "\x1b#3",
        "\x1b#5",
        "\x1b#8",
        "\x1b"
        "c",
        "\x1b]0;t\x07",
        "\x1b]2;x\x1b\\",
        "\x1bP$qr\x1b\\",
        "\x1b[6n",
        "\x1b[c",
        "\x1b"
        "D",
        "\x1bM",
        "\x1b"
        "E",
        "\x1b[L",
        "\x1b[M",
        "\x1b[2@",
        "\x1b[P",
        "\x1b[S",
        "\x1b[T",
        "\x1b[X",
        "\x1b[3g",
        "\x1bH",
        "\x1b_ap\x1b\\",
        "\xC3\xA9",
        "\xCC\x81",
        "\xE4\xB8\x80",
        "\xF0\x9F\x98\x80",
        "\xC3",
        "\xE2\x82",
        "\xA9",
        "\xFF",
        "\x1b[",
        "\x1b[1",
        "\x1b]",
        "\x1b",
        "\x1b[?1;2;3;4;5;6;7;8;9;1;2;3;4;5;6;7;8h",
        "\x1b[11m",
        "\x1b[10m",
        "\x1b[38;5;300m",
        "\x1b[38;2;1;2m",
        "\x1b[;1m",
        "\x1b[21m",
        "\x1b[0;1;3;4;5;7;9;31;42m",
        "\x1b[90;107m",
        "\x1b[38:2::1:2:3m",
        "\x1b[48;5;17;38;2;250;0;9m",
        "\x1b[22;23;24;25;27;29;39;49m",
        "\x1b[38m",
        "\x1b[1;48m",
        "\x1b[38;5m",
        "\x1b[48;2;7m",
    };
    const int kind = below(10);
    if (kind < 4) {
      // Mostly 1 to 30 characters; one run in four may reach 200, enough to wrap over several rows
      // and scroll. The first character is at most '\' (33 + 59 = 92) and the last of the cycle at
      // most 'u' (92 + 25 = 117), so the run stays printable ASCII.
      return letters(1 + below(below(4) == 0 ? 200 : 30), static_cast<char>('!' + below(60)));
    }
    if (kind < 9) return sequences[below(static_cast<int>(sequences.size()))];
    std::string raw;
    // Counts down to 0 inclusive, so it adds one to six bytes and never none.
    for (int i = below(6); i >= 0; --i) raw += static_cast<char>(below(256));
    return raw;
  }

  // Joins the elements into one byte string first and cuts it afterwards without regard to where
  // they begin, so a sequence can be spread over several feeds.
  Feeds stream() {
    Feeds feeds;
    // One stream in four gets only one to three rows, the others 2 to 11; columns are drawn
    // likewise. Tiny screens reach the wrap and scroll edges quickly.
    feeds.rows = below(4) == 0 ? 1 + below(3) : 2 + below(10);
    feeds.cols = below(4) == 0 ? 1 + below(3) : 2 + below(40);
    // The + 1 lets every row be unknown, the largest value drawn.
    feeds.unknownRows = below(3) == 0 ? below(feeds.rows + 1) : 0;
    std::string bytes;
    for (int i = 3 + below(40); i > 0; --i) bytes += element();
    size_t at = 0;
    while (at < bytes.size()) {
      if (below(20) == 0) {
        // Both numbers start at 1, so rows > 0 holds and differenceOf() takes the piece as a
        // resize, not as empty bytes.
        feeds.pieces.emplace_back(1 + below(12), 1 + below(40));
      }
      // One piece in five has only 1 to 4 bytes, which often cuts inside a sequence.
      const size_t size = below(5) == 0 ? 1 + below(4) : 1 + below(300);
      feeds.pieces.push_back(bytes.substr(at, size));
      // May step past the end on the last piece: substr() returns what is left there, and the loop
      // stops.
      at += size;
    }
    return feeds;
  }

 private:
  std::mt19937 random_;
};

// Writes a stream out for a failure message, for example "5x20 unknown rows 0: [abc] resize 3x10
// [d]", from which it can be rebuilt as a fixed case.
std::string describe(const Feeds& feeds) {
  std::string text = std::to_string(feeds.rows) + "x" + std::to_string(feeds.cols) +
                     " unknown rows " + std::to_string(feeds.unknownRows) + ":";
  for (const Piece& piece : feeds.pieces) {
    text += piece.rows > 0
                ? " resize " + std::to_string(piece.rows) + "x" + std::to_string(piece.cols)
                : " [" + printable(piece.bytes) + "]";
  }
  return text;
}

TEST(VtermPaneDirectText, RandomStreamsMatchLibvtermAlone) {
  // A fixed seed, so every run of a build tests the same streams. Changing the seed, the list of
  // sequences or the order of draws gives different ones.
  StreamMaker maker(20261221);
  uint64_t directBytes = 0;
  for (int i = 0; i < 4000; ++i) {
    const Feeds feeds = maker.stream();
    uint64_t bytes = 0;
    const std::string difference = differenceOf(feeds, &bytes);
    ASSERT_EQ(difference, "") << "stream " << i << ": " << describe(feeds);
    directBytes += bytes;
  }
  // A single stream may hold nothing that is written directly, so only the sum over all streams is
  // checked.
  EXPECT_GT(directBytes, 0u);
}

}  // namespace
}  // namespace host
