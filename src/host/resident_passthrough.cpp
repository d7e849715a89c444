#include "host/resident_passthrough.h"

#include <poll.h>

#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "host/cursor_query.h"
#include "host/machine_screen.h"
#include "host/resident_popup.h"
#include "host/write_all.h"
#include "platform/utf8.h"

namespace host {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
// A read this short means the child has paused (an echo, a prompt): the next read would find
// nothing, so the terminal's input is looked at again at once.
constexpr size_t kPauseBytes = 1024;
// How long the terminal's answer to where its cursor is may take, and how much of the
// child's output waits for it meanwhile; past either the shadow starts without it.
constexpr std::chrono::milliseconds kCursorAnswerWait{300};
constexpr size_t kUnplacedCapacity = 256 * 1024;
constexpr int kDrainReads = 256;  // 16 MB at most after the child ended
// The alternate screen without saving the cursor (the child's saved cursor stays its own).
constexpr std::string_view kAlternateOn = "\x1b[?1047h";
constexpr std::string_view kAlternateOff = "\x1b[?1047l";
// How long the pop-up waits for a control string in progress to end.
constexpr std::chrono::milliseconds kBoundaryWait{250};

void deliver(Residence& r, std::string_view bytes) {
  if (bytes.empty()) return;
  writeAll(r.options.outputFd, bytes);
  if (r.cursorAnswerDue && r.unplaced.size() + bytes.size() > kUnplacedCapacity) {
    startShadowUnplaced(r);
  }
  if (r.cursorAnswerDue) {
    r.unplaced.append(bytes);
  } else {
    r.shadow->feed(bytes);
  }
}

void feedUnplaced(Residence& r) {
  r.cursorAnswerDue.reset();
  r.shadow->feed(r.unplaced);
  r.unplaced.clear();
}

// The screen modes the pop-up draws in: the terminal's defaults, autowrap and the margins
// mode as they are (the drawing positions every run of cells itself).
ScreenModes drawingModes(const ScreenModes& child) {
  ScreenModes m;
  m.autowrap = child.autowrap;
  m.leftRightMargins = child.leftRightMargins;
  return m;
}

void waitForSequenceBoundary(Residence& r) {
  const SourceClock::time_point until = r.options.now() + kBoundaryWait;
  while (!atSequenceBoundary(r.output) && !r.app.outputEnded) {
    const int timeout = msUntil(r.options.now(), until);
    if (timeout == 0) return;
    pollfd fd{r.app.process.masterFd(), POLLIN, 0};
    if (::poll(&fd, 1, timeout) <= 0) continue;
    passOutputThrough(r, kHeldCapacity);
  }
}

void appendCursorAddress(std::string& out, const TerminalCaps& caps, int row, int col) {
  char move[32];
  const size_t n = formatCursorAddress(caps, row, col, move, sizeof move);
  out.append(move, n);
}

// The cursor where the shadow has it, in the coordinates of the origin mode being put back. A
// cursor waiting to wrap is put there by writing the character it waits after once more.
void appendCursorRestore(std::string& out, const Residence& r, const ScreenModes& modes) {
  const CellGrid& grid = r.app.pane.grid();
  const GridCursor& cursor = grid.cursor();
  const int top = modes.originMode && modes.scrollTop > 0 ? modes.scrollTop - 1 : 0;
  appendCursorAddress(out, r.renderer.caps, cursor.row - top, cursor.col);
  if (!r.app.pane.pendingWrap() || !modes.autowrap) return;
  const GridCell& cell = grid.cell(cursor.row, cursor.col);
  if (cell.width == 0) return;
  out += gridAttributeSgr(ColorDepth::direct, cell.attr);
  for (const char32_t c : cell.chars) {
    if (c == 0) break;
    platform::appendUtf8(out, c);
  }
}

}  // namespace

void startPassThrough(Residence& r) {
  // Left unwritten: the pages are touched only as the child's output fills them.
  r.passBuffer = std::make_unique_for_overwrite<char[]>(kHeldCapacity + kReadChunk);
  r.held = 0;
  r.renderer.exactCells = true;
  r.renderer.redrawPending = false;
  // The pane stays this thread's until the first feed.
  r.shadow = std::make_unique<ShadowFeeder>(r.app.pane);
  // The screen holds what was there before (the banner, the user's earlier commands): the
  // shadow knows only where the cursor stands, when the terminal says. The child's output
  // goes to the terminal meanwhile.
  if (askCursorPosition(r.options.outputFd)) {
    r.unplaced.reserve(kUnplacedCapacity);
    r.cursorAnswerDue = r.options.now() + kCursorAnswerWait;
  } else {
    r.app.pane.setUnknownRows(r.app.pane.grid().rows());
  }
}

void placeShadowCursor(Residence& r, const CursorPosition& at) {
  if (!r.cursorAnswerDue) return;
  VtermPane& pane = r.app.pane;
  pane.feed("\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H");
  pane.setUnknownRows(at.row + (at.col > 0 ? 1 : 0));
  feedUnplaced(r);
}

void startShadowUnplaced(Residence& r) {
  if (!r.cursorAnswerDue) return;
  r.app.pane.setUnknownRows(r.app.pane.grid().rows());
  r.cursorAnswerLate = true;
  feedUnplaced(r);
}

size_t passOutputThrough(Residence& r, size_t maxBytes) {
  flush(r.renderer.out);
  size_t total = 0;
  char* buffer = r.passBuffer.get();
  while (total < maxBytes && !r.app.outputEnded) {
    const ReadResult read = r.app.process.readOutput(std::span<char>(buffer + r.held, kReadChunk));
    if (read.status == ReadStatus::ended) {
      r.app.outputEnded = true;
      break;
    }
    if (read.status == ReadStatus::wouldBlock) break;
    const size_t size = r.held + read.bytes;
    const std::string_view bytes(buffer, size);
    scanModes(r.app.modes, bytes.substr(r.held));
    size_t cut = scanOutput(r.output, bytes, read.bytes);
    if (size - cut > kHeldCapacity) cut = size;  // too long to hold: it goes as it is
    deliver(r, bytes.substr(0, cut));
    std::memmove(buffer, buffer + cut, size - cut);
    r.held = size - cut;
    total += read.bytes;
    if (read.bytes < kPauseBytes) break;
  }
  if (r.app.outputEnded) {  // nothing will finish what was held
    deliver(r, {buffer, r.held});
    r.held = 0;
  }
  r.modesShown = r.app.modes.modes;
  return total;
}

void drainOutput(Residence& r) {
  // What the child left; a process of its own still writing is not waited out.
  for (int i = 0; i < kDrainReads && passOutputThrough(r, kHeldCapacity) > 0; ++i) {
  }
  syncShadow(r);
}

void syncShadow(Residence& r) {
  if (!r.shadow) return;
  startShadowUnplaced(r);
  r.shadow->sync();
}

bool beginPassThroughPopup(Residence& r) {
  waitForSequenceBoundary(r);
  syncShadow(r);
  const CellGrid& grid = r.app.pane.grid();
  const std::optional<MachineWindow> window = machineWindow(grid);
  if (!window || r.renderer.rows < kMachineRows || r.renderer.cols < kMachineCols) {
    writeAll(r.options.outputFd, r.renderer.caps.bel);
    return false;
  }
  r.window = *window;
  copyWindowToVideoMemory(r.pc, grid, r.window);
  r.app.pane.clearDamage();
  r.popupOnAlternate = !grid.alternateScreen() && r.window.top < r.app.pane.unknownRows();
  if (r.popupOnAlternate) {
    requestGridRedraw(r.renderer);  // the alternate screen is drawn whole
  } else {
    adoptShownGrid(r.renderer, grid);
  }

  r.popupModes = drawingModes(r.output.modes);
  r.popupReverseScreen = grid.reverseVideo();
  std::string prelude = modeChanges(r.app.modes.modes, {});
  prelude += r.renderer.caps.smkx;
  if (r.options.mouse) prelude += kPopupMouseOn;
  prelude += screenModeChanges(r.output.modes, r.popupModes);
  if (r.popupReverseScreen) prelude += "\x1b[?5l";
  if (r.popupOnAlternate) prelude += kAlternateOn;
  writeGridRaw(r.renderer, prelude);
  return true;
}

void endPassThroughPopup(Residence& r) {
  if (r.popupOnAlternate) {
    writeGridRaw(r.renderer, kAlternateOff);
  } else {
    renderGrid(r.renderer, r.app.pane.grid(), {});
  }
  const ScreenModes& child = r.output.modes;
  // The scroll region and origin mode first (setting the region moves the cursor home), then
  // the cursor, the pen, the other modes.
  ScreenModes placed = r.popupModes;
  placed.scrollTop = child.scrollTop;
  placed.scrollBottom = child.scrollBottom;
  placed.originMode = child.originMode;
  std::string restore = screenModeChanges(r.popupModes, placed);
  appendCursorRestore(restore, r, child);
  restore += gridAttributeSgr(ColorDepth::direct, r.app.pane.pen());
  restore += screenModeChanges(placed, child);
  if (r.popupReverseScreen) restore += "\x1b[?5h";
  restore += r.app.pane.grid().cursor().visible ? r.renderer.caps.cnorm : r.renderer.caps.civis;
  restore += r.renderer.caps.rmkx;
  if (r.options.mouse) restore += kPopupMouseOff;
  restore += modeChanges({}, r.app.modes.modes);
  writeGridRaw(r.renderer, restore);
  flush(r.renderer.out);
}

}  // namespace host
