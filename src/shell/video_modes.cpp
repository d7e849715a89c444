/*
 * Takes the text screen over for a pop-up and hands the application's display back afterwards.
 * enterPopupScreen reads the BIOS mode, picks the video segment, switches CGA or Hercules graphics
 * to text where needed and ends in finishEntry, which saves the cursor. leavePopupScreen undoes
 * the switch recorded in modeSwitched or herculesState. Both directions go through
 * programVideoMode for CGA graphics, and inPopup tells its helpers whether to save and replace the
 * application's settings or put them back, so it must be set or cleared before they run.
 */
#include "shell/video_modes.h"

#include <array>
#include <cassert>

#include "shell/hercules.h"
#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint8_t kMonochromeMode = 7;
constexpr uint8_t kPopupPalette = 0x30;
constexpr int kParameterBlockSize = 16;
constexpr uint16_t kEquipmentMonochromeBits = 0x30;  // initial display: 80x25 monochrome

// Indexed by BIOS mode 0 to 7. Every value has bit 3, the video enable bit, set, and
// programModeSelect relies on that when it flips the bit.
constexpr std::array<uint8_t, 8> kModeSelectValues = {0x2C, 0x28, 0x2D, 0x29,
                                                      0x2A, 0x2E, 0x1E, 0x29};

uint16_t defaultCursorShape(uint8_t mode) {
  return mode == kMonochromeMode ? kMonochromeCursorShape : kColourCursorShape;
}

// Picks the 16-byte block of the INT 1Dh table for a mode: mode 3 gives block 1, so programCrtc
// reads bytes 16 to 31.
int parameterBlock(uint8_t mode) {
  if (mode <= 1) return 0;
  if (mode <= 3) return 1;
  if (mode <= 6) return 2;
  return 3;
}

uint8_t textModeFor(uint8_t graphicsMode) {
  return graphicsMode == 4 ? 3 : 2;
}

bool monochromeInitialDisplay(Shell& shell) {
  platform::Regs regs;
  shell.machine.intr(0x11, regs);
  // Both bits must be set. A colour display with 0x20 in this field shares one bit with the mask,
  // so a test for non-zero would wrongly match it.
  return (regs.ax & kEquipmentMonochromeBits) == kEquipmentMonochromeBits;
}

// INT 10h function 0Fh: AL mode, AH columns, BH active page.
platform::Regs readBiosVideoState(Shell& shell) {
  platform::Regs regs;
  regs.setAh(0x0F);
  shell.machine.intr(0x10, regs);
  return regs;
}

void setBiosCursor(Shell& shell, uint8_t row, uint8_t col) {
  platform::Regs regs;
  regs.setAh(0x02);
  regs.setBh(static_cast<uint8_t>(shell.video.page));
  regs.setDh(row);
  regs.setDl(col);
  shell.machine.intr(0x10, regs);
}

void setCursorShape(Shell& shell, uint16_t shape) {
  platform::Regs regs;
  regs.setAh(0x01);
  regs.cx = shape;
  shell.machine.intr(0x10, regs);
  // Storing the shape here as well makes the BIOS word hold exactly the requested value, whatever
  // the call left in it.
  shell.machine.write16(kBiosDataSegment, kBiosCursorShape, shape);
}

void copyVideoData(Shell& shell, bool toSaved) {
  platform::Machine& m = shell.machine;
  for (int i = 0; i < kBiosVideoDataSize; ++i) {
    const auto offset = static_cast<uint16_t>(kBiosVideoMode + i);
    // Byte 0 of the saved block is the video mode, because the copy starts at kBiosVideoMode;
    // restoreCgaGraphicsMode depends on this.
    uint8_t& saved = shell.video.savedVideoData[i];
    if (toSaved)
      saved = m.read8(kBiosDataSegment, offset);
    else
      m.write8(kBiosDataSegment, offset, saved);
  }
}

// Mode 7 (or mode 6 on a monochrome display): text at B000h; a Hercules graphics page that
// is showing is switched to text.
void takeOverMonochrome(Shell& shell) {
  VideoState& video = shell.video;
  video.mode = kMonochromeMode;
  video.videoSegment = kMonochromeSegment;
  // Without a card found by the presence test the markers are missing and an MDA's empty
  // second page would pass for Hercules graphics.
  if (!video.herculesPresent) return;
  const int state = herculesGraphicsTest(shell);
  if (state == 0) return;
  // A non-zero state is kept so that leavePopupScreen knows which graphics page to bring back.
  video.herculesState = state;
  programHerculesCard(shell, HerculesMode::text);
}

int refusePopup(Shell& shell) {
  shell.video.inPopup = false;
  return 0;
}

// Cursor, page offset and the cooperating application's Hercules card.
int finishEntry(Shell& shell, uint8_t entryMode) {
  VideoState& video = shell.video;
  platform::Regs regs;
  regs.setAh(0x03);
  regs.setBh(static_cast<uint8_t>(video.page));
  shell.machine.intr(0x10, regs);
  // Row in the low byte, column in the high byte: row 5, column 10 is kept as 0x0A05, and
  // leavePopupScreen unpacks it the same way.
  video.savedCursor = static_cast<uint16_t>(regs.dh() | (regs.dl() << 8));
  video.cursorRow = regs.dh();
  video.cursorCol = regs.dl();
  video.pageOffset = video.page == 0 ? 0 : shell.machine.read16(kBiosDataSegment, kBiosPageStart);
  if (!video.graphicsCooperation) return 1;
  // The mode at entry is tested because video.mode no longer says 5 here: switchCgaGraphicsToText
  // has already made it 2.
  if (entryMode == 5) {
    video.mode = kMonochromeMode;
    video.videoSegment = kMonochromeSegment;
    video.page = 0;
    video.pageOffset = 0;
  }
  programHerculesCard(shell, HerculesMode::text);
  return 1;
}

void programCrtc(Shell& shell, uint8_t mode) {
  platform::Machine& m = shell.machine;
  const uint16_t base = crtcBase(shell);
  const platform::FarAddress table = shell.machine.vector(0x1D);
  const int first = parameterBlock(mode) * kParameterBlockSize;
  for (int reg = 0; reg < kParameterBlockSize; ++reg) {
    m.out(base, static_cast<uint8_t>(reg));
    m.out(static_cast<uint16_t>(base + 1),
          m.read8(table.segment, static_cast<uint16_t>(table.offset + first + reg)));
  }
}

// In the pop-up the mode's default shape; on leaving the application's, unless it saved a
// shape that would not show in that mode.
void programCursorShape(Shell& shell, uint8_t mode) {
  VideoState& video = shell.video;
  if (video.inPopup) {
    // Read before setCursorShape overwrites the BIOS word, or the application's shape would be
    // lost.
    video.savedCursorShape = shell.machine.read16(kBiosDataSegment, kBiosCursorShape);
    return setCursorShape(shell, defaultCursorShape(mode));
  }
  const uint16_t saved = video.savedCursorShape;
  // A saved 0x0607 going back to mode 7 is replaced by 0x0B0C, while for mode 4 it is kept.
  const bool unusable = saved == 0x0067 || (saved == kColourCursorShape && mode == kMonochromeMode);
  setCursorShape(shell, unusable ? defaultCursorShape(mode) : saved);
}

void programModeSelect(Shell& shell, uint8_t mode) {
  platform::Machine& m = shell.machine;
  const uint8_t value =
      shell.video.inPopup ? kModeSelectValues[mode] : m.read8(kBiosDataSegment, kBiosModeSelect);
  m.write8(kBiosDataSegment, kBiosModeSelect, value);
  // The port gets the value with bit 3 flipped, 0x2D going out as 0x25, so the picture stays off
  // until the caller's videoSignalOn. The BIOS byte keeps the unflipped value.
  m.out(static_cast<uint16_t>(crtcBase(shell) + 4), static_cast<uint8_t>(value ^ 0x08));
}

void programColourSelect(Shell& shell) {
  platform::Machine& m = shell.machine;
  VideoState& video = shell.video;
  // Must come before the write below, which replaces the application's palette byte with the
  // pop-up's.
  if (video.inPopup) video.savedPalette = m.read8(kBiosDataSegment, kBiosPalette);
  const uint8_t value = video.inPopup ? kPopupPalette : video.savedPalette;
  m.out(static_cast<uint16_t>(crtcBase(shell) + 5), value);
  m.write8(kBiosDataSegment, kBiosPalette, value);
}

}  // namespace

int enterPopupScreen(Shell& shell) {
  VideoState& video = shell.video;
  video.inPopup = true;
  if (video.graphicsCooperation) {
    // The cooperating application's page and columns stay as they were last read.
    video.mode = readBiosVideoState(shell).al();
    if (video.mode == kMonochromeMode) {
      video.videoSegment = kMonochromeSegment;
      return finishEntry(shell, video.mode);
    }
    // Refused before a port or the BIOS data is written, so refusePopup has nothing to undo but
    // inPopup.
    if (video.mode > kMonochromeMode) return refusePopup(shell);
    video.videoSegment = kColourSegment;
  } else {
    const platform::Regs state = readBiosVideoState(shell);
    video.mode = state.al();
    video.columns = state.ah();
    video.page = state.bh();
    video.videoSegment = kColourSegment;
    if (video.mode == kMonochromeMode) {
      takeOverMonochrome(shell);
      return finishEntry(shell, kMonochromeMode);
    }
  }
  const uint8_t entryMode = video.mode;
  if (entryMode == 6 && monochromeInitialDisplay(shell)) {
    takeOverMonochrome(shell);
    return finishEntry(shell, entryMode);
  }
  if (entryMode > kMonochromeMode) return refusePopup(shell);
  if (entryMode >= 4 && entryMode <= 6) {
    switchCgaGraphicsToText(shell);
    video.modeSwitched = true;
  }
  return finishEntry(shell, entryMode);
}

void leavePopupScreen(Shell& shell) {
  VideoState& video = shell.video;
  video.inPopup = false;
  setBiosCursor(shell, static_cast<uint8_t>(video.savedCursor),
                static_cast<uint8_t>(video.savedCursor >> 8));
  if (video.modeSwitched) {
    restoreCgaGraphicsMode(shell);
    video.modeSwitched = false;
  } else if (video.herculesState == 1 || video.herculesState == 2) {
    programHerculesCard(shell, video.herculesState == 1 ? HerculesMode::graphicsPage0
                                                        : HerculesMode::graphicsPage1);
  } else if (video.graphicsCooperation) {
    video.redrawPending = true;
  }
  // takeOverMonochrome leaves this field alone when it finds no graphics page, so a stale 1 or 2
  // would make the next exit switch a text screen to graphics.
  video.herculesState = 0;
}

void switchCgaGraphicsToText(Shell& shell) {
  VideoState& video = shell.video;
  videoSignalOff(shell);
  // The copy has to precede the new column count and mode, since it is what brings the graphics
  // mode back.
  copyVideoData(shell, true);
  shell.machine.write16(kBiosDataSegment, kBiosColumns, kScreenColumns);
  video.columns = kScreenColumns;
  video.mode = textModeFor(video.mode);
  programVideoMode(shell, video.mode);
  videoSignalOn(shell);
}

void restoreCgaGraphicsMode(Shell& shell) {
  videoSignalOff(shell);
  copyVideoData(shell, false);
  // The mode comes from the saved block because video.mode still holds the text mode of the
  // pop-up.
  programVideoMode(shell, shell.video.savedVideoData[0]);
  videoSignalOn(shell);
}

void programVideoMode(Shell& shell, uint8_t mode) {
  assert(mode <= kMonochromeMode && "only modes 0 to 7 are programmed");
  shell.machine.write8(kBiosDataSegment, kBiosVideoMode, mode);
  // Neither 0 nor 1 has bit 3 set, so the picture is off while the CRT controller changes;
  // programModeSelect sends the full value later.
  shell.machine.out(static_cast<uint16_t>(crtcBase(shell) + 4), mode == kMonochromeMode ? 1 : 0);
  programCrtc(shell, mode);
  // Follows programCrtc, whose table also loads the cursor shape registers 10 and 11 and would
  // overwrite a shape set earlier.
  programCursorShape(shell, mode);
  programModeSelect(shell, mode);
  programColourSelect(shell);
}

}  // namespace shell
