// The kernel's interrupt handlers that watch for the hotkey and for a safe moment: keyboard
// (INT 09h), timer (INT 08h), DOS idle (INT 28h), DOS calls (INT 21h) and the disk BIOS
// (INT 13h), with the two safety tests.
#include "resident/kernel_internal.h"

namespace resident::kernel_detail {
namespace {

using platform::Machine;
using platform::Regs;

constexpr uint16_t kBiosDataSegment = 0x0040;
constexpr uint16_t kShiftFlags = 0x0017;
constexpr uint8_t kHeldShiftBits = 0x0F;  // Alt, Ctrl, Left Shift, Right Shift; not the locks
constexpr uint16_t kKeyboardDataPort = 0x60;
constexpr uint16_t kSystemControlPort = 0x61;
constexpr uint8_t kKeyboardAcknowledge = 0x80;
constexpr uint16_t kPicCommandPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kReadInServiceRegister = 0x0B;
constexpr platform::FarAddress kPrintScreenStatus = {0x0050, 0x0000};
constexpr uint8_t kPrintScreenRunning = 1;

bool isHotkey(Machine& m, const ResidentKernel& k) {
  const uint8_t held = m.read8(kBiosDataSegment, kShiftFlags) & kHeldShiftBits;
  if (held != (k.hotkeyMask & kHeldShiftBits)) return false;
  return m.in(kKeyboardDataPort) == k.hotkeyScan;
}

// The key is taken here: acknowledged to the keyboard and ended at the interrupt controller,
// so it never reaches the BIOS.
void takeHotkey(Machine& m, ResidentKernel& k) {
  const uint8_t control = m.in(kSystemControlPort);
  m.out(kSystemControlPort, static_cast<uint8_t>(control | kKeyboardAcknowledge));
  m.out(kSystemControlPort, control);
  m.out(kPicCommandPort, kEndOfInterrupt);
  setStatus(k, kStatusPending);
}

// What both safety tests require: no keyboard handler, disk call or marked DOS call under
// way, no interrupt in service and no print screen running.
bool nothingUnderWay(Machine& m, const ResidentKernel& k) {
  if (hasStatus(k, kStatusInKeyboard | kStatusInDisk | kStatusInDosCall)) return false;
  m.out(kPicCommandPort, kReadInServiceRegister);
  if (m.in(kPicCommandPort) != 0) return false;
  return m.read8(kPrintScreenStatus.segment, kPrintScreenStatus.offset) != kPrintScreenRunning;
}

bool timerSafe(Machine& m, const ResidentKernel& k) {
  return nothingUnderWay(m, k) && inDosByte(m, k) == 0 && critErrByte(m, k) == 0;
}

// DOS waiting for a key in its own console read has InDOS 1 and may be interrupted.
bool idleSafe(Machine& m, const ResidentKernel& k) {
  return nothingUnderWay(m, k) && inDosByte(m, k) <= 1 && critErrByte(m, k) == 0;
}

void tryPopupFromTimer(Machine& m, ResidentKernel& k, Regs& r) {
  if (!hasStatus(k, kStatusPending) || hasStatus(k, kStatusPopupActive | kStatusInIdle)) return;
  if (k.retryCount == 0) k.retryCount = kHotkeyRetryTicks;
  if (timerSafe(m, k)) {
    k.retryCount = 0;
    setStatus(k, kStatusPopupActive);
    runPopup(m, k, r);
    clearStatus(k, kStatusPending | kStatusPopupActive);
    return;
  }
  if (--k.retryCount == 0) clearStatus(k, kStatusPending);
}

void tryPopupFromIdle(Machine& m, ResidentKernel& k, Regs& r) {
  if (!hasStatus(k, kStatusPending) || !idleSafe(m, k)) return;
  clearStatus(k, kStatusPending);
  // The ticks a failed timer attempt left over would shorten the next hotkey's chance.
  k.retryCount = 0;
  setStatus(k, kStatusPopupActive);
  runPopup(m, k, r);
  clearStatus(k, kStatusPopupActive);
}

}  // namespace

void keyboardInterrupt(Machine& m, ResidentKernel& k, Regs& r) {
  m.sti();
  setStatus(k, kStatusInKeyboard);
  if (!hasStatus(k, kStatusPending | kStatusPopupActive) && isHotkey(m, k)) {
    takeHotkey(m, k);
    clearStatus(k, kStatusInKeyboard);
    return;
  }
  clearStatus(k, kStatusInKeyboard);
  m.callFar(k.oldKeyboard, r);
}

void timerInterrupt(Machine& m, ResidentKernel& k, Regs& r) {
  m.callFar(k.oldTimer, r);
  if (hasStatus(k, kStatusInTimer)) return;
  setStatus(k, kStatusInTimer);
  tryPopupFromTimer(m, k, r);
  clearStatus(k, kStatusInTimer);
}

void dosIdle(Machine& m, ResidentKernel& k, Regs& r) {
  m.callFar(k.oldDosIdle, r);
  if (hasStatus(k, kStatusPopupActive | kStatusInIdle | kStatusInKeyboard | kStatusInTimer)) return;
  const bool interruptsWereEnabled = m.interruptsEnabled();
  m.sti();
  setStatus(k, kStatusInIdle);
  tryPopupFromIdle(m, k, r);
  clearStatus(k, kStatusInIdle);
  m.restoreInterruptFlag(interruptsWereEnabled);
}

void dosCall(Machine& m, ResidentKernel& k, Regs& r) {
  if (!isMarkedDosFunction(r.ah())) return m.callFar(k.oldDos, r);
  setStatus(k, kStatusInDosCall);
  m.callFar(k.oldDos, r);
  clearStatus(k, kStatusInDosCall);
}

void diskBios(Machine& m, ResidentKernel& k, Regs& r) {
  setStatus(k, kStatusInDisk);
  m.callFar(k.oldDisk, r);
  clearStatus(k, kStatusInDisk);
}

}  // namespace resident::kernel_detail
