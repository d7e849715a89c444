// The pop-up context switch: the session runs on the program's own stack with its own PSP,
// DTA, Ctrl-Break state and Ctrl-C, Ctrl-Break, user tick and critical-error handlers, and
// the interrupted program gets its DOS context back afterwards, DOS's own stack area and
// extended error included, so a DOS call it was making survives the session's DOS calls.
#include "resident/kernel_internal.h"

namespace resident::kernel_detail {
namespace {

using platform::FarAddress;
using platform::Machine;
using platform::Regs;

constexpr uint16_t kDosStackBytes = 2 * kDosStackWords;
// Function 5D0Ah reads eleven words: the eight of function 59h, then reserved, computer ID
// and program ID, which stay 0.
constexpr int kErrorBlockWords = 11;
constexpr uint16_t kErrorBlockBytes = 2 * kErrorBlockWords;
constexpr uint8_t kCritErrWhilePspCall = 0xFF;

// Where the 64 DOS stack words lie on the own stack: just below its top, as pushed first.
uint16_t dosStackCopy(const ResidentKernel& k) {
  return static_cast<uint16_t>(k.ownStack.offset - kDosStackBytes);
}

void copyWords(Machine& m, FarAddress from, FarAddress to, int words) {
  for (int i = 0; i < words; ++i) {
    const auto at = static_cast<uint16_t>(2 * i);
    m.write16(to.segment, static_cast<uint16_t>(to.offset + at),
              m.read16(from.segment, static_cast<uint16_t>(from.offset + at)));
  }
}

FarAddress dosStackArea(const ResidentKernel& k) {
  return {k.dosSeg, static_cast<uint16_t>(k.dosStackTop - kDosStackBytes)};
}

void saveDosStack(Machine& m, const ResidentKernel& k) {
  copyWords(m, dosStackArea(k), {k.ownStack.segment, dosStackCopy(k)}, kDosStackWords);
}

void restoreDosStack(Machine& m, const ResidentKernel& k) {
  copyWords(m, {k.ownStack.segment, dosStackCopy(k)}, dosStackArea(k), kDosStackWords);
}

void saveExtendedError(Machine& m, ResidentKernel& k) {
  Regs r;
  r.bx = 0;
  const Regs e = dos(m, 0x5900, r);
  k.savedExtError = {e.ax, e.bx, e.cx, e.dx, e.si, e.di, e.ds, e.es};
}

// The block for function 5D0Ah goes on the own stack below the DOS stack words.
void restoreExtendedError(Machine& m, const ResidentKernel& k) {
  const FarAddress block = {k.ownStack.segment,
                            static_cast<uint16_t>(dosStackCopy(k) - kErrorBlockBytes)};
  for (int i = 0; i < kErrorBlockWords; ++i) {
    const uint16_t word = i < static_cast<int>(k.savedExtError.size()) ? k.savedExtError[i] : 0;
    m.write16(block.segment, static_cast<uint16_t>(block.offset + 2 * i), word);
  }
  Regs r;
  r.ds = block.segment;
  r.dx = block.offset;
  dos(m, 0x5D0A, r);
}

void saveBreakState(Machine& m, ResidentKernel& k) {
  k.savedBreakState = dos(m, 0x3300).dl();
  Regs off;
  off.setDl(0);
  dos(m, 0x3301, off);
}

void restoreBreakState(Machine& m, const ResidentKernel& k) {
  Regs r;
  r.setDl(k.savedBreakState);
  dos(m, 0x3301, r);
}

struct PopupVector {
  uint8_t number;
  FarAddress ResidentKernel::*saved;
  FarAddress ResidentKernel::*during;
};

// Ctrl-Break, the user tick and Ctrl-C are silenced; critical errors the shell does not catch
// itself are answered fail (DOS 3 and later) or ignore, never abort.
constexpr PopupVector kPopupVectors[] = {
    {0x1B, &ResidentKernel::oldCtrlBreak, &ResidentKernel::quietHandler},
    {0x1C, &ResidentKernel::oldUserTick, &ResidentKernel::quietHandler},
    {0x23, &ResidentKernel::oldCtrlC, &ResidentKernel::quietHandler},
    {0x24, &ResidentKernel::oldCriticalError, &ResidentKernel::failingCriticalError},
};

void hookPopupVectors(Machine& m, ResidentKernel& k) {
  for (const PopupVector& v : kPopupVectors) {
    k.*v.saved = getVector(m, v.number);
    setVector(m, v.number, k.*v.during);
  }
}

void restorePopupVectors(Machine& m, const ResidentKernel& k) {
  for (const PopupVector& v : kPopupVectors) setVector(m, v.number, k.*v.saved);
}

void switchDta(Machine& m, ResidentKernel& k) {
  const Regs dta = dos(m, 0x2F00);
  k.savedDta = {dta.es, dta.bx};
  Regs r;
  r.ds = k.ownDta.segment;
  r.dx = k.ownDta.offset;
  dos(m, 0x1A00, r);
}

void restoreDta(Machine& m, const ResidentKernel& k) {
  Regs r;
  r.ds = k.savedDta.segment;
  r.dx = k.savedDta.offset;
  dos(m, 0x1A00, r);
}

// DOS 2 inside a DOS call: with the critical-error byte set DOS serves the PSP call on its
// error stack and leaves the stack of the interrupted call alone.
Regs pspCall(Machine& m, const ResidentKernel& k, uint16_t ax, uint16_t bx) {
  const bool guard = !isDos3(k) && inDosByte(m, k) != 0;
  if (guard) m.write8(k.critErrPtr.segment, k.critErrPtr.offset, kCritErrWhilePspCall);
  Regs r;
  r.bx = bx;
  const Regs answer = dos(m, ax, r);
  if (guard) m.write8(k.critErrPtr.segment, k.critErrPtr.offset, 0);
  return answer;
}

void switchPsp(Machine& m, ResidentKernel& k) {
  k.savedPsp = pspCall(m, k, 0x5100, 0).bx;
  pspCall(m, k, 0x5000, k.ownPsp);
}

void restorePsp(Machine& m, const ResidentKernel& k) {
  pspCall(m, k, 0x5000, k.savedPsp);
}

}  // namespace

void runPopup(Machine& m, ResidentKernel& k, Regs& interrupted) {
  k.savedRegs = interrupted;
  const bool interruptsWereEnabled = m.interruptsEnabled();
  m.sti();
  saveDosStack(m, k);
  if (isDos3(k)) saveExtendedError(m, k);
  saveBreakState(m, k);
  hookPopupVectors(m, k);
  switchDta(m, k);
  switchPsp(m, k);

  if (k.popupEntry) k.popupEntry(m);

  restorePsp(m, k);
  restoreDta(m, k);
  restorePopupVectors(m, k);
  restoreBreakState(m, k);
  if (isDos3(k)) restoreExtendedError(m, k);
  restoreDosStack(m, k);
  interrupted = k.savedRegs;
  m.restoreInterruptFlag(interruptsWereEnabled);
}

}  // namespace resident::kernel_detail
