/*
 * Checks how nextKey turns scan codes into the key words that the calculator receives, together
 * with the key queue, Num Lock handling and the beep. Keys typed beforehand wait in the BIOS
 * buffer, while queued timeline steps are released one at a time as nextKey waits. Queued key
 * words are served before the keyboard. A word read from the keyboard passes through the prefix,
 * help and normalisation steps, and a profile may consume it. Most cases are rows in one table,
 * run against profiles that differ in how they treat a held Shift.
 */
#include "shell/key_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bios_data_area.h"
#include "shell/beep.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using platform::ScanCodes;
using rig::PcKey;
using rig::ShellRig;
namespace kbd = rig::kbd;
namespace scan = rig::scan;

// Scan code 09h with character 2Ah is the * on the 8 key, placed in this profile's list of keys
// that need Shift.
constexpr Profile financialLike() {
  Profile p = rig::kTestProfile;
  p.shiftedKeys[2] = 0x092A;
  return p;
}
// Under this rule a key pressed while Shift is held is accepted with that Shift's prefix, where
// the plain profile refuses it with a beep.
constexpr Profile scientificLike() {
  Profile p = rig::kTestProfile;
  p.heldShiftRule = HeldShiftRule::takePrefix;
  return p;
}
constexpr Profile kPlain = rig::kTestProfile;
constexpr Profile kFinancialLike = financialLike();
constexpr Profile kScientificLike = scientificLike();

// All codes in one list arrive in the same step, so nextKey cannot look at the keyboard between
// them. Several cases depend on this.
ScanCodes codes(std::initializer_list<uint8_t> list) {
  ScanCodes c;
  for (uint8_t code : list) c.push(code);
  return c;
}
// The result is dereferenced unchecked, so c must be a character that the keyboard table can type.
ScanCodes ch(char c) {
  return *kbd::character(c);
}
ScanCodes key(PcKey k) {
  return kbd::keystroke(k);
}
const ScanCodes kIdle{};  // a wait in which nothing happens (a key still held)
const ScanCodes kLeftShiftDown = codes({scan::kLeftShift});
// A release is the press code with the break bit added.
const ScanCodes kLeftShiftUp = codes({scan::kLeftShift | scan::kBreak});
const ScanCodes kRightShiftDown = codes({scan::kRightShift});
const ScanCodes kRightShiftUp = codes({scan::kRightShift | scan::kBreak});
const ScanCodes kSevenDownUp = codes({scan::k7, scan::k7 | scan::kBreak});

struct NextKeyCase {
  const char* id;
  const Profile* profile;
  std::vector<ScanCodes> typedBefore;  // already in the BIOS buffer
  std::vector<ScanCodes> timeline;     // arriving while nextKey waits, one step per wait
  // The character is in the low byte and the scan code in the high byte, plus 4000h for the upper
  // prefix or 8000h for the lower: 0837h for 7 becomes 4837h or 8837h. Keypad digits come without
  // a scan code, as 0037h. A key without a character has its scan code in the low byte with 8000h
  // added, so F3 is 803Dh, and cursor left after the upper prefix is C04Bh.
  KeyWord expected;
  int beeps;
  PrefixState prefixAfter;
  bool helpAfter;
  // An input, unlike the fields above it: the mode is set before nextKey runs.
  bool programEntry;
};

// In nk-9 the held left Shift makes the first 7 beep and vanish; releasing Shift then sets the
// upper prefix, and the second 7 returns 4837h. In nk-11 the other rule accepts the key at once,
// with the shifted character: 0826h for & plus 4000h gives 4826h. Keys that need Shift are exempt
// from the refusal. In nk-14b the Shift belonging to + must not replace the lower prefix already
// chosen. In nk-26 the Shift still down from the hotkey must not count as a prefix.
const NextKeyCase kNextKeyCases[] = {
    {"nk-1 top-row 7", &kPlain, {ch('7')}, {}, 0x0837, 0, PrefixState::none, false, false},
    {"nk-2 keypad 7", &kPlain, {key(PcKey::kp7)}, {}, 0x0037, 0, PrefixState::none, false, false},
    {"nk-3 x then keypad 7",
     &kPlain,
     {ch('x'), key(PcKey::kp7)},
     {},
     0x4037,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-4 left shift pressed and released, then 7",
     &kPlain,
     {},
     {kLeftShiftDown, kLeftShiftUp, ch('7')},
     0x4837,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-5 right shift pressed and released, then 7",
     &kPlain,
     {},
     {kRightShiftDown, kRightShiftUp, ch('7')},
     0x8837,
     0,
     PrefixState::lower,
     false,
     false},
    {"nk-6 x then c ends with the lower prefix",
     &kPlain,
     {ch('x'), ch('c'), ch('7')},
     {},
     0x8837,
     0,
     PrefixState::lower,
     false,
     false},
    {"nk-7 c then x ends with the upper prefix",
     &kPlain,
     {ch('c'), ch('x'), ch('7')},
     {},
     0x4837,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-8 capital X is the prefix key too",
     &kPlain,
     {ch('X'), ch('7')},
     {},
     0x4837,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-9 refusing rule: 7 with left shift held beeps; the prefix is taken on release",
     &kPlain,
     {},
     {kLeftShiftDown, kSevenDownUp, kIdle, kLeftShiftUp, ch('7')},
     0x4837,
     1,
     PrefixState::upper,
     false,
     false},
    {"nk-10 financial-like: 7 with right shift held beeps",
     &kFinancialLike,
     {},
     {kRightShiftDown, kSevenDownUp, kIdle, kRightShiftUp, ch('7')},
     0x8837,
     1,
     PrefixState::lower,
     false,
     false},
    {"nk-11 prefix rule: 7 with left shift held takes the upper prefix",
     &kScientificLike,
     {},
     {codes({scan::kLeftShift, scan::k7, scan::k7 | scan::kBreak})},
     0x4826,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-12 refusing rule: + needs shift and is taken with the prefix shift set",
     &kPlain,
     {},
     {kLeftShiftDown, codes({0x0D, 0x8D})},
     0x4D2B,
     0,
     PrefixState::upper,
     false,
     false},
    // A key that needs Shift, arriving together with its Shift key, gets that Shift's
    // prefix as if the Shift key had been seen going down first.
    {"nk-13 financial-like: * needs shift",
     &kFinancialLike,
     {},
     {codes({scan::kLeftShift, 0x09, 0x89})},
     0x492A,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-14 refusing rule: * needs shift",
     &kPlain,
     {},
     {codes({scan::kLeftShift, 0x09, 0x89})},
     0x492A,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-14a refusing rule: a whole * keystroke, its shift already up",
     &kPlain,
     {ch('*')},
     {},
     0x492A,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-14b financial-like: a whole + keystroke after the lower prefix keeps it",
     &kFinancialLike,
     {ch('c'), ch('+')},
     {},
     0x8D2B,
     0,
     PrefixState::lower,
     false,
     false},
    {"nk-14c refusing rule: + typed at once with right shift",
     &kPlain,
     {},
     {codes({scan::kRightShift, 0x0D, 0x8D})},
     0x8D2B,
     0,
     PrefixState::lower,
     false,
     false},
    {"nk-15 F1 twice shows and removes help",
     &kPlain,
     {key(PcKey::f1), key(PcKey::f1), ch('7')},
     {},
     0x0837,
     0,
     PrefixState::none,
     false,
     false},
    {"nk-16 keys are dropped while help is shown",
     &kPlain,
     {key(PcKey::f1), ch('7'), key(PcKey::kp7), ch('x'), key(PcKey::f3), key(PcKey::esc), ch('a')},
     {},
     0x1E61,
     0,
     PrefixState::none,
     false,
     false},
    {"nk-17 Esc closes help first, then returns OFF",
     &kPlain,
     {key(PcKey::f1), key(PcKey::esc), key(PcKey::esc)},
     {},
     kOffKey,
     0,
     PrefixState::none,
     false,
     false},
    {"nk-18 Esc without a window is OFF",
     &kPlain,
     {key(PcKey::esc)},
     {},
     kOffKey,
     0,
     PrefixState::none,
     false,
     false},
    {"nk-19 Esc in program-entry mode passes on",
     &kPlain,
     {key(PcKey::esc)},
     {},
     0x011B,
     0,
     PrefixState::none,
     false,
     true},
    {"nk-19b Esc in program-entry mode closes the window shown and is no key",
     &kPlain,
     {key(PcKey::f1), key(PcKey::esc), ch('7')},
     {},
     0x0837,
     0,
     PrefixState::none,
     false,
     true},
    {"nk-20 Esc with a prefix is a key",
     &kPlain,
     {ch('x'), key(PcKey::esc)},
     {},
     0x411B,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-21 F10 is the export request",
     &kPlain,
     {key(PcKey::f10)},
     {},
     kExportRequest,
     0,
     PrefixState::none,
     false,
     false},
    {"nk-22 F10 after a prefix is still the export request",
     &kPlain,
     {ch('x'), key(PcKey::f10)},
     {},
     kExportRequest,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-23 an unbound function key reaches the calculator",
     &kPlain,
     {key(PcKey::f3)},
     {},
     0x803D,
     0,
     PrefixState::none,
     false,
     false},
    {"nk-24 a cursor key with the upper prefix",
     &kPlain,
     {ch('x'), key(PcKey::left)},
     {},
     0xC04B,
     0,
     PrefixState::upper,
     false,
     false},
    {"nk-25 F1 after a prefix shows help and clears the prefix",
     &kPlain,
     {ch('x'), key(PcKey::f1)},
     {},
     kOffKey,  // the timeline's Esc closes help, the next Esc is OFF
     0,
     PrefixState::none,
     false,
     false},
    {"nk-26 alt and shift of the hotkey are released before a prefix is looked at",
     &kPlain,
     {codes({scan::kAlt, scan::kLeftShift})},
     {codes({scan::kAlt | scan::kBreak}), kLeftShiftUp, ch('7')},
     0x0837,
     0,
     PrefixState::none,
     false,
     false},
};

TEST(NextKey, Table) {
  for (const NextKeyCase& c : kNextKeyCases) {
    SCOPED_TRACE(c.id);
    ShellRig r(*c.profile);
    ASSERT_TRUE(r.popUp());
    r.shell.programEntry = c.programEntry;
    // Delivered before nextKey is called, so by then any Shift in these keystrokes is already up
    // again and has to be inferred from the character.
    for (const ScanCodes& typed : c.typedBefore) platform::deliverScanCodes(r.pc, typed.view());
    for (const ScanCodes& step : c.timeline) r.later(step);
    EXPECT_EQ(nextKey(r.shell), c.expected);
    EXPECT_EQ(r.beeps(), c.beeps);
    EXPECT_EQ(r.shell.face.prefix, c.prefixAfter);
    EXPECT_EQ(r.shell.windows.helpShown, c.helpAfter);
    // Each timeline step must have been used; a nextKey that returned too early would leave some
    // behind.
    EXPECT_TRUE(r.source.finished());
  }
}

// The hook here is a plain function without captures, so its count lives outside the test and is
// reset where it matters.
int normalizeCalls = 0;
// Keypad 7 becomes the face's 7 key, whose digit is what the reader gets.
KeyWord normalizeKeypadSeven(void*, Shell& shell, KeyWord key) {
  ++normalizeCalls;
  if (key != 0x0037) return key;
  // The hook has two results. lastKey decides which box is highlighted, while the return value is
  // what the caller of nextKey receives.
  shell.keys.lastKey = 0x0837;
  return 0x0037;
}

TEST(NextKey, NormalisationRewritesTheKeyThatIsHighlighted) {
  ShellRig r;
  r.hooks.normalizeKey = normalizeKeypadSeven;
  ASSERT_TRUE(r.popUp());
  r.key(PcKey::kp7);
  EXPECT_EQ(nextKey(r.shell), 0x0037);
  EXPECT_EQ(r.shell.keys.lastKey, 0x0837);
  EXPECT_EQ(r.shell.face.currentKey, 0x0837);
  // 70h is the normal attribute 07h with its colours swapped.
  EXPECT_EQ(r.attrAt(9, 50), 0x70) << "the face's 7 box is highlighted";
}

// The a is typed first but returned last, because the queue is emptied before the keyboard is
// read. Queued words also skip the hook: 0037h comes out without a call.
TEST(NextKey, QueuedKeysComeFirstUnchanged) {
  ShellRig r;
  r.hooks.normalizeKey = normalizeKeypadSeven;
  ASSERT_TRUE(r.popUp());
  r.type("a");
  ASSERT_TRUE(queueKey(r.shell, 0x0037));
  ASSERT_TRUE(queueKey(r.shell, 0x1234));
  // Reset after the pop-up, so the count covers just the nextKey calls below.
  normalizeCalls = 0;
  EXPECT_EQ(nextKey(r.shell), 0x0037);
  EXPECT_EQ(nextKey(r.shell), 0x1234);
  EXPECT_EQ(normalizeCalls, 0);
  EXPECT_EQ(r.shell.face.currentKey, 0) << "queued keys are not highlighted";
  EXPECT_EQ(nextKey(r.shell), 0x1E61);
  EXPECT_EQ(normalizeCalls, 1);
}

int decimalsSet = -1;
// The financial calculator's way: f and a keypad digit set the display decimals.
bool takeDecimals(Shell&, KeyWord key) {
  // The range is the upper prefix plus a keypad digit: 4034h gives 4034h - 4030h = 4. The 4 of the
  // top row carries a scan code, falls outside the range and stays an ordinary key.
  if (key < 0x4030 || key > 0x4039) return false;
  decimalsSet = key - 0x4030;
  return true;
}

TEST(NextKey, AProfileCanTakeKeysItself) {
  constexpr Profile kWithDecimals = [] {
    Profile p = financialLike();
    p.consumeKey = takeDecimals;
    return p;
  }();
  ShellRig r(kWithDecimals);
  ASSERT_TRUE(r.popUp());
  decimalsSet = -1;
  r.type("x");
  r.key(PcKey::kp4);
  r.type("x7");
  // One call handles both sequences: the first is consumed inside nextKey, which goes on reading
  // until x and 7 give a key to return.
  EXPECT_EQ(nextKey(r.shell), 0x4837) << "f 4 from the keypad delivers no key";
  EXPECT_EQ(decimalsSet, 4);
}

// No pop-up is needed, since queued words are returned without touching the face.
TEST(KeyQueue, HoldsTenInOrderAndRefusesTheEleventh) {
  ShellRig r;
  for (KeyWord k = 1; k <= kKeyQueueSize; ++k) EXPECT_TRUE(queueKey(r.shell, k));
  EXPECT_FALSE(queueKey(r.shell, 11));
  EXPECT_EQ(queuedKeyCount(r.shell), kKeyQueueSize);
  for (KeyWord k = 1; k <= 3; ++k) EXPECT_EQ(nextKey(r.shell), k);
  // Three reads free three places, and 11 to 13 fill them again. This checks order and the full
  // limit when the oldest word is no longer the first one stored.
  for (KeyWord k = 11; k <= 13; ++k) EXPECT_TRUE(queueKey(r.shell, k));
  EXPECT_FALSE(queueKey(r.shell, 14));
  for (KeyWord k = 4; k <= 13; ++k) EXPECT_EQ(nextKey(r.shell), k);
  EXPECT_EQ(queuedKeyCount(r.shell), 0);
}

// F1 and Esc lie between q and w in the buffer, and the e arrives later, during a wait. Opening
// help must not flush the buffer, and the Esc that closes it must not come back as OFF.
TEST(NextKey, NothingTypedIsLostAcrossAWindowOpenedAndClosed) {
  ShellRig r;
  ASSERT_TRUE(r.popUp());
  ASSERT_TRUE(queueKey(r.shell, 0x0231));
  r.type("q");
  r.key(PcKey::f1);
  r.key(PcKey::esc);
  r.type("w");
  r.later(ch('e'));
  EXPECT_EQ(nextKey(r.shell), 0x0231);
  EXPECT_EQ(nextKey(r.shell), 0x1071);
  EXPECT_EQ(nextKey(r.shell), 0x1177);
  EXPECT_EQ(nextKey(r.shell), 0x1265);
  EXPECT_FALSE(r.shell.windows.helpShown);
}

struct NumLockCase {
  const char* id;
  uint8_t flagsBefore;
  uint8_t changedDuring;  // bits flipped while Num Lock was forced
  uint8_t flagsAfter;
};

// Just bit 20h, Num Lock, is put back from before; the other bits keep their current values. In
// nl-3, 40h is forced to 60h, flipping 50h makes it 30h, and restoring Num Lock to off leaves 10h.
// In nl-4 the bit was cleared meanwhile, so restoring must set it again.
const NumLockCase kNumLockCases[] = {
    {"nl-1 off stays off", 0x00, 0x00, 0x00},
    {"nl-2 on stays on", 0x20, 0x00, 0x20},
    {"nl-3 other bits as they are now", 0x40, 0x50, 0x10},
    {"nl-4 cleared during the pop-up comes back", 0x20, 0x20, 0x20},
};

TEST(NumLock, ForcedOnAndRestored) {
  for (const NumLockCase& c : kNumLockCases) {
    SCOPED_TRACE(c.id);
    ShellRig r;
    platform::Machine& m = r.pc.machine;
    m.write8(platform::bda::kSegment, platform::bda::kShiftFlags, c.flagsBefore);
    forceNumLock(r.shell);
    const uint8_t forced = m.read8(platform::bda::kSegment, platform::bda::kShiftFlags);
    EXPECT_EQ(forced, c.flagsBefore | 0x20);
    // Exclusive or flips the chosen bits, as key presses during the pop-up would do.
    m.write8(platform::bda::kSegment, platform::bda::kShiftFlags,
             static_cast<uint8_t>(forced ^ c.changedDuring));
    restoreNumLock(r.shell);
    EXPECT_EQ(m.read8(platform::bda::kSegment, platform::bda::kShiftFlags), c.flagsAfter);
  }
}

TEST(BiosKeyboard, CharacterShiftStateAndWaiting) {
  ShellRig r;
  r.type("a");
  r.key(PcKey::f1);
  EXPECT_TRUE(keyWaiting(r.shell));
  // The character is taken out of the buffer, so the next read gets F1.
  EXPECT_EQ(readBiosChar(r.shell), 'a');
  EXPECT_EQ(readBiosChar(r.shell), 0) << "F1 has no character";
  // The keys are pressed without a release, so their bits stay set in the BIOS flags.
  r.press({scan::kLeftShift, scan::kAlt});
  // Reading before writing keeps the held bits; 60h adds the two lock states, which shiftState has
  // to mask out. The 08h expected below is Alt.
  r.pc.machine.write8(platform::bda::kSegment, platform::bda::kShiftFlags,
                      r.pc.machine.read8(platform::bda::kSegment, platform::bda::kShiftFlags) |
                          0x60);  // Num Lock and Caps Lock on
  EXPECT_EQ(shiftState(r.shell), kLeftShiftHeld | 0x08) << "only the held-key bits";
}

TEST(Beep, TwelveTogglesOfTheSpeakerMakeOneBeep) {
  ShellRig r;
  // Taken as a baseline so that earlier speaker activity does not count.
  const int togglesBefore = r.pc.devices().speaker.toggles;
  beep(r.shell);
  EXPECT_EQ(r.beeps(), 1);
  // Each of the twelve cycles changes the speaker twice, 12 * 2 = 24, while beeps() counts the
  // whole burst as one.
  EXPECT_EQ(r.pc.devices().speaker.toggles - togglesBefore, 24);
  // The caller must get interrupts back enabled, or the timer and keyboard would stay stopped
  // after a beep.
  EXPECT_TRUE(r.pc.machine.interruptsEnabled());
  EXPECT_EQ(r.pc.machine.in(0x61) & 0x03, 0) << "speaker gate and data left off";
}

}  // namespace
}  // namespace shell
