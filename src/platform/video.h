#pragma once
// The display adapters: MDA, CGA and Hercules. Video memory is plain machine memory (B000h
// for MDA and Hercules, B800h for CGA; Hercules page 1 at B800h); the adapter itself is its
// 6845 CRT controller, the mode-select register, CGA's colour-select register and the status
// port. It records what programs write so that tests and the terminal renderer can ask what
// the adapter shows.
//
// Invariants:
// - Ports: MDA and Hercules 3B0h-3BFh (CRTC index at 3B0h/3B2h/3B4h/3B6h, data at the odd
//   port after each, mode select 3B8h, status 3BAh, Hercules configuration 3BFh); CGA
//   3D0h-3DFh likewise with 3D8h mode select, 3D9h colour select and 3DAh status.
// - The status port's bit 0 (horizontal retrace) alternates on every read, so a wait for the
//   retrace to end and then begin takes two reads. CGA's bit 3 (vertical retrace) follows
//   more slowly. Hercules bit 7 (vertical sync) changes too; on MDA bit 7 never changes,
//   which is how a program tells the two apart.
// - The signal is on while mode-select bit 3 is set. CGA shows graphics while mode-select
//   bit 1 is set; Hercules while 3B8h bit 1 is set, page 1 with bit 7. The configuration
//   switch at 3BFh is recorded but does not gate what the card shows.
#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "platform/pc.h"

namespace platform {

inline constexpr int kCrtcRegisterCount = 18;
inline constexpr uint16_t kMonochromeSegment = 0xB000;
inline constexpr uint16_t kColourSegment = 0xB800;

struct VideoAdapter {
  VideoAdapterKind kind = VideoAdapterKind::cga;
  std::array<uint8_t, kCrtcRegisterCount> crtc{};
  uint8_t crtcIndex = 0;
  uint8_t modeSelect = 0;
  uint8_t colourSelect = 0;
  uint8_t herculesConfig = 0;
  uint32_t statusReads = 0;

  uint16_t crtcBase() const { return kind == VideoAdapterKind::cga ? 0x3D4 : 0x3B4; }
  bool signalEnabled() const { return (modeSelect & 0x08) != 0; }
};

// What the adapter puts on the screen now.
struct DisplayedScreen {
  bool graphics = false;
  uint16_t segment = kColourSegment;  // where the shown data starts
  uint16_t startOffset = 0;           // byte offset of the first shown cell (text)
  int columns = 80;                   // text columns
  int herculesPage = 0;               // 0 or 1 while Hercules graphics show
};

void installVideoAdapter(Machine& machine, VideoAdapter& adapter);
DisplayedScreen displayedScreen(const VideoAdapter& adapter);

// The hardware cursor's byte offset in video memory (CRTC registers 14/15, in cells).
uint16_t cursorOffset(const VideoAdapter& adapter);

}  // namespace platform
