#pragma once
// The resident kernel: keeps a calculator in memory after its program has gone resident,
// watches the keyboard for the hotkey and starts a pop-up session only at a moment when the
// interrupted program, DOS and the BIOS can safely be interrupted. It also answers the
// installation check, types an exported number into the application's keyboard reads and
// cooperates with a graphics application that announces itself.
//
// Invariants:
// - One ResidentKernel per resident program, as long-lived as the machine: the handlers
//   installed in the machine's vector table capture a reference to it and reach all their
//   state through it, never through the interrupted program's registers.
// - status holds the bits below. A handler's "inside" bit is set while that handler runs;
//   pending is set from the hotkey until a pop-up starts or the hotkey is given up; popup
//   is set exactly while the pop-up session runs. There is never more than one pop-up.
// - A pop-up starts only from the timer or the DOS idle handler, after the safety test, and
//   leaves DOS as it found it: the 64 words below DOS's stack top, the extended error (DOS 3
//   and later), the Ctrl-Break check, the vectors 1Bh, 1Ch, 23h and 24h, the DTA and the
//   current PSP, and the interrupted registers (SS:SP among them).
// - Every interrupt call the kernel does not answer itself goes on to the handler that was
//   installed before it, with the registers it came with.
// - feedPointer points into NUL-terminated text whenever feeding is set.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/machine.h"
#include "platform/regs.h"
#include "shell/screen.h"

namespace shell {
struct Shell;
}

namespace resident {

// Bits of ResidentKernel::status.
inline constexpr uint16_t kStatusDos3 = 0x0001;         // DOS 3 or later
inline constexpr uint16_t kStatusPending = 0x0002;      // hotkey pressed, pop-up not yet started
inline constexpr uint16_t kStatusInTimer = 0x0004;      // inside the timer handler
inline constexpr uint16_t kStatusInKeyboard = 0x0008;   // inside the keyboard handler
inline constexpr uint16_t kStatusInDisk = 0x0010;       // inside a disk BIOS call
inline constexpr uint16_t kStatusInDosCall = 0x0040;    // inside a marked DOS call
inline constexpr uint16_t kStatusInIdle = 0x0080;       // inside the DOS idle handler
inline constexpr uint16_t kStatusPopupActive = 0x0100;  // the pop-up session runs

// A pending hotkey is given up after this many timer ticks without a safe moment.
inline constexpr int kHotkeyRetryTicks = 8;
// Words of DOS's own stack area saved around a pop-up.
inline constexpr int kDosStackWords = 64;
// The answer of installResident when DOS's keep-process returned (see installResident).
inline constexpr int kResident = 0;
inline constexpr int kReservationFailed = 1;
inline constexpr int kDosFlagsNotFound = 2;

// The stand-in program's stack pointer at start: its code, data and stack take the first
// 800h paragraphs of its memory block, the heap the rest.
inline constexpr platform::FarAddress kProgramStartStack = {0x0F00, 0x1000};

// The pop-up session: the frame around the calculator's key loop. It runs with interrupts
// enabled, on the program's own stack, PSP and DTA, inside the timer or DOS idle interrupt.
using PopupEntry = std::function<void(platform::Machine&)>;

struct ResidentParams {
  uint8_t hotkeyMask = 0;  // BIOS shift-flag bits: 1 Right Shift, 2 Left Shift, 4 Ctrl, 8 Alt
  uint8_t hotkeyScan = 0;  // make code of the hotkey letter
  PopupEntry popupEntry;
  uint16_t paragraphs = 0;  // heap to reserve before going resident; 0: none
  uint16_t checkWord = 0;   // installation check word asked through INT 16h
  uint16_t replyWord = 0;   // what the resident copy answers to it
  platform::FarAddress ownStack = kProgramStartStack;  // the stack pointer the program started with
  // Where the graphics-cooperation flags live (the shell's video state reads them).
  shell::VideoState* video = nullptr;
};

struct ResidentKernel {
  // Previous handlers, chained to.
  platform::FarAddress oldTimer, oldKeyboard, oldDisk, oldKeyboardService, oldDos, oldDosIdle;
  // The interrupted program's 1Bh, 1Ch, 23h and 24h, during a pop-up.
  platform::FarAddress oldCtrlBreak, oldUserTick, oldCtrlC, oldCriticalError;

  platform::FarAddress inDosPtr;    // DOS's InDOS byte (function 34h)
  platform::FarAddress critErrPtr;  // DOS's critical-error byte (found by the scan)
  uint16_t dosStackTop = 0;         // DOS's own stack pointer (found by the same scan)
  uint16_t dosSeg = 0;

  PopupEntry popupEntry;
  platform::FarAddress ownStack;
  uint16_t ownPsp = 0;
  platform::FarAddress ownDta;

  // The interrupted program's context during a pop-up.
  platform::Regs savedRegs;  // all registers, SS:SP among them
  uint16_t savedPsp = 0;
  platform::FarAddress savedDta;
  std::array<uint16_t, 8> savedExtError{};  // AX, BX, CX, DX, SI, DI, DS, ES of function 59h
  uint8_t savedBreakState = 0;

  uint8_t hotkeyMask = 0;
  uint8_t hotkeyScan = 0;
  uint16_t residentParagraphs = 0;
  uint16_t checkWord = 0;
  uint16_t replyWord = 0;
  int retryCount = 0;  // ticks left for a pending hotkey

  bool feeding = false;
  const char* feedPointer = nullptr;

  // graphicsCooperation and redrawPending, kept in the shell's video state.
  shell::VideoState* video = nullptr;

  uint16_t status = 0;

  // The kernel's own small handlers: one that only returns, and the critical-error handler
  // of the pop-up that answers fail (DOS 3 and later) or ignore.
  platform::FarAddress quietHandler;
  platform::FarAddress failingCriticalError;
};

// Installs the kernel and makes the program resident: reserves the heap when asked, finds
// DOS's InDOS and critical-error bytes and its stack top, hooks INT 08h, 09h, 13h, 16h, 21h
// and 28h, points INT 23h at a handler that only returns, and calls DOS's keep-process
// (function 3100h) with the program's memory block.
//
// On the real machine keep-process does not return. The stand-in's does unless the host set
// Dos::keepResident to a function that never returns; installResident then answers kResident
// and the caller must carry on serving the machine (run the event pump for the application
// that now owns the PC) and never run its own exit path. kReservationFailed (1) and
// kDosFlagsNotFound (2) mean nothing was hooked and the program is not resident.
//
// kernel must outlive every later call into the machine.
int installResident(platform::Machine& machine, ResidentKernel& kernel,
                    const ResidentParams& params);

// The export: the application's next keyboard-service reads receive the characters of text,
// which must stay unchanged until they are all read.
void startExport(ResidentKernel& kernel, const char* text);

// Lets the shell's export exit reach the kernel (the pop-up frame's feedKeys hook).
void connectExport(shell::Shell& shell, ResidentKernel& kernel);

// Whether the kernel waits on time: a pending hotkey needs timer ticks to become a pop-up.
// An event source delivers ticks only while this (or another time wait) asks for them.
inline bool wantsTicks(const ResidentKernel& kernel) {
  return (kernel.status & kStatusPending) != 0;
}

// DOS functions (AH) during which a pop-up is unsafe.
bool isMarkedDosFunction(uint8_t function);

}  // namespace resident
