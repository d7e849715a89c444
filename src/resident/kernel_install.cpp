// Installation of the resident kernel: the heap reservation, what DOS tells about itself, the
// scan of the DOS segment for the critical-error byte and DOS's stack top, the vectors and
// keep-process. Also the export entry and the marked DOS functions.
#include <cassert>

#include "resident/kernel_internal.h"
#include "shell/popup_frame.h"
#include "shell/shell.h"

namespace resident {
namespace kernel_detail {
namespace {

using platform::FarAddress;
using platform::Machine;
using platform::Regs;

// CMP BYTE [critErr],imm (80h 3Eh addr imm) ... MOV SP,stackTop (BCh imm16) seven bytes on:
// the test at DOS's entry that chooses its stack.
constexpr uint8_t kCmpByteDirect0 = 0x80;
constexpr uint8_t kCmpByteDirect1 = 0x3E;
constexpr uint8_t kMovSpImmediate = 0xBC;
constexpr int kMovSpDistance = 7;
constexpr int kScanLength = 8192;

constexpr uint16_t kParagraph = 16;

struct DosFlags {
  FarAddress critErrPtr;
  uint16_t dosStackTop = 0;
};

// Takes the first offset where all three opcode bytes match. For a match at offset i, the flag's
// address is the word at i+2 and the stack top is the word at i+8, the operand of MOV SP. Without
// a match, found is left as it was.
bool findDosFlags(const Machine& m, uint16_t dosSeg, DosFlags& found) {
  for (int i = 0; i < kScanLength; ++i) {
    const auto at = static_cast<uint16_t>(i);
    if (m.read8(dosSeg, at) != kCmpByteDirect0) continue;
    if (m.read8(dosSeg, static_cast<uint16_t>(at + 1)) != kCmpByteDirect1) continue;
    if (m.read8(dosSeg, static_cast<uint16_t>(at + kMovSpDistance)) != kMovSpImmediate) continue;
    found.critErrPtr = {dosSeg, m.read16(dosSeg, static_cast<uint16_t>(at + 2))};
    found.dosStackTop = m.read16(dosSeg, static_cast<uint16_t>(at + kMovSpDistance + 1));
    return true;
  }
  return false;
}

// The heap is what the memory block holds above the program's start stack; reserving
// paragraphs there and freeing them again leaves the space inside the block that stays
// resident.
bool reserveHeap(const ResidentKernel& k, uint16_t psp, uint16_t blockParagraphs,
                 uint16_t paragraphs) {
  // Summed in 32 bits, since a segment plus a length can pass FFFFh.
  const uint32_t blockEnd = static_cast<uint32_t>(psp) + blockParagraphs;
  // The stack's end is rounded up to a whole paragraph: offset 0101h counts as 11h paragraphs.
  const uint32_t stackEnd = k.ownStack.segment + (k.ownStack.offset + kParagraph - 1u) / kParagraph;
  const uint32_t heap = blockEnd > stackEnd ? blockEnd - stackEnd : 0;
  return paragraphs <= heap;
}

using Handler = void (*)(Machine&, ResidentKernel&, Regs&);

// The registered function holds k by reference, so the kernel object must live as long as its
// handlers can be called.
FarAddress handlerAddress(Machine& m, ResidentKernel& k, Handler handler) {
  return m.registerHandler([&k, handler](Machine& machine, Regs& r) { handler(machine, k, r); });
}

void registerOwnHandlers(Machine& m, ResidentKernel& k) {
  k.quietHandler = m.registerHandler([](Machine&, Regs&) {});
  // The DOS version is tested when the handler runs, not when it is registered. Below DOS 3 it
  // answers ignore, because the fail answer exists only from DOS 3 on.
  k.failingCriticalError = m.registerHandler([&k](Machine&, Regs& r) {
    constexpr uint8_t kIgnore = 0, kFail = 3;
    r.setAl(isDos3(k) ? kFail : kIgnore);
  });
}

struct Hook {
  uint8_t vector;
  FarAddress ResidentKernel::*old;
  Handler handler;
};

constexpr Hook kHooks[] = {
    {0x08, &ResidentKernel::oldTimer, timerInterrupt},
    {0x09, &ResidentKernel::oldKeyboard, keyboardInterrupt},
    {0x13, &ResidentKernel::oldDisk, diskBios},
    {0x16, &ResidentKernel::oldKeyboardService, keyboardService},
    {0x21, &ResidentKernel::oldDos, dosCall},
    {0x28, &ResidentKernel::oldDosIdle, dosIdle},
};

void hookVectors(Machine& m, ResidentKernel& k) {
  // All old vectors are saved before the first one is replaced, because a handler may run as soon
  // as its vector is set and chains to the old one. Once 21h is hooked, even the setVector call
  // for 28h passes through dosCall and needs oldDos.
  for (const Hook& hook : kHooks) k.*hook.old = getVector(m, hook.vector);
  registerOwnHandlers(m, k);
  setVector(m, 0x23, k.quietHandler);
  for (const Hook& hook : kHooks) setVector(m, hook.vector, handlerAddress(m, k, hook.handler));
}

// Function 31h with exit code 0 in AL; DX holds the paragraphs to keep.
void keepResident(Machine& m, uint16_t paragraphs) {
  Regs r;
  r.dx = paragraphs;
  dos(m, 0x3100, r);
}

void feedKeys(shell::Shell& shell, const char* text) {
  if (shell.residentKernel != nullptr)
    startExport(*static_cast<ResidentKernel*>(shell.residentKernel), text);
}

// The marked AH values; all others, and every value above 62h, are unmarked.
struct MarkedRange {
  uint8_t first, last;
};
// Both ends of a range are included. Function 25h is marked and 26h is not, as it falls between
// the first two ranges.
constexpr MarkedRange kMarkedFunctions[] = {
    {0x0D, 0x25}, {0x27, 0x2E}, {0x30, 0x30}, {0x36, 0x47},
    {0x4E, 0x4F}, {0x54, 0x54}, {0x56, 0x57}, {0x59, 0x5C},
};

}  // namespace

// The registers come in by value, so the caller's own set stays unchanged and the answer is only
// in the result.
Regs dos(Machine& m, uint16_t ax, Regs r) {
  r.ax = ax;
  m.intr(0x21, r);
  return r;
}

FarAddress getVector(Machine& m, uint8_t number) {
  const Regs answer = dos(m, static_cast<uint16_t>(0x3500 | number));
  return {answer.es, answer.bx};
}

void setVector(Machine& m, uint8_t number, FarAddress handler) {
  Regs r;
  r.ds = handler.segment;
  r.dx = handler.offset;
  dos(m, static_cast<uint16_t>(0x2500 | number), r);
}

uint8_t inDosByte(const Machine& m, const ResidentKernel& k) {
  return m.read8(k.inDosPtr.segment, k.inDosPtr.offset);
}

uint8_t critErrByte(const Machine& m, const ResidentKernel& k) {
  return m.read8(k.critErrPtr.segment, k.critErrPtr.offset);
}

}  // namespace kernel_detail

// Both failure returns come before hookVectors, so a failed installation leaves the interrupt
// vectors alone, though k is already partly filled. Keep-process comes last, when the handlers are
// in place.
int installResident(platform::Machine& m, ResidentKernel& k, const ResidentParams& params) {
  using namespace kernel_detail;
  assert(params.video != nullptr && "the cooperation flags need the shell's video state");
  k.hotkeyMask = params.hotkeyMask;
  k.hotkeyScan = params.hotkeyScan;
  k.popupEntry = params.popupEntry;
  k.video = params.video;
  // Must be set before reserveHeap, which measures the heap from the end of this stack.
  k.ownStack = params.ownStack;

  const uint16_t psp = dos(m, 0x5100).bx;
  // The paragraph just below the PSP is the block's memory control block, whose word at offset 3
  // is the block's size in paragraphs. A request of zero paragraphs skips the heap test.
  const uint16_t blockParagraphs = m.read16(static_cast<uint16_t>(psp - 1), 3);
  if (params.paragraphs != 0 && !reserveHeap(k, psp, blockParagraphs, params.paragraphs))
    return kReservationFailed;

  k.checkWord = params.checkWord;
  k.replyWord = params.replyWord;
  k.ownPsp = psp;
  k.residentParagraphs = blockParagraphs;
  const platform::Regs dta = dos(m, 0x2F00);
  k.ownDta = {dta.es, dta.bx};

  // Cleared before the DOS 3 bit is set, so no bit from earlier use survives. AL holds the major
  // version.
  k.status = 0;
  if (dos(m, 0x3000).al() >= 3) setStatus(k, kStatusDos3);

  const platform::Regs inDos = dos(m, 0x3400);
  k.inDosPtr = {inDos.es, inDos.bx};
  // The InDOS flag lies in DOS's own segment, so its segment is the one to scan.
  k.dosSeg = inDos.es;
  DosFlags flags;
  if (!findDosFlags(m, k.dosSeg, flags)) return kDosFlagsNotFound;
  k.critErrPtr = flags.critErrPtr;
  k.dosStackTop = flags.dosStackTop;

  hookVectors(m, k);
  keepResident(m, k.residentParagraphs);
  return kResident;
}

// Only the pointer is kept, and the keyboard service advances it as characters are read. The text
// must therefore stay valid and unchanged until its closing zero is reached. A call during feeding
// drops the rest of the former text.
void startExport(ResidentKernel& kernel, const char* text) {
  kernel.feedPointer = text;
  kernel.feeding = true;
}

// Both links are needed: the frame calls feedKeys with the shell alone, and feedKeys finds the
// kernel through the shell. Without a kernel it does nothing.
void connectExport(shell::Shell& shell, ResidentKernel& kernel) {
  shell.residentKernel = &kernel;
  shell.frame.feedKeys = kernel_detail::feedKeys;
}

bool isMarkedDosFunction(uint8_t function) {
  for (const kernel_detail::MarkedRange& range : kernel_detail::kMarkedFunctions)
    if (function >= range.first && function <= range.last) return true;
  return false;
}

}  // namespace resident
