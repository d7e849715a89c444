// The kernel's keyboard service (INT 16h): the installation check, the graphics cooperation
// calls, the export feeder, and the pop-up's key waits, which keep DOS background work going
// and keep Ctrl-C away from DOS.
#include "resident/kernel_internal.h"

namespace resident::kernel_detail {
namespace {

using platform::Machine;
using platform::Regs;

constexpr uint16_t kCooperate = 0x55FF;
constexpr uint16_t kCooperationReply = 0x4D53;
constexpr uint16_t kGraphicsPoll = 0x5500;
constexpr uint16_t kRedrawAnswer = 0x2B1C;
constexpr uint8_t kReadKey = 0x00;
constexpr uint8_t kPeekKey = 0x01;
constexpr uint8_t kCtrlC = 0x03;

// Through the handler installed before the kernel (the BIOS).
Regs previous(Machine& m, const ResidentKernel& k, uint16_t ax) {
  Regs r;
  r.ax = ax;
  m.callFar(k.oldKeyboardService, r);
  return r;
}

void cooperate(ResidentKernel& k, Regs& r) {
  if (r.cx == 1) {
    k.video->graphicsCooperation = false;
    return;
  }
  k.video->graphicsCooperation = true;
  r.ax = kCooperationReply;
}

uint8_t nextFeedCharacter(const ResidentKernel& k) {
  return static_cast<uint8_t>(*k.feedPointer);
}

void answer(Regs& r, uint16_t ax, bool zero) {
  r.ax = ax;
  r.zero = zero;
}

// 5500h: the cooperating graphics application asks whether to redraw, or for a key.
void pollForGraphicsApplication(Machine& m, ResidentKernel& k, Regs& r) {
  if (k.video->redrawPending) {
    k.video->redrawPending = false;
    return answer(r, kRedrawAnswer, false);
  }
  if (k.feeding) {
    const uint8_t character = nextFeedCharacter(k);
    if (character == 0) {
      k.feeding = false;
      return answer(r, 0, true);
    }
    ++k.feedPointer;
    return answer(r, character, false);
  }
  if (previous(m, k, 0x0100).zero) {
    r.setAl(0);
    r.zero = true;
    return;
  }
  answer(r, previous(m, k, 0x0000).ax, false);
}

// AH = 00h while feeding: true when a character was delivered; at the end of the text
// feeding stops and the read goes on as any other.
bool feedRead(ResidentKernel& k, Regs& r) {
  const uint8_t character = nextFeedCharacter(k);
  if (character == 0) {
    k.feeding = false;
    return false;
  }
  ++k.feedPointer;
  r.ax = character;
  return true;
}

// AH = 01h while feeding: the next character, left to be read.
void feedPeek(ResidentKernel& k, Regs& r) {
  const uint8_t character = nextFeedCharacter(k);
  if (character == 0) k.feeding = false;
  answer(r, character, character == 0);
}

void idleIfDosAllows(Machine& m, const ResidentKernel& k) {
  if (inDosByte(m, k) > 1) return;
  Regs idle;
  m.intr(0x28, idle);
}

// True when a Ctrl-C was waiting and has been read away.
bool discardCtrlC(Machine& m, const ResidentKernel& k, const Regs& peeked) {
  if (peeked.al() != kCtrlC) return false;
  previous(m, k, 0x0000);
  return true;
}

// AH = 00h during the pop-up: waits by peeking, with DOS idle calls in between, and leaves
// the key to the BIOS to read. When the machine reports that nothing will ever arrive, the
// BIOS's own wait gives its answer.
void popupRead(Machine& m, const ResidentKernel& k, Regs& r) {
  for (;;) {
    const Regs peeked = previous(m, k, 0x0100);
    if (!peeked.zero) {
      if (discardCtrlC(m, k, peeked)) continue;
      break;
    }
    idleIfDosAllows(m, k);
    if (!m.waitForEvent(platform::WaitFor::input)) break;
  }
  m.callFar(k.oldKeyboardService, r);
}

// AH = 01h during the pop-up.
void popupPeek(Machine& m, const ResidentKernel& k, Regs& r) {
  const Regs peeked = previous(m, k, 0x0100);
  if (peeked.zero) {
    idleIfDosAllows(m, k);
    r.zero = true;
    return;
  }
  if (discardCtrlC(m, k, peeked)) {
    r.zero = true;
    return;
  }
  answer(r, peeked.ax, false);
}

void serveKeyboard(Machine& m, ResidentKernel& k, Regs& r) {
  if (r.ax == k.checkWord) {
    r.ax = k.replyWord;
    return;
  }
  if (r.ax == kCooperate) return cooperate(k, r);
  if (r.ax == kGraphicsPoll) return pollForGraphicsApplication(m, k, r);
  const uint8_t function = r.ah();
  if (function == kReadKey && k.feeding && feedRead(k, r)) return;
  if (function == kPeekKey && k.feeding) return feedPeek(k, r);
  if (hasStatus(k, kStatusPopupActive)) {
    if (function == kReadKey) return popupRead(m, k, r);
    if (function == kPeekKey) return popupPeek(m, k, r);
  }
  m.callFar(k.oldKeyboardService, r);
}

}  // namespace

void keyboardService(Machine& m, ResidentKernel& k, Regs& r) {
  const bool interruptsWereEnabled = m.interruptsEnabled();
  m.sti();
  serveKeyboard(m, k, r);
  m.restoreInterruptFlag(interruptsWereEnabled);
}

}  // namespace resident::kernel_detail
