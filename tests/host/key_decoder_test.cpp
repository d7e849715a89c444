/*
 * Checks how bytes from a terminal become PC scan codes and mouse reports. Table tests pass byte
 * strings to decodeAll, which calls decodeInput until nothing is left and renders the reports as
 * hex text, so one string comparison covers the whole answer. Each table row gets a new
 * KeyDecoder, because the decoder carries state such as held modifiers and mouse buttons from one
 * report to the next. Further tests check the result and byte count of single calls and feed
 * random input. The last test sends typed bytes through a pseudo-terminal and the decoder into a
 * Pc and reads them back through its keyboard and mouse interrupts.
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/pty_pair.h"
#include "platform/bios_data_area.h"
#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace host {
namespace {

// Serves both as the timeout and as the elapsed time: an elapsed 0 means the last byte has just
// arrived, an elapsed kTimeoutMs means the wait is over. No test really sleeps.
constexpr int kTimeoutMs = 50;

std::string hex(const DecodedInput& d) {
  std::string s;
  for (const uint8_t code : d.scanCodes.view()) {
    // Two hex digits and the terminating NUL fit with a byte to spare.
    char b[4];
    std::snprintf(b, sizeof b, "%02X", code);
    if (!s.empty()) s += ' ';
    s += b;
  }
  return s;
}

// Decodes a whole byte run as the event loop does: each report's scan codes, reports
// separated by " | "; a partial tail is finished as after the escape timeout.
std::string decodeAll(KeyDecoder& decoder, std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    DecodedInput d = decodeInput(decoder, bytes, 0, kTimeoutMs);
    // A partial answer has consumed nothing, so the second call sees the same bytes, now with the
    // timeout passed.
    if (d.result == DecodeResult::partial) d = decodeInput(decoder, bytes, kTimeoutMs, kTimeoutMs);
    // Without this exit a decoder that consumes nothing would loop forever. The marker makes the
    // comparison fail and still shows what was decoded up to that point.
    if (d.consumed == 0) return out + " <stuck>";
    bytes.remove_prefix(d.consumed);
    // Input that makes no key, and mouse reports, are consumed but leave no text, so F11 gives an
    // empty string.
    if (d.result != DecodeResult::complete || d.isMouse) continue;
    if (!out.empty()) out += " | ";
    out += hex(d);
  }
  return out;
}

// The expected text lists make and break codes in order; a break code is the make code plus 80
// hex, so the A key reads "1E 9E". As bytes is a C string, a row cannot hold a NUL byte, which is
// why that key has a test of its own.
struct KeyCase {
  const char* id;
  const char* bytes;
  const char* scanCodes;
};

void runTable(const std::vector<KeyCase>& cases, bool kitty) {
  for (const KeyCase& c : cases) {
    KeyDecoder decoder;
    // Decides whether a report in the kitty form is one event, a press or a release, or stands for
    // a whole keystroke.
    decoder.kittyEvents = kitty;
    EXPECT_EQ(decodeAll(decoder, c.bytes), c.scanCodes) << c.id;
  }
}

// A plain byte tells nothing of a release, so every row expects press and release together, with
// the modifier it needs wrapped around them. A capital letter toggles Caps Lock before and after
// the key (3A BA 1E 9E 3A BA), which leaves the lock as it was. A character without a key of its
// own is entered by its CP437 code on the keypad: é is 130, so 4F, 51 and 52 are struck while Alt
// is held.
TEST(KeyDecoder, PlainKeys) {
  runTable(
      {
          {"k-1", "a", "1E 9E"},
          {"k-2", "A", "3A BA 1E 9E 3A BA"},  // Caps Lock, not Shift
          {"k-3", "7", "08 88"},
          {"k-4", "+", "2A 0D 8D AA"},  // a shifted symbol holds Left Shift
          {"k-5", "%", "2A 06 86 AA"},
          {"k-6", "*", "2A 09 89 AA"},
          {"k-7", " ", "39 B9"},
          {"k-8", "\r", "1C 9C"},
          {"k-9", "\t", "0F 8F"},
          {"k-10", "\x7f", "0E 8E"},
          {"k-11", "\x08", "0E 8E"},
          {"k-12", "\x01", "1D 1E 9E 9D"},  // Ctrl+A
          {"k-14", "\x1b", "01 81"},        // Esc alone once the timeout has passed
          {"k-15", "xc", "2D AD | 2E AE"},
          {"k-16", "\xc3\xa9", "38 4F CF 51 D1 52 D2 B8"},  // é: Alt + keypad 1 3 0
          {"k-17", "\x1c", "1D 2B AB 9D"},                  // Ctrl+backslash
          {"k-18", "~", "2A 29 A9 AA"},
          {"k-19", "\n", "1D 24 A4 9D"},  // Ctrl+J
      },
      false);
}

TEST(KeyDecoder, NulIsCtrlTwo) {
  KeyDecoder decoder;
  // The length is given because a string_view made from the bare literal would end at the NUL and
  // be empty.
  const DecodedInput d = decodeInput(decoder, std::string_view("\0", 1), 0, kTimeoutMs);
  EXPECT_EQ(d.result, DecodeResult::complete);
  EXPECT_EQ(hex(d), "1D 03 83 9D");
}

// The second parameter is 1 plus the modifier bits, Shift 1, Alt 2 and Ctrl 4: "1;5A" is Up with
// Ctrl (1 + 4), "21;3~" is F10 with Alt (1 + 2). The cursor block carries the E0 prefix on both
// press and release, and the modifier goes around the complete pair.
TEST(KeyDecoder, CursorAndFunctionKeys) {
  runTable(
      {
          {"n-1", "\x1b[A\x1bOA", "E0 48 E0 C8 | E0 48 E0 C8"},
          {"n-2", "\x1b[B\x1b[C\x1b[D", "E0 50 E0 D0 | E0 4D E0 CD | E0 4B E0 CB"},
          {"n-3", "\x1b[H\x1b[F\x1bOH\x1bOF",
           "E0 47 E0 C7 | E0 4F E0 CF | E0 47 E0 C7 | E0 4F E0 CF"},
          {"n-4", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
           "E0 47 E0 C7 | E0 4F E0 CF | E0 47 E0 C7 | E0 4F E0 CF"},
          {"n-5", "\x1b[2~\x1b[3~", "E0 52 E0 D2 | E0 53 E0 D3"},
          {"n-6", "\x1b[5~\x1b[6~", "E0 49 E0 C9 | E0 51 E0 D1"},
          {"n-7", "\x1bOP\x1bOQ\x1bOR\x1bOS", "3B BB | 3C BC | 3D BD | 3E BE"},
          {"n-8", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "3B BB | 3C BC | 3D BD | 3E BE"},
          {"n-9", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
           "3F BF | 40 C0 | 41 C1 | 42 C2 | 43 C3 | 44 C4"},
          {"n-10", "\x1b[[A\x1b[[E", "3B BB | 3F BF"},  // Linux console
          {"n-11", "\x1b[Z", "2A 0F 8F AA"},            // Shift+Tab
          {"n-12", "\x1b[1;5A", "1D E0 48 E0 C8 9D"},   // Ctrl+Up
          {"n-13", "\x1b[1;2R", "2A 3D BD AA"},         // Shift+F3
          {"n-14", "\x1b[21;3~", "38 44 C4 B8"},        // Alt+F10
          {"n-15", "\x1bO5P", "1D 3B BB 9D"},           // old xterm Ctrl+F1
          {"n-16", "\x1b[23~\x1b[24~", ""},             // F11, F12: not on this keyboard
      },
      false);
}

// Digits from the keypad must not turn into the cursor keys that share their codes: keypad 8 is 48
// alone, while Up is E0 48. Enter and the slash do carry E0 on the keypad. Sequences for keys a PC
// lacks must still be consumed, or decodeAll would report them as stuck.
TEST(KeyDecoder, KeypadInApplicationModeStaysKeypad) {
  runTable(
      {
          {"kp-1", "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt", "52 D2 | 4F CF | 50 D0 | 51 D1 | 4B CB"},
          {"kp-2", "\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy", "4C CC | 4D CD | 47 C7 | 48 C8 | 49 C9"},
          {"kp-3", "\x1bOn", "53 D3"},
          {"kp-4", "\x1bOM", "E0 1C E0 9C"},
          {"kp-5", "\x1bOk\x1bOm\x1bOj", "4E CE | 4A CA | 37 B7"},
          {"kp-6", "\x1bOo", "E0 35 E0 B5"},
          {"kp-7", "\x1bOE\x1b[E", "4C CC | 4C CC"},  // the middle key without Num Lock
          {"kp-8", "\x1bOX\x1bOl", ""},               // keypad = and , : a PC has none
      },
      false);
}

// Alt is the outermost modifier, pressed first and released last. A capital letter is made with
// Shift here, not with the Caps Lock toggle of a plain capital. ESC O and ESC [ also begin longer
// sequences, so alone they become Alt keys only after the timeout. The literals for f and F are
// split because a hex escape would otherwise take the letter as a further digit.
TEST(KeyDecoder, EscapePrefixedAltKeys) {
  runTable(
      {
          {"alt-1", "\x1bP", "38 2A 19 99 AA B8"},     // Alt+Shift+P
          {"alt-2", "\x1b\x10", "38 1D 19 99 9D B8"},  // Alt+Ctrl+P
          {"alt-3",
           "\x1b"
           "f",
           "38 21 A1 B8"},
          {"alt-4",
           "\x1b"
           "F",
           "38 2A 21 A1 AA B8"},
          {"alt-5", "\x1bO", "38 2A 18 98 AA B8"},  // Alt+Shift+O, once the timeout passed
          {"alt-6", "\x1b[", "38 1A 9A B8"},
          {"alt-7", "\x1b\x1b", "01 81 | 01 81"},  // two presses of Esc
          {"alt-8", "\x1b\r", "38 1C 9C B8"},
          {"alt-9", "\x1bO\x01", "38 2A 18 98 AA B8 | 1D 1E 9E 9D"},
          {"alt-10", "\x1b\xc3\xa9", "01 81 | 38 4F CF 51 D1 52 D2 B8"},
      },
      false);
}

// After the modifier field, ":2" marks a repeat and ":3" a release; a missing event type is a
// press. The decoder remembers which modifiers it has seen pressed: after a reported Ctrl press,
// Ctrl+A adds only 1E, but with Ctrl merely named in the field it is wrapped as 1D 1E 9D. A
// character entered through Alt and the keypad is finished on its press, so its release gives
// nothing.
TEST(KeyDecoder, KittyEventsOfSingleKeys) {
  runTable(
      {
          {"kit-1", "\x1b[57441u\x1b[57441;2:3u", "2A | AA"},  // Left Shift alone
          {"kit-2", "\x1b[57447u\x1b[57447;2:3u", "36 | B6"},  // Right Shift alone
          {"kit-3", "\x1b[57441u\x1b[61;2u\x1b[61;2:3u\x1b[57441;2:3u", "2A | 0D | 8D | AA"},
          {"kit-4", "\x1b[97u\x1b[97;1:3u", "1E | 9E"},
          {"kit-5", "\x1b[97;5u", "1D 1E 9D"},  // Ctrl named, its press not seen
          {"kit-6", "\x1b[57442;5u\x1b[97;5u\x1b[97;5:3u\x1b[57442;5:3u", "1D | 1E | 9E | 9D"},
          {"kit-7", "\x1b[1;1:1A\x1b[1;1:3A", "E0 48 | E0 C8"},
          {"kit-8", "\x1b[97;1:2u", "1E"},                    // a repeat makes the key again
          {"kit-9", "\x1b[57406u\x1b[57414u", "47 | E0 1C"},  // keypad 7, keypad Enter
          {"kit-10", "\x1b[27u\x1b[27;1:3u", "01 | 81"},
          {"kit-11", "\x1b[15~\x1b[15;1:3~", "3F | BF"},
          {"kit-12", "\x1b[13u\x1b[9u\x1b[127u", "1C | 0F | 0E"},
          {"kit-13", "\x1b[57448;5u\x1b[57448;5:3u", "E0 1D | E0 9D"},      // Right Ctrl
          {"kit-14", "\x1b[233u\x1b[233;1:3u", "38 4F CF 51 D1 52 D2 B8"},  // é
          {"kit-15", "\x1b[57444u\x1b[57444;9:3u", ""},                     // Super: no such key
          {"kit-16", "\x1b[112;4u", "38 2A 19 AA B8"},  // Alt+Shift+P, no modifier presses seen
      },
      true);
}

// With kittyEvents off no release report is expected, so the press must bring its own break code
// or the key would stay down: 1D 1E 9E 9D here, against 1D 1E 9D with events on.
TEST(KeyDecoder, KittyFormWithoutEventsIsAWholeKeystroke) {
  runTable({{"ku-1", "\x1b[97;5u", "1D 1E 9E 9D"}, {"ku-2", "\x1b[57441u", "2A AA"}}, false);
}

// Column and row count from 0, while x and y are in units of eight per cell: report column 42 is
// column 41 and x 328. In buttons, bit 0 is left and bit 1 is right. Rows that are not mouse
// reports leave the position and button fields unchecked.
struct MouseCase {
  const char* id;
  const char* bytes;
  bool isMouse;
  int column, row;
  uint16_t x, y, buttons;
};

// Reports count cells from 1; a final M is a press or motion, a final m a release. In m-5 x and y
// stop at 639 and 199, where 199 * 8 would be 1592, but column and row keep the reported cell.
TEST(KeyDecoder, SgrMouseReports) {
  const MouseCase cases[] = {
      {"m-1", "\x1b[<0;42;18M", true, 41, 17, 328, 136, 1},
      {"m-2", "\x1b[<0;42;18m", true, 41, 17, 328, 136, 0},
      {"m-3", "\x1b[<2;1;1M", true, 0, 0, 0, 0, 2},
      {"m-4", "\x1b[<32;10;3M", true, 9, 2, 72, 16, 0},  // motion: the buttons stay
      {"m-5", "\x1b[<0;200;60M", true, 199, 59, 639, 199, 1},
      {"m-6", "\x1b[<64;5;5M", false, 0, 0, 0, 0, 0},  // wheel
      {"m-7", "\x1b[<1;5;5M", false, 0, 0, 0, 0, 0},   // middle button
  };
  for (const MouseCase& c : cases) {
    KeyDecoder decoder;
    const std::string_view bytes = c.bytes;
    const DecodedInput d = decodeInput(decoder, bytes, 0, kTimeoutMs);
    // Wheel and middle button reports are consumed whole too, so that none of their bytes turn
    // into keystrokes.
    EXPECT_EQ(d.consumed, bytes.size()) << c.id;
    EXPECT_EQ(d.isMouse, c.isMouse) << c.id;
    EXPECT_EQ(d.result, c.isMouse ? DecodeResult::complete : DecodeResult::none) << c.id;
    if (!c.isMouse) continue;
    EXPECT_EQ(d.mouse.column, c.column) << c.id;
    EXPECT_EQ(d.mouse.row, c.row) << c.id;
    EXPECT_EQ(d.mouse.x, c.x) << c.id;
    EXPECT_EQ(d.mouse.y, c.y) << c.id;
    EXPECT_EQ(d.mouse.buttons, c.buttons) << c.id;
  }
  KeyDecoder decoder;  // press, drag, release: the buttons are followed
  // All four calls share this decoder: left down gives 1, the drag keeps it, right down adds 2 to
  // make 3, and releasing left leaves 2.
  EXPECT_EQ(decodeInput(decoder, "\x1b[<0;3;3M", 0, kTimeoutMs).mouse.buttons, 1);
  EXPECT_EQ(decodeInput(decoder, "\x1b[<32;4;3M", 0, kTimeoutMs).mouse.buttons, 1);
  EXPECT_EQ(decodeInput(decoder, "\x1b[<2;4;3M", 0, kTimeoutMs).mouse.buttons, 3);
  EXPECT_EQ(decodeInput(decoder, "\x1b[<0;4;3m", 0, kTimeoutMs).mouse.buttons, 2);
}

// The expected count is what the caller may drop from its buffer after one call.
struct StepCase {
  const char* id;
  std::string bytes;
  int msSinceLastByte;
  DecodeResult result;
  size_t consumed;
};

// Partial keeps the bytes for a later call, none drops bytes that make no key, and complete covers
// just the first report, so "ab" consumes 1. In s-17 the count stops at 4, before the Ctrl+C byte,
// which stays available as a key. In s-21 the whole run goes: 2 bytes of introducer plus 80 digits
// are 82.
TEST(KeyDecoder, CompletePartialOrNone) {
  const StepCase cases[] = {
      {"s-1", "\x1b", 0, DecodeResult::partial, 0},
      {"s-2", "\x1b", kTimeoutMs, DecodeResult::complete, 1},
      {"s-3", "\x1b[", 0, DecodeResult::partial, 0},
      {"s-4", "\x1b[1;5", 0, DecodeResult::partial, 0},
      {"s-5", "\x1b[1;5", kTimeoutMs, DecodeResult::none, 5},
      {"s-6", "\x1bO", 0, DecodeResult::partial, 0},
      {"s-7", "\x1bO5", 0, DecodeResult::partial, 0},
      {"s-8", "\x1b[<0;4", 0, DecodeResult::partial, 0},
      {"s-9", "\xc3", 0, DecodeResult::partial, 0},
      {"s-10", "\xc3", kTimeoutMs, DecodeResult::none, 1},
      {"s-11", "\x1bPxyz", 0, DecodeResult::complete, 2},  // the hotkey never waits
      {"s-12", "\x1b[?1;2c", 0, DecodeResult::none, 7},    // a terminal's reply
      {"s-13", "\x1b[?0u", 0, DecodeResult::none, 5},
      {"s-14", "\x1b[999~", 0, DecodeResult::none, 6},
      {"s-15", "\x1b[1;2$x", 0, DecodeResult::none, 7},
      {"s-16", "\x1b[12;40R", 0, DecodeResult::none, 8},  // a cursor position reply
      {"s-17", "\x1b[1;\x03", 0, DecodeResult::none, 4},  // broken off by Ctrl+C
      {"s-18", "\xff", 0, DecodeResult::none, 1},
      {"s-19", "\xe2\x82\xac", 0, DecodeResult::none, 3},  // € has no CP437 code
      {"s-20", "", 0, DecodeResult::none, 0},
      {"s-21", "\x1b[" + std::string(80, '1'), 0, DecodeResult::none, 82},  // too long: garbage
      {"s-22", "\x1b[I\x1b[O", 0, DecodeResult::none, 3},                   // focus reports
      {"s-23", "ab", 0, DecodeResult::complete, 1},
  };
  for (const StepCase& c : cases) {
    KeyDecoder decoder;
    const DecodedInput d = decodeInput(decoder, c.bytes, c.msSinceLastByte, kTimeoutMs);
    EXPECT_EQ(d.result, c.result) << c.id;
    EXPECT_EQ(d.consumed, c.consumed) << c.id;
  }
}

// Random byte runs, weighted towards the bytes escape sequences are made of: every run is
// consumed completely, partial answers consume nothing, and nothing reads out of bounds
// (the asan build checks that).
TEST(KeyDecoder, RandomBytesAreAlwaysConsumed) {
  // The fixed seed makes each run number stand for the same bytes every time, so a reported
  // failure can be repeated.
  std::mt19937 random(20240607);
  const std::string alphabet = "\x1b[O<;:~u0123456789ABCDHFPQRSMmpqyZ?\x7f\x01\r\xc3\xa9\xe2";
  for (int run = 0; run < 5000; ++run) {
    // Lengths run from 0 to 39; an empty run skips the loop below.
    std::string bytes(random() % 40, '\0');
    // About one byte in three takes an arbitrary value, and the others come from the alphabet.
    for (char& b : bytes)
      b = random() % 3 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    KeyDecoder decoder;
    decoder.kittyEvents = run % 2 == 0;
    std::string_view rest = bytes;
    int steps = 0;
    while (!rest.empty()) {
      DecodedInput d = decodeInput(decoder, rest, 0, kTimeoutMs);
      if (d.result == DecodeResult::partial) {
        ASSERT_EQ(d.consumed, 0u);
        d = decodeInput(decoder, rest, kTimeoutMs, kTimeoutMs);
        ASSERT_NE(d.result, DecodeResult::partial) << "the timeout ends every wait";
      }
      ASSERT_GT(d.consumed, 0u) << "run " << run;
      ASSERT_LE(d.consumed, rest.size());
      if (d.result == DecodeResult::complete) {
        // A complete answer must carry something to deliver; input without effect has to be
        // reported as none.
        ASSERT_TRUE(d.isMouse || d.scanCodes.count > 0);
      }
      rest.remove_prefix(d.consumed);
      // Each step takes at least one byte of at most 39, so 40 steps can never be needed.
      ASSERT_LE(++steps, 40);
    }
  }
}

// ---- the whole way: the user's terminal, the pseudo-terminal, the decoder, the machine ----

uint16_t readKeystroke(platform::Pc& pc) {
  platform::Regs r;
  // Function 01h only looks: the zero flag says the buffer is empty, and a waiting key stays in
  // it. Function 00h then removes the key. Calling 00h straight away would wait for a key when
  // there is none.
  r.ax = 0x0100;
  pc.machine.intr(0x16, r);
  if (r.zero) return 0;
  r.ax = 0x0000;
  pc.machine.intr(0x16, r);
  return r.ax;
}

TEST(KeyDecoder, KeysTypedAtTheTerminalReachTheMachine) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  // In the default mode the slave would hold the input back until a line ends and turn the
  // carriage return into a newline, so the comparison below would fail.
  pty.makeSlaveRaw();
  platform::PcConfig config;
  config.mouse = true;
  platform::Pc pc(config);
  // Num Lock on, as the calculators force it: keypad keys give digits.
  pc.machine.write8(0x40, platform::bda::kShiftFlags, platform::bda::kNumLock);

  const std::string typed = "7\x1bOw+A\x1bP\r\x1b[A\x1bOM\x1b[<0;3;10M\x1b[<0;3;10m";
  pty.type(typed);
  const std::string received = testing::PtyPair::readSome(pty.slave(), typed.size());
  ASSERT_EQ(received, typed);

  KeyDecoder decoder;
  std::string_view rest = received;
  std::vector<MouseReport> mouse;
  while (!rest.empty()) {
    const DecodedInput d = decodeInput(decoder, rest, 0, kTimeoutMs);
    // Every sequence in the typed text is finished, so no call may ask for more bytes, though no
    // time has passed.
    ASSERT_NE(d.result, DecodeResult::partial);
    rest.remove_prefix(d.consumed);
    if (d.isMouse) {
      mouse.push_back(d.mouse);
      platform::deliverMouse(pc, d.mouse.x, d.mouse.y, d.mouse.buttons);
    } else {
      platform::deliverScanCodes(pc, d.scanCodes.view());
    }
  }
  // The high byte is the scan code, the low byte the character. Both sevens give 37 but differ in
  // the key, 08 in the main row and 47 on the keypad; Alt+Shift+P and Up have no character, so
  // their low byte is 0.
  const uint16_t expected[] = {0x0837, 0x4737, 0x0D2B, 0x1E41, 0x1900, 0x1C0D, 0x4800, 0x1C0D};
  for (const uint16_t word : expected) EXPECT_EQ(readKeystroke(pc), word);
  EXPECT_EQ(readKeystroke(pc), 0) << "nothing more";
  // The mask covers both Shifts, Ctrl, Alt and Caps Lock (bits 0 to 3 and 6). Bit 5, Num Lock, is
  // left out because the test set it itself.
  EXPECT_EQ(pc.machine.read8(0x40, platform::bda::kShiftFlags) & 0x4F, 0)
      << "no Shift, Ctrl, Alt or Caps Lock left on";

  ASSERT_EQ(mouse.size(), 2u);
  platform::Regs r;
  r.ax = 0x0005;  // button press data, left button
  r.bx = 0;
  pc.machine.intr(0x33, r);
  EXPECT_EQ(r.bx, 1) << "one press";
  // Column 3 of the report is column 2 from zero, times 8 is 16; row 10 becomes 9 * 8 = 72.
  EXPECT_EQ(r.cx, 16) << "column 2";
  EXPECT_EQ(r.dx, 72) << "row 9";
}

}  // namespace
}  // namespace host
