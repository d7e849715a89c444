#pragma once
// Key input: nextKey turns BIOS keystrokes into KeyWords with the prefix coding, serves the
// key queue first, handles F1, Esc and the shell's function keys, and hands every key read
// from the keyboard to the calculator's normalisation before highlighting it on the Face.
// Also the BIOS keyboard routines (all through INT 16h), Num Lock forcing and the mouse state.
//
// Invariants:
// - The key queue holds at most kKeyQueueSize KeyWords, first in first out; a key offered to
//   a full queue is refused, never overwrites one.
// - Queued keys come back from nextKey unchanged: no normalisation, no highlight.
// - While the help or tape window is shown no key reaches the calculator: only F1, Esc and the
//   function keys bound to work over windows act; every other key is dropped.
// - A function key is bound by its number (F1..F10); F1 is always the help window and F10
//   always the export request 5678h.
#include <cstdint>

#include "shell/key_word.h"

namespace shell {

struct Shell;

inline constexpr int kKeyQueueSize = 10;
inline constexpr int kFunctionKeyCount = 10;

// KeyWords as the keyboard service reports them and as nextKey delivers them.
inline constexpr KeyWord kEscKey = 0x011B;
inline constexpr KeyWord kHelpKey = 0x803B;  // F1 as nextKey codes it

// The BIOS shift-flag bits shiftState reports.
inline constexpr uint8_t kRightShiftHeld = 0x01;
inline constexpr uint8_t kLeftShiftHeld = 0x02;

// What a function key does inside nextKey.
struct FunctionKeyBinding {
  void (*action)(Shell& shell) = nullptr;  // nullptr: the key goes to the calculator
  bool overWindows = false;                // also acts while the help or tape window is shown
};

struct KeyInputState {
  KeyWord queue[kKeyQueueSize] = {};
  int queueHead = 0;
  int queueCount = 0;
  KeyWord lastKey = 0;
  uint8_t savedShiftFlags = 0;  // the BIOS shift flags as forceNumLock found them
  int importRow = 0;
  int importCol = 0;
  bool mouseEnabled = false;       // the /MOUSE option, when a mouse driver answers
  bool mousePointerShown = false;  // the pointer is up during this pop-up
  FunctionKeyBinding functionKeys[kFunctionKeyCount] = {};  // F1..F10
};

// Reads the next key: a queued one, else one from the keyboard or the mouse; blocks.
KeyWord nextKey(Shell& shell);

// Appends key to the key queue; false (nothing queued) when kKeyQueueSize keys are waiting.
bool queueKey(Shell& shell, KeyWord key);
int queuedKeyCount(const Shell& shell);

// Makes function key n (1..10) act inside nextKey. F1 and F10 keep their fixed meaning.
void bindFunctionKey(Shell& shell, int n, FunctionKeyBinding binding);

void forceNumLock(Shell& shell);
void restoreNumLock(Shell& shell);

// The keyboard service (INT 16h).
KeyWord readBiosKey(Shell& shell);   // waits; the full KeyWord of the keystroke
uint8_t readBiosChar(Shell& shell);  // waits; the character only, 0 for keys without one
bool keyWaiting(Shell& shell);
uint8_t shiftState(Shell& shell);  // 1 Right Shift, 2 Left Shift, 4 Ctrl, 8 Alt

}  // namespace shell
