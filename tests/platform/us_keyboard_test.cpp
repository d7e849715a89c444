/*
 * Checks the US keyboard tables by playing their scan codes into an emulated PC and reading back,
 * through INT 16h, what the BIOS made of them. Characters and named keys become make and break
 * codes, go to a fresh machine and come back as a scan code and ASCII pair; some cases compare the
 * raw byte sequences instead. Every keystroke gets its own Pc, so no shift state or buffered key
 * passes from one case to the next.
 */
#include "platform/us_keyboard.h"

#include <gtest/gtest.h>

#include "platform/bios_data_area.h"
#include "platform/event_pump.h"
#include "platform/pc.h"

namespace platform {
namespace {

ScanCodes codes(std::initializer_list<uint8_t> list) {
  ScanCodes out;
  for (uint8_t c : list) out.push(c);
  return out;
}

// Types the codes on a fresh PC and returns the one keystroke the BIOS made of them.
uint16_t biosKeystroke(const ScanCodes& typed, uint8_t locks = 0) {
  Pc pc;
  // The locks must be in place before the codes arrive, because translation of a keypad key
  // depends on them: KP7 gives 0x4737 with Num Lock and 0x4700 without.
  pc.machine.write8(bda::kSegment, bda::kShiftFlags, locks);
  deliverScanCodes(pc, typed.view());
  Regs r;
  // AH=01h only peeks: the zero flag tells whether a key waits, and the key stays in the buffer
  // for the AH=00h read below.
  r.ax = 0x0100;
  pc.machine.intr(0x16, r);
  // The low four bits are the Shift, Ctrl and Alt states. The lock bits lie above them, so a
  // preset Num Lock does not upset this check.
  EXPECT_EQ(pc.machine.read8(bda::kSegment, bda::kShiftFlags) & 0x0F, 0) << "keys released";
  if (r.zero) return 0xFFFF;
  Regs read;
  pc.machine.intr(0x16, read);
  Regs after;
  after.ax = 0x0100;
  pc.machine.intr(0x16, after);
  EXPECT_TRUE(after.zero) << "exactly one keystroke";
  return read.ax;
}

TEST(UsKeyboard, EveryPrintableCharacterReachesTheBiosAsItself) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    SCOPED_TRACE(static_cast<char>(c));
    const std::optional<ScanCodes> typed = usKeyboard::character(static_cast<char>(c));
    ASSERT_TRUE(typed.has_value());
    // Only the ASCII half is compared; the high byte is the scan code and varies with the key.
    EXPECT_EQ(biosKeystroke(*typed) & 0xFF, c);
  }
}

// A break code is the make code with bit 7 set, 0x08 down and 0x88 up. Shifted characters wrap
// that pair in 0x2A and 0xAA.
TEST(UsKeyboard, CharacterCodesAsTheKeyboardSendsThem) {
  struct {
    const char* id;
    char c;
    ScanCodes expected;
  } const kCases[] = {
      {"ch-1 digit", '7', codes({0x08, 0x88})},
      {"ch-2 shifted digit", '&', codes({0x2A, 0x08, 0x88, 0xAA})},
      {"ch-3 capital", 'A', codes({0x2A, 0x1E, 0x9E, 0xAA})},
      {"ch-4 plus on the top row", '+', codes({0x2A, 0x0D, 0x8D, 0xAA})},
      {"ch-5 space", ' ', codes({0x39, 0xB9})},
      {"ch-6 backslash", '\\', codes({0x2B, 0xAB})},
  };
  for (const auto& c : kCases) EXPECT_EQ(usKeyboard::character(c.c), c.expected) << c.id;
  EXPECT_FALSE(usKeyboard::character('\n').has_value());
  EXPECT_FALSE(usKeyboard::character('\x7F').has_value());
  EXPECT_FALSE(usKeyboard::character('\xE4').has_value());
}

// The cursor keys run with Num Lock on, where a plain keypad code would turn into a digit: Home
// must stay 0x4700 while KP7 becomes 0x4737.
TEST(UsKeyboard, NamedKeysGiveTheBiosKeystrokes) {
  struct {
    const char* name;
    uint8_t locks;
    uint16_t keystroke;
  } const kCases[] = {
      {"Esc", 0, 0x011B},
      {"Enter", 0, 0x1C0D},
      {"Backspace", 0, 0x0E08},
      {"Tab", 0, 0x0F09},
      {"Space", 0, 0x3920},
      {"F1", 0, 0x3B00},
      {"F10", 0, 0x4400},
      {"Up", bda::kNumLock, 0x4800},
      {"Down", bda::kNumLock, 0x5000},
      {"Left", bda::kNumLock, 0x4B00},
      {"Right", bda::kNumLock, 0x4D00},
      {"Home", bda::kNumLock, 0x4700},
      {"End", bda::kNumLock, 0x4F00},
      {"PgUp", bda::kNumLock, 0x4900},
      {"PgDn", bda::kNumLock, 0x5100},
      {"Ins", bda::kNumLock, 0x5200},
      {"Del", bda::kNumLock, 0x5300},
      {"KP7", bda::kNumLock, 0x4737},
      {"KP7", 0, 0x4700},
      {"KP0", bda::kNumLock, 0x5230},
      {"KP.", bda::kNumLock, 0x532E},
      {"KP8", 0, 0x4800},
      {"KP+", 0, 0x4E2B},
      {"KP-", bda::kNumLock, 0x4A2D},
      {"KP*", 0, 0x372A},
      {"KP/", bda::kNumLock, 0x352F},
      {"KPEnter", 0, 0x1C0D},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<PcKey> key = usKeyboard::keyNamed(c.name);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(biosKeystroke(usKeyboard::keystroke(*key), c.locks), c.keystroke);
  }
  EXPECT_FALSE(usKeyboard::keyNamed("esc").has_value()) << "names are exact";
  EXPECT_FALSE(usKeyboard::keyNamed("F11").has_value());
}

// Held keys go down in list order and come up in reverse, so Alt, pressed first, is released last.
TEST(UsKeyboard, HeldKeysWrapAKeystrokeInOrder) {
  const ScanCodes hotkey =
      usKeyboard::withHeld({PcKey::alt, PcKey::leftShift}, *usKeyboard::character('p'));
  EXPECT_EQ(hotkey, codes({0x38, 0x2A, 0x19, 0x99, 0xAA, 0xB8}));
  EXPECT_EQ(biosKeystroke(hotkey), 0x1900) << "Alt wins over Shift";
  EXPECT_EQ(usKeyboard::keystroke(PcKey::up), codes({0xE0, 0x48, 0xE0, 0xC8}));
  // Ctrl with Left has a BIOS code of its own, 0x73 in place of the key's 0x4B.
  EXPECT_EQ(biosKeystroke(usKeyboard::withHeld({PcKey::ctrl}, usKeyboard::keystroke(PcKey::left))),
            0x7300);
}

}  // namespace
}  // namespace platform
