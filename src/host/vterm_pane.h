#pragma once
// The hosted application's screen: everything the application writes is parsed by libvterm's
// state layer into a CellGrid. This is the only file that uses libvterm.
//
// Invariants:
// - libvterm's callbacks only record: cells, cursor, screen properties and their damage go to
//   the grid; bells are counted; answers the terminal owes the application (device status,
//   device attributes) are appended to replies(). Nothing is drawn or written from inside a
//   callback; the caller sends the replies and draws the damage when it chooses (frames are
//   coalesced there).
// - The grid always has the size libvterm was last given.
// - Plain text (printable ASCII, CR, LF) that libvterm would take as such (PlainTextTracker
//   says when) is written into the grid by the pane itself, as libvterm's callbacks would have
//   written it; the grid, cursor, pen, pendingWrap() and unknownRows() are then exactly those
//   libvterm alone would give. libvterm may lag behind meanwhile (its cursor, its wrap state,
//   the last character it remembers for a combining mark, and its pen where plain SGR
//   sequences between runs of text were applied to the pen by the pane): it is brought up to
//   date before it is given anything but further plain text or a change of pen, and before a
//   resize.
// - libvterm is never asked to repeat a character of no width (it would never stop).
// - Every write to libvterm ends with a NUL (see writeVterm); a scroll region or a restored
//   cursor that a resize left off the screen is brought back onto it (libvterm would read and
//   write outside its line table).
// - libvterm is never given a control sequence with more parameters than it holds (16): the
//   excess is dropped (PlainTextTracker says which bytes).
// - The machine's 80 x 25 screen shows the window of the application's screen that holds its
//   cursor: the window starts at row 0 and column 0 and moves right or down only as far as the
//   cursor needs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/cell_grid.h"
#include "host/plain_text_tracker.h"
#include "host/pty_process.h"
#include "platform/pc.h"

struct VTerm;
struct VTermState;

namespace host {

// The terminal type the pane emulates, for the application's TERM.
inline constexpr const char* kPaneTerminalType = "xterm-256color";

class VtermPane {
 public:
  // libvtermOnly parses everything in libvterm, to check that the direct writing of plain text
  // changes nothing.
  enum class Parsing : uint8_t { plainTextDirect, libvtermOnly };

  VtermPane(int rows, int cols, Parsing parsing = Parsing::plainTextDirect);
  ~VtermPane();
  VtermPane(const VtermPane&) = delete;
  VtermPane& operator=(const VtermPane&) = delete;

  void feed(std::string_view bytes);
  // The screen's new size (the application learns it from PtyProcess::resize).
  void resize(int rows, int cols);

  const CellGrid& grid() const { return grid_; }
  void clearDamage() { grid_.clearDamage(); }

  // The text of one screen row in UTF-8, trailing blanks removed.
  std::string rowText(int row) const;

  const std::string& replies() const { return replies_; }
  void clearReplies() { replies_.clear(); }
  // Bells rung since the last call.
  int takeBells() { return std::exchange(bells_, 0); }
  // The attributes the next character is written with.
  const CellAttr& pen() const { return pen_; }
  // Rows at the top of the normal screen whose cells the pane never saw written (the screen
  // held them before the pane began to follow it); scrolling and erasing them away makes them
  // known.
  int unknownRows() const { return unknownRows_; }
  void setUnknownRows(int rows) { unknownRows_ = rows; }
  // The last character written ended on the last column and the cursor did not move since:
  // with autowrap on, the next character goes to the next line.
  bool pendingWrap() const { return pendingWrap_; }
  // Bytes of plain text written into the grid without libvterm, since the pane was made.
  uint64_t directTextBytes() const { return directTextBytes_; }

  struct Callbacks;  // libvterm's state callbacks, in the .cpp

 private:
  CellAttr blank() const { return {pen_.fg, pen_.bg, 0}; }

  // What libvterm's callbacks do, shared with the direct writing of plain text.
  void putGlyph(int row, int col, const uint32_t* chars, int width);
  void moveCursor(int row, int col, bool visible);
  void scrollRect(CellRect rect, int downward, int rightward);

  void feedPiece(std::string_view piece);
  void writeVterm(const char* bytes, size_t size);
  void stepGuarded(std::string_view bytes, size_t& start, size_t i);
  void keepCursorOnScreen();
  void writeGuarded(std::string_view bytes);
  void writeToVterm(std::string_view bytes);
  bool directTextAllowed(bool vtermUpToDate);
  bool noDoubleLines() const;
  size_t directRunEnd(std::string_view piece, size_t begin) const;
  void beginDirectText();
  size_t writeDirectText(std::string_view text, bool firstInUtf8);
  void lineFeed(int& row);
  void catchUpVterm();
  void catchUpVtermPen();

  Parsing parsing_;
  VTerm* vterm_ = nullptr;
  VTermState* state_ = nullptr;
  CellGrid grid_;
  CellAttr pen_;
  std::string replies_;
  int bells_ = 0;
  bool pendingWrap_ = false;
  int unknownRows_ = 0;
  struct {
    int row = -1;
    int col = -1;
  } lastGlyph_;

  PlainTextTracker tracker_;
  std::string vtermInput_;
  bool escapeOwed_ = false;
  int lastGlyphWidth_ = 1;  // the width of the last character placed (libvterm repeats it)  // an
                            // ESC held back from libvterm (see writeVterm)
  uint64_t directTextBytes_ = 0;
  // Plain text was written into the grid since libvterm last saw the cursor.
  bool vtermBehind_ = false;
  // Plain SGR sequences were applied to the pen since libvterm last saw it.
  bool vtermPenBehind_ = false;
  int font_ = 0;  // libvterm's font (SGR 10-19), which cells do not keep
  // Callbacks ignore what libvterm does while it is brought up to date.
  bool catchingUp_ = false;
  // libvterm's cursor as it would be: on the last column after a character, the next one
  // wraps first (phantom).
  struct {
    int row = 0;
    int col = 0;
    bool phantom = false;
  } directCursor_;
  // The last character written directly, which libvterm must still be shown (it remembers it
  // to join a combining mark that follows).
  struct {
    bool pending = false;
    int row = 0;
    int col = 0;
    char c = 0;
  } directLast_;
};

struct PumpResult {
  size_t bytes = 0;
  bool ended = false;  // the terminal was hung up: no more output will come
};

// Reads what the application wrote, up to about maxBytes, into the pane and hands the pane's
// replies to the application.
PumpResult pumpOutput(PtyProcess& process, VtermPane& pane, size_t maxBytes);

// The machine's screen, as video memory holds it: character then attribute, row by row.
inline constexpr int kMachineRows = 25;
inline constexpr int kMachineCols = 80;
using PcTextPage = std::array<uint8_t, 2 * kMachineRows * kMachineCols>;

struct MachineWindow {
  int top = 0;
  int left = 0;
  int cursorRow = 0;  // the cursor inside the window
  int cursorCol = 0;
};

// The window that holds the cursor; nullopt when the screen is smaller than 80 x 25.
std::optional<MachineWindow> machineWindow(const CellGrid& grid);

// The window's cells in CP437 (a character CP437 lacks becomes "?") with attributes
// approximated to what the adapter shows: colours to the nearest of the 16 PC colours on
// colour adapters, intensity, underline and reverse on monochrome ones.
void copyMachineWindow(const CellGrid& grid, const MachineWindow& window,
                       platform::VideoAdapterKind adapter, PcTextPage& page);

uint8_t pcAttribute(const CellAttr& attr, bool reverseScreen, platform::VideoAdapterKind adapter);

}  // namespace host
