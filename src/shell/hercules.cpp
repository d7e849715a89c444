/*
 * Detects a Hercules card, judges from video memory whether one of its graphics pages is in use,
 * and programs the card for text or graphics. detectHerculesCard has to run first for the marker
 * words to mean anything: herculesGraphicsTest takes an intact marker as a sign of text and
 * otherwise goes by the attribute bytes alone.
 */
#include "shell/hercules.h"

#include <array>

#include "shell/shell.h"

namespace shell {
namespace {

constexpr uint16_t kModePort = 0x3B8;
constexpr uint16_t kCrtcIndexPort = 0x3B4;
constexpr uint16_t kCrtcDataPort = 0x3B5;
constexpr uint16_t kStatusPort = 0x3BA;
constexpr uint8_t kVerticalRetraceBit = 0x80;
constexpr int kPresencePolls = 32768;
constexpr uint8_t kDisplayOnBit = 0x08;

constexpr uint16_t kPage0Segment = 0xB000;
constexpr uint16_t kPage1Segment = 0xB800;
constexpr uint16_t kPage0Marker = 0x4000;  // B000:4000, in the first page
constexpr uint16_t kPage1Marker = 0xC000;  // B000:C000, in the second page
// Odd offsets from 1 up to here cover 8191 attribute bytes and stop short of the marker, which
// lies at offset 4000h of either page.
constexpr uint16_t kLastAttributeOffset = 0x3FFD;
// A page with fewer cells carrying a text attribute than this shows graphics.
constexpr int kTextAttributeThreshold = 1000;

constexpr std::array<uint8_t, 12> kTextAttributes = {0x01, 0x07, 0x09, 0x0F, 0x70, 0x78,
                                                     0x81, 0x87, 0x89, 0x8F, 0xF0, 0xF8};

constexpr std::array<bool, 256> makeTextAttributeSet() {
  std::array<bool, 256> set{};
  for (const uint8_t attr : kTextAttributes) set[attr] = true;
  return set;
}
constexpr std::array<bool, 256> kIsTextAttribute = makeTextAttributeSet();

// Element i of each table is the value for CRT controller register i.
constexpr std::array<uint8_t, 14> kTextCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19,
                                               0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00};
constexpr std::array<uint8_t, 14> kGraphicsCrtc = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57,
                                                   0x57, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00};

// Stops counting once the page clearly holds text.
int countTextAttributes(const platform::Machine& m, uint16_t segment) {
  int count = 0;
  for (uint32_t offset = 1; offset <= kLastAttributeOffset && count < kTextAttributeThreshold;
       offset += 2)
    if (kIsTextAttribute[m.read8(segment, static_cast<uint16_t>(offset))]) ++count;
  return count;
}

// The display-on bit is left out of all three values; programHerculesCard adds it in its last
// write.
uint8_t modeByte(HerculesMode mode) {
  switch (mode) {
    case HerculesMode::text:
      return 0x01;
    case HerculesMode::graphicsPage0:
      return 0x03;
    case HerculesMode::graphicsPage1:
      return 0x83;
  }
  return 0x01;
}

}  // namespace

bool detectHerculesCard(Shell& shell) {
  platform::Machine& m = shell.machine;
  const uint8_t first = m.in(kStatusPort)&kVerticalRetraceBit;
  bool changed = false;
  // Ends at the first change. A bit that stays the same through 32768 readings counts as no card,
  // and then neither video memory nor herculesPresent is touched.
  for (int i = 0; i < kPresencePolls && !changed; ++i)
    changed = (m.in(kStatusPort)&kVerticalRetraceBit) != first;
  if (!changed) return false;
  m.write16(kPage0Segment, kPage0Marker, kHerculesMarker);
  m.write16(kPage0Segment, kPage1Marker, kHerculesMarker);
  shell.video.herculesPresent = true;
  return true;
}

int herculesGraphicsTest(Shell& shell) {
  const platform::Machine& m = shell.machine;
  // Either sign of text is enough: with the marker overwritten, 1000 text attributes still make
  // the page text. Page 0 is judged first, so it wins when both pages look like graphics.
  if (m.read16(kPage0Segment, kPage0Marker) != kHerculesMarker &&
      countTextAttributes(m, kPage0Segment) < kTextAttributeThreshold)
    return 1;
  if (m.read16(kPage0Segment, kPage1Marker) == kHerculesMarker) return 0;
  return countTextAttributes(m, kPage1Segment) < kTextAttributeThreshold ? 2 : 0;
}

void programHerculesCard(Shell& shell, HerculesMode mode) {
  platform::Machine& m = shell.machine;
  const std::array<uint8_t, 14>& crtc = mode == HerculesMode::text ? kTextCrtc : kGraphicsCrtc;
  const uint8_t byte = modeByte(mode);
  // The display stays off while the registers change, so no half-set timing is shown. The last
  // write repeats this byte with bit 3 added, 03h becoming 0Bh for graphics page 0.
  m.out(kModePort, byte);
  for (int reg = 13; reg >= 0; --reg) {
    m.out(kCrtcIndexPort, static_cast<uint8_t>(reg));
    m.out(kCrtcDataPort, crtc[static_cast<size_t>(reg)]);
  }
  m.out(kModePort, static_cast<uint8_t>(byte | kDisplayOnBit));
}

}  // namespace shell
