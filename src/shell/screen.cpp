/*
 * Draws on the text screen by reading and writing video memory directly. Single cells go through
 * CellAccess, which waits for the retrace before each access; whole rectangles are exchanged with
 * the video signal off, so they need no waiting. Both find their cells from the segment and page
 * offset in shell.video, so that state has to be right before anything is drawn. The cursor
 * position is kept there too and changes together with the BIOS cursor.
 */
#include "shell/screen.h"

#include <cassert>

#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint8_t kRetraceBit = 0x01;
// A status port that never changes (no adapter answering) must not hang the pop-up: after
// this many polls the access goes ahead, at worst with snow.
constexpr int kRetracePollLimit = 0x4000;
constexpr uint8_t kSignalOffMask = 0x37;
constexpr uint8_t kSignalOnBit = 0x08;

// A cell is two bytes, the character and then its attribute. Row 1, column 5 is cell 85, so its
// character lies 170 bytes past the page start and its attribute at 171.
uint16_t cellOffset(const VideoState& video, int row, int col) {
  return static_cast<uint16_t>(video.pageOffset + (row * kScreenColumns + col) * 2);
}

// Snow-free access to single cells: before each read or write wait for the horizontal
// retrace to end and begin again, then access with interrupts off.
class CellAccess {
 public:
  // Segment and status port are read once here, so an object serves for one run of cells and must
  // not be kept across a mode change. The status port is the CRTC base plus 6: 3DAh for a base of
  // 3D4h, 3BAh for 3B4h.
  explicit CellAccess(Shell& shell)
      : machine_(shell.machine),
        segment_(shell.video.videoSegment),
        status_(static_cast<uint16_t>(crtcBase(shell) + 6)) {}

  uint8_t read(uint16_t offset) {
    waitForRetrace();
    const uint8_t value = machine_.read8(segment_, offset);
    machine_.sti();
    return value;
  }
  void write(uint16_t offset, uint8_t value) {
    waitForRetrace();
    machine_.write8(segment_, offset, value);
    machine_.sti();
  }

 private:
  // Returns with interrupts off at the start of a horizontal retrace.
  void waitForRetrace() {
    // A retrace already under way may be about to end, so it is let pass and the next one is used
    // from its beginning.
    for (int i = 0; i < kRetracePollLimit && (machine_.in(status_)&kRetraceBit) != 0; ++i) {
    }
    // Interrupts go off before the second wait; a handler running between the start of the retrace
    // and the access would use up the short gap. The caller turns them on again after its access.
    machine_.cli();
    for (int i = 0; i < kRetracePollLimit && (machine_.in(status_)&kRetraceBit) == 0; ++i) {
    }
  }

  platform::Machine& machine_;
  const uint16_t segment_;
  const uint16_t status_;
};

// plane 0 exchanges characters, plane 1 attributes. The signal is off, so the bytes are
// exchanged without waiting.
void exchangePlane(Shell& shell, uint8_t* bytes, int top, int left, int rows, int cols, int plane) {
  uint8_t* memory = shell.machine.memory();
  const uint16_t segment = shell.video.videoSegment;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const auto offset = static_cast<uint16_t>(cellOffset(shell.video, top + r, left + c) + plane);
      uint8_t& onScreen = memory[platform::linearAddress(segment, offset)];
      uint8_t& stored = bytes[r * cols + c];
      const uint8_t shown = onScreen;
      onScreen = stored;
      stored = shown;
    }
  }
}

// Swaps the foreground and background colours but leaves bits 3 and 7 in place: 1Eh gives colours
// 16h, rotated to 61h, and with bit 3 put back 69h. Applying it twice gives the first value again.
uint8_t swapColours(uint8_t attr) {
  const auto colours = static_cast<uint8_t>(attr & 0x77);
  const auto rotated = static_cast<uint8_t>((colours << 4) | (colours >> 4));
  return static_cast<uint8_t>(rotated | (attr & 0x88));
}

}  // namespace

uint16_t crtcBase(const Shell& shell) {
  return shell.machine.read16(kBiosDataSegment, kBiosCrtcBase);
}

// The BIOS byte itself is left unchanged, so videoSignalOn can rebuild the full mode from it: 29h
// goes out as 21h here and as 29h there.
void videoSignalOff(Shell& shell) {
  const uint8_t modeSelect = shell.machine.read8(kBiosDataSegment, kBiosModeSelect);
  shell.machine.out(static_cast<uint16_t>(crtcBase(shell) + 4),
                    static_cast<uint8_t>(modeSelect & kSignalOffMask));
}

void videoSignalOn(Shell& shell) {
  const uint8_t modeSelect = shell.machine.read8(kBiosDataSegment, kBiosModeSelect);
  shell.machine.out(static_cast<uint16_t>(crtcBase(shell) + 4),
                    static_cast<uint8_t>(modeSelect | kSignalOnBit));
}

// All four edges are inclusive: 0, 0, 24, 79 is 25 rows by 80 columns, with the attributes
// starting at byte 2000 of the image. A second call with the same arguments undoes the first.
void swapScreenRect(Shell& shell, ScreenImage image, int top, int left, int bottom, int right) {
  const int rows = bottom - top + 1;
  const int cols = right - left + 1;
  assert(image.rows == rows && image.columns == cols && "image matches the rectangle");
  videoSignalOff(shell);
  exchangePlane(shell, image.data, top, left, rows, cols, 0);
  exchangePlane(shell, image.data + rows * cols, top, left, rows, cols, 1);
  videoSignalOn(shell);
}

void putText(Shell& shell, const char* text, int row, int col, uint8_t attr) {
  assert(row >= 0 && row < kScreenRows && col >= 0 && "text starts on the screen");
  CellAccess cells(shell);
  for (; *text != '\0' && col < kScreenColumns; ++text, ++col) {
    const uint16_t offset = cellOffset(shell.video, row, col);
    cells.write(offset, static_cast<uint8_t>(*text));
    // Attribute 0 means that the cell keeps the colours it has.
    if (attr != 0) cells.write(static_cast<uint16_t>(offset + 1), attr);
  }
}

void putChar(Shell& shell, char ch) {
  VideoState& video = shell.video;
  CellAccess(shell).write(cellOffset(video, video.cursorRow, video.cursorCol),
                          static_cast<uint8_t>(ch));
  // In the last column the cursor stays put, so a further character overwrites this one instead of
  // wrapping.
  const int lastColumn = video.columns - 1;
  setCursor(shell, video.cursorRow,
            video.cursorCol < lastColumn ? video.cursorCol + 1 : video.cursorCol);
}

void setCursor(Shell& shell, int row, int col) {
  VideoState& video = shell.video;
  // A position off the screen is ignored entirely, which keeps the stored cursor and the BIOS
  // cursor equal.
  if (row < 0 || row >= kScreenRows || col < 0 || col >= video.columns) return;
  video.cursorRow = row;
  video.cursorCol = col;
  platform::Regs regs;
  regs.setAh(0x02);
  regs.setBh(static_cast<uint8_t>(video.page));
  regs.setDh(static_cast<uint8_t>(row));
  regs.setDl(static_cast<uint8_t>(col));
  shell.machine.intr(0x10, regs);
}

void invertCells(Shell& shell, int row, int col, int count) {
  CellAccess cells(shell);
  for (int i = 0; i < count; ++i) {
    const auto offset = static_cast<uint16_t>(cellOffset(shell.video, row, col + i) + 1);
    cells.write(offset, swapColours(cells.read(offset)));
  }
}

}  // namespace shell
