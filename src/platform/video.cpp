/*
 * Connects a VideoAdapter to the machine's I/O ports and works out from its registers what is on
 * the screen. Port writes only store values in the adapter; displayedScreen and cursorOffset
 * interpret them when asked, so they reflect the latest writes. Status reads are the exception
 * among reads, as each one advances a counter from which the retrace bits are made.
 */
#include "platform/video.h"

namespace platform {
namespace {

constexpr uint16_t kModeSelectPort = 8;
constexpr uint16_t kColourSelectPort = 9;
constexpr uint16_t kStatusPort = 0x0A;
constexpr uint16_t kConfigPort = 0x0F;

constexpr uint8_t kHorizontalRetrace = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint8_t kHerculesVsync = 0x80;

// Time is counted in reads, not clock ticks. Bit 0 is set on the first read and then alternates;
// bit 3 is clear for 16 reads and set for the next 16; the Hercules bit 7 changes every two reads.
uint8_t readStatus(VideoAdapter& adapter) {
  const uint32_t n = adapter.statusReads++;
  const auto retrace = static_cast<uint8_t>((n & 1) == 0 ? kHorizontalRetrace : 0);
  const auto vertical = static_cast<uint8_t>(((n >> 4) & 1) != 0 ? kVerticalRetrace : 0);
  switch (adapter.kind) {
    case VideoAdapterKind::cga:
    case VideoAdapterKind::mda:
      return static_cast<uint8_t>(0xF0 | retrace | vertical);
    case VideoAdapterKind::hercules:
      return static_cast<uint8_t>(0x70 | (((n >> 1) & 1) != 0 ? kHerculesVsync : 0) | retrace |
                                  vertical);
  }
  return 0xFF;
}

uint8_t readPort(VideoAdapter& adapter, uint16_t relative) {
  if (relative < kModeSelectPort) {
    if ((relative & 1) == 0) return 0xFF;  // the index register cannot be read back
    return adapter.crtcIndex < kCrtcRegisterCount ? adapter.crtc[adapter.crtcIndex] : 0xFF;
  }
  if (relative == kStatusPort) return readStatus(adapter);
  return 0xFF;
}

void writePort(VideoAdapter& adapter, uint16_t relative, uint8_t value) {
  if (relative < kModeSelectPort) {
    if ((relative & 1) == 0) {
      // The mask lets through indexes 0 to 31, but there are 18 registers, so data access checks
      // the index again: from 18 up, writes are dropped and reads give FFh.
      adapter.crtcIndex = static_cast<uint8_t>(value & 0x1F);
    } else if (adapter.crtcIndex < kCrtcRegisterCount) {
      adapter.crtc[adapter.crtcIndex] = value;
    }
    return;
  }
  const bool colour = adapter.kind == VideoAdapterKind::cga;
  if (relative == kModeSelectPort) adapter.modeSelect = value;
  if (relative == kColourSelectPort && colour) adapter.colourSelect = value;
  if (relative == kConfigPort && adapter.kind == VideoAdapterKind::hercules)
    adapter.herculesConfig = value;
}

}  // namespace

// The handlers hold a reference to the adapter, so it must outlive their use by the machine. Its
// kind must be set before this call, because the port range is fixed here.
void installVideoAdapter(Machine& machine, VideoAdapter& adapter) {
  const auto first = static_cast<uint16_t>(adapter.crtcBase() - 4);
  machine.mapPorts(
      first, static_cast<uint16_t>(first + kConfigPort),
      [&adapter, first](uint16_t port) {
        return readPort(adapter, static_cast<uint16_t>(port - first));
      },
      [&adapter, first](uint16_t port, uint8_t value) {
        writePort(adapter, static_cast<uint16_t>(port - first), value);
      });
}

DisplayedScreen displayedScreen(const VideoAdapter& adapter) {
  DisplayedScreen shown;
  const auto start = static_cast<uint16_t>((adapter.crtc[12] << 8) | adapter.crtc[13]);
  // The registers count cells of two bytes: 01h and 90h mean cell 400, byte 800. The result wraps
  // at 64 KB.
  shown.startOffset = static_cast<uint16_t>(start * 2);
  switch (adapter.kind) {
    case VideoAdapterKind::cga:
      shown.segment = kColourSegment;
      shown.graphics = (adapter.modeSelect & 0x02) != 0;
      shown.columns = (adapter.modeSelect & 0x01) != 0 ? 80 : 40;
      return shown;
    case VideoAdapterKind::mda:
      shown.segment = kMonochromeSegment;
      return shown;
    case VideoAdapterKind::hercules:
      shown.graphics = (adapter.modeSelect & 0x02) != 0;
      // Bit 7 selects page 1 only in graphics; in text mode it is ignored and the segment stays
      // B000h.
      shown.herculesPage = shown.graphics && (adapter.modeSelect & 0x80) != 0 ? 1 : 0;
      shown.segment = shown.herculesPage == 1 ? kColourSegment : kMonochromeSegment;
      if (shown.graphics) shown.startOffset = 0;
      return shown;
  }
  return shown;
}

uint16_t cursorOffset(const VideoAdapter& adapter) {
  // Registers 07h and CFh mean cell 1999, byte 3998, the last cell of an 80 by 25 page.
  return static_cast<uint16_t>(((adapter.crtc[14] << 8) | adapter.crtc[15]) * 2);
}

}  // namespace platform
