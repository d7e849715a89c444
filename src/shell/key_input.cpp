#include "shell/key_input.h"

#include <cassert>

#include "shell/beep.h"
#include "shell/face.h"
#include "shell/mouse.h"
#include "shell/screen_import.h"
#include "shell/shell.h"
#include "shell/windows.h"

namespace shell {
namespace {

constexpr uint8_t kKeyboardService = 0x16;
constexpr uint16_t kShiftFlagsOffset = 0x17;
constexpr uint8_t kNumLockBit = 0x20;
constexpr uint8_t kShiftMask = 0x0F;

constexpr uint8_t kFirstFunctionScan = 0x3B;  // F1
constexpr int kImportKeyNumber = 9;
constexpr int kExportKeyNumber = 10;
constexpr uint8_t kKeypadScanBit = 0x40;
constexpr KeyWord kNoCharacterBit = 0x8000;

// What one pass over the keyboard and the mouse came to.
struct Reading {
  bool deliver;  // false: start again with the queue
  KeyWord key;
};

constexpr Reading kStartAgain{false, 0};

KeyWord dequeue(KeyInputState& keys) {
  const KeyWord key = keys.queue[keys.queueHead];
  keys.queueHead = (keys.queueHead + 1) % kKeyQueueSize;
  --keys.queueCount;
  return key;
}

// The flags change only when keys arrive, so the wait lets the machine take input in between;
// it gives up when nothing will ever arrive.
void waitUntilNoShift(Shell& shell) {
  while (shiftState(shell) != 0)
    if (!shell.machine.waitForEvent(platform::WaitFor::input)) return;
}

bool windowShown(const Shell& shell) {
  return shell.windows.helpShown || shell.windows.tapeShown;
}

bool needsShift(const Profile& profile, KeyWord key) {
  for (uint16_t shifted : profile.shiftedKeys)
    if (shifted != 0 && shifted == key) return true;
  return false;
}

KeyWord withPrefix(KeyWord key, PrefixState prefix) {
  switch (prefix) {
    case PrefixState::none:
      return key;
    case PrefixState::lower:
      return static_cast<KeyWord>(key | kLowerPrefixBit);
    case PrefixState::upper:
      return static_cast<KeyWord>(key | kUpperPrefixBit);
  }
  return key;
}

void showHeldPrefix(Shell& shell, uint8_t held) {
  if (held == kRightShiftHeld) showLowerPrefix(shell);
  if (held == kLeftShiftHeld) showUpperPrefix(shell);
}

uint8_t lowerCase(uint8_t ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<uint8_t>(ch - 'A' + 'a') : ch;
}

// A key with a character: scan code and character, or the character alone for the keypad
// keys and the others whose scan code has bit 6 set.
KeyWord characterKey(uint8_t scan, uint8_t ch, PrefixState prefix) {
  const KeyWord key = (scan & kKeypadScanBit) ? ch : static_cast<KeyWord>(scan << 8 | ch);
  return withPrefix(key, prefix);
}

// Function key number 1..10 of a key without a character, 0 for other keys.
int functionKeyNumber(uint8_t scan) {
  const int n = scan - kFirstFunctionScan + 1;
  return n >= 1 && n <= kFunctionKeyCount ? n : 0;
}

// Steps for a key without a character: the fixed and bound function keys act here. Returns
// true when the key was used up (nextKey starts again), else sets key to its KeyWord.
bool takeFunctionKey(Shell& shell, uint8_t scan, PrefixState prefix, KeyWord& key) {
  const int n = functionKeyNumber(scan);
  if (n == 1) {
    toggleHelp(shell);
    return true;
  }
  if (n == kExportKeyNumber) {
    key = kExportRequest;
    return false;
  }
  if (n == kImportKeyNumber) {
    if (!windowShown(shell)) importScreenNumber(shell);
    return true;
  }
  const FunctionKeyBinding binding = n ? shell.keys.functionKeys[n - 1] : FunctionKeyBinding{};
  if (binding.action) {
    if (binding.overWindows || !windowShown(shell)) binding.action(shell);
    return true;
  }
  key = withPrefix(static_cast<KeyWord>(kNoCharacterBit | scan), prefix);
  return false;
}

// The common end of a keyboard or mouse key: Esc and the windows, then the calculator's
// normalisation and the highlight.
Reading finishKey(Shell& shell, KeyWord key) {
  // Esc closes the window on top in every mode (the windows say so); without one it is OFF,
  // or in program-entry mode a program step.
  if (key == kEscKey) {
    if (closeTopWindow(shell)) return kStartAgain;
    if (!shell.programEntry) return {true, kOffKey};
  }
  KeyInputState& keys = shell.keys;
  keys.lastKey = key;
  if (windowShown(shell)) return kStartAgain;
  const CalculatorHooks& calculator = shell.calculator;
  const KeyWord result =
      calculator.normalizeKey ? calculator.normalizeKey(calculator.context, shell, key) : key;
  highlightKey(shell, shell.face.currentKey, keys.lastKey);
  return {true, result};
}

// The prefix rule for a key read with `held` the Shift state. In the programmer's and the
// financial calculator a key that needs Shift on the PC keyboard ("+", "%", "*") is taken with
// the prefix of the Shift key that typed it, which the Face showed while that Shift key was
// down before the key; the terminal delivers a whole keystroke at once, so that Shift key (Left
// Shift, as characters are typed) may already be up again. Another key with one Shift key held
// is refused with a beep. The scientific calculator gives any other key the held Shift's
// prefix. False when the key is refused.
bool applyShiftRule(Shell& shell, uint8_t held, bool shifted) {
  const bool oneShiftHeld = held == kRightShiftHeld || held == kLeftShiftHeld;
  switch (shell.profile.heldShiftRule) {
    case HeldShiftRule::refuseWithBeep:
      if (shifted) {
        if (oneShiftHeld || shell.face.prefix == PrefixState::none)
          showHeldPrefix(shell, oneShiftHeld ? held : kLeftShiftHeld);
        return true;
      }
      if (!oneShiftHeld) return true;
      beep(shell);
      return false;
    case HeldShiftRule::takePrefix:
      if (oneShiftHeld && !shifted) showHeldPrefix(shell, held);
      return true;
  }
  return true;
}

// One keystroke read while held Shift keys are followed on the Face; the X and C keys and
// the mouse's prefix requests only set the prefix and the reading goes on.
Reading readKeystroke(Shell& shell) {
  const Profile& profile = shell.profile;
  for (;;) {
    const MouseReport mouse = pollMouse(shell);
    if (mouse.kind == MouseReport::Kind::key) return {true, mouse.key};
    if (mouse.kind == MouseReport::Kind::upperPrefix) showUpperPrefix(shell);
    if (mouse.kind == MouseReport::Kind::lowerPrefix) showLowerPrefix(shell);
    // The flags are read after the poll, which may have let keys in: they are the Shift
    // state that came with the key.
    const bool waiting = keyWaiting(shell);
    const uint8_t held = shiftState(shell);
    if (!waiting) {
      showHeldPrefix(shell, held);
      // The poll above does not wait: the machine waits here until a key, a Shift key or
      // the mouse changes something. When nothing ever will, the BIOS read below gives Esc.
      if (shell.machine.waitForEvent(platform::WaitFor::input)) continue;
    }
    const KeyWord bios = readBiosKey(shell);
    if (!applyShiftRule(shell, held, needsShift(profile, bios))) return kStartAgain;
    const PrefixState prefix = shell.face.prefix;
    const auto scan = static_cast<uint8_t>(bios >> 8);
    const uint8_t ch = lowerCase(static_cast<uint8_t>(bios));
    if (ch == 'x') {
      showUpperPrefix(shell);
      continue;
    }
    if (ch == 'c') {
      showLowerPrefix(shell);
      continue;
    }
    KeyWord key = 0;
    if (ch != 0)
      key = characterKey(scan, ch, prefix);
    else if (takeFunctionKey(shell, scan, prefix, key))
      return kStartAgain;
    if (profile.consumeKey && profile.consumeKey(shell, key)) return kStartAgain;
    return finishKey(shell, key);
  }
}

}  // namespace

KeyWord nextKey(Shell& shell) {
  const bool waitAfterClear = shell.profile.heldShiftRule == HeldShiftRule::takePrefix;
  if (!waitAfterClear) waitUntilNoShift(shell);
  for (;;) {
    KeyInputState& keys = shell.keys;
    if (keys.queueCount > 0) return dequeue(keys);
    clearPrefix(shell);
    if (waitAfterClear) waitUntilNoShift(shell);
    const Reading reading = readKeystroke(shell);
    if (reading.deliver) return reading.key;
  }
}

bool queueKey(Shell& shell, KeyWord key) {
  KeyInputState& keys = shell.keys;
  if (keys.queueCount == kKeyQueueSize) return false;
  keys.queue[(keys.queueHead + keys.queueCount) % kKeyQueueSize] = key;
  ++keys.queueCount;
  return true;
}

int queuedKeyCount(const Shell& shell) {
  return shell.keys.queueCount;
}

void bindFunctionKey(Shell& shell, int n, FunctionKeyBinding binding) {
  assert(n >= 2 && n <= 8 && "F1, F9 and F10 have fixed meanings");
  shell.keys.functionKeys[n - 1] = binding;
}

void forceNumLock(Shell& shell) {
  platform::Machine& m = shell.machine;
  const uint8_t flags = m.read8(kBiosDataSegment, kShiftFlagsOffset);
  shell.keys.savedShiftFlags = flags;
  m.write8(kBiosDataSegment, kShiftFlagsOffset, static_cast<uint8_t>(flags | kNumLockBit));
}

void restoreNumLock(Shell& shell) {
  platform::Machine& m = shell.machine;
  const uint8_t now = m.read8(kBiosDataSegment, kShiftFlagsOffset);
  const uint8_t numLock = shell.keys.savedShiftFlags & kNumLockBit;
  m.write8(kBiosDataSegment, kShiftFlagsOffset,
           static_cast<uint8_t>((now & ~kNumLockBit) | numLock));
}

KeyWord readBiosKey(Shell& shell) {
  platform::Regs regs;
  regs.setAh(0x00);
  shell.machine.intr(kKeyboardService, regs);
  return regs.ax;
}

uint8_t readBiosChar(Shell& shell) {
  return static_cast<uint8_t>(readBiosKey(shell));
}

bool keyWaiting(Shell& shell) {
  platform::Regs regs;
  regs.setAh(0x01);
  shell.machine.intr(kKeyboardService, regs);
  return !regs.zero;
}

uint8_t shiftState(Shell& shell) {
  platform::Regs regs;
  regs.setAh(0x02);
  shell.machine.intr(kKeyboardService, regs);
  return regs.al() & kShiftMask;
}

}  // namespace shell
