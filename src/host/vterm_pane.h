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
#include "host/pty_process.h"
#include "platform/pc.h"

struct VTerm;
struct VTermState;

namespace host {

// The terminal type the pane emulates, for the application's TERM.
inline constexpr const char* kPaneTerminalType = "xterm-256color";

class VtermPane {
 public:
  VtermPane(int rows, int cols);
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

  struct Callbacks;  // libvterm's state callbacks, in the .cpp

 private:
  CellAttr blank() const { return {pen_.fg, pen_.bg, 0}; }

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
