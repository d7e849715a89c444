/*
 * Answers INT 21h and lays out the memory a program expects of DOS. dosCall looks AH up in a
 * constant table, turns away functions that are absent or too new for the configured version, and
 * runs the rest on a DosCall with the live registers and those at entry. Functions that enter DOS
 * run between enterDos and leaveDos, which keep InDOS and the register frame; askRetry and
 * raiseCtrlC step partly out of that state while a program's handler runs. InDOS and the
 * critical-error byte live in machine memory, where programs can read them, so installDos must
 * prepare that memory before the first call.
 */
#include "platform/dos.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dos_internal.h"

namespace platform {
namespace dos_detail {
namespace {

// How a function is entered.
enum class Entry {
  full,        // InDOS raised, caller's registers framed on DOS's stack
  direct,      // answered at once: no InDOS, no frame
  directDos3,  // direct under DOS 3 or later, full under DOS 2
};

struct FunctionEntry {
  // Null marks a function that is not provided; dosCall sends it to unknownFunction.
  DosFunction run = nullptr;
  Entry entry = Entry::full;
  bool consoleIo = false;  // checks Ctrl-C itself (01h-0Ch), whatever the Break state
};

// Must equal the number of registers listed in frameField; frameSlot derives the frame's size from
// it.
constexpr int kFrameWords = 9;

// --- Process, vectors, date and time ---

void setVector(DosCall& c) {
  c.m.setVector(c.r.al(), {c.r.ds, c.r.dx});
}

void getVector(DosCall& c) {
  const FarAddress v = c.m.vector(c.r.al());
  c.r.es = v.segment;
  c.r.bx = v.offset;
}

void setDta(DosCall& c) {
  c.dos.dta = {c.r.ds, c.r.dx};
}

void getDta(DosCall& c) {
  c.r.es = c.dos.dta.segment;
  c.r.bx = c.dos.dta.offset;
}

void selectDisk(DosCall& c) {
  // Drive 0 is A:. A number of 26 or more leaves the current drive as it was, and the caller still
  // gets the drive count.
  if (c.r.dl() < 26) c.dos.currentDrive = c.r.dl();
  c.r.setAl(26);  // drives A: to Z:
}

void currentDisk(DosCall& c) {
  c.r.setAl(c.dos.currentDrive);
}

DosDateTime hostLocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Taken from the same clock reading as the calendar fields, so the hundredths belong to the
  // second reported.
  const auto sinceSecond = now - std::chrono::time_point_cast<std::chrono::seconds>(now);
  DosDateTime dt;
  // tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 0 give January 2024.
  dt.year = static_cast<uint16_t>(local.tm_year + 1900);
  dt.month = static_cast<uint8_t>(local.tm_mon + 1);
  dt.day = static_cast<uint8_t>(local.tm_mday);
  dt.dayOfWeek = static_cast<uint8_t>(local.tm_wday);
  dt.hour = static_cast<uint8_t>(local.tm_hour);
  dt.minute = static_cast<uint8_t>(local.tm_min);
  dt.second = static_cast<uint8_t>(local.tm_sec);
  // Whole milliseconds divided by 10, rounded down: 987 ms gives 98, so the result stays within 0
  // to 99.
  dt.hundredths = static_cast<uint8_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
  return dt;
}

DosDateTime now(const Dos& dos) {
  return dos.config.clock ? dos.config.clock() : hostLocalTime();
}

void getDate(DosCall& c) {
  const DosDateTime dt = now(c.dos);
  c.r.cx = dt.year;
  c.r.setDh(dt.month);
  c.r.setDl(dt.day);
  c.r.setAl(dt.dayOfWeek);
}

void getTime(DosCall& c) {
  const DosDateTime dt = now(c.dos);
  c.r.setCh(dt.hour);
  c.r.setCl(dt.minute);
  c.r.setDh(dt.second);
  c.r.setDl(dt.hundredths);
}

void version(DosCall& c) {
  // The major number goes in the low byte: version 3.30 returns AX = 1E03h.
  c.r.setAl(c.dos.config.major);
  c.r.setAh(c.dos.config.minor);
  c.r.bx = 0;
  c.r.cx = 0;
}

void keepProcess(DosCall& c) {
  Dos& dos = c.dos;
  dos.resident = true;
  dos.returnCode = c.r.al();
  dos.residentParagraphs = c.r.dx;
  // The memory control block is the paragraph before the current PSP, with its size in paragraphs
  // at offset 3. Function 50h can change currentPsp, and this write follows it.
  c.m.write16(static_cast<uint16_t>(dos.currentPsp - 1), 3, c.r.dx);  // the block shrinks
  // Comes last because the callback may not return; the state and the block size must be recorded
  // by then.
  if (dos.keepResident) dos.keepResident(dos.returnCode, dos.residentParagraphs);
}

void breakState(DosCall& c) {
  switch (c.r.al()) {
    case 0:
      c.r.setDl(c.dos.breakCheck ? 1 : 0);
      return;
    case 1:
      c.dos.breakCheck = c.r.dl() != 0;
      return;
  }
  // Subfunctions other than 0 and 1 are answered with AL = FFh and carry clear, not through
  // failWith.
  c.r.setAl(0xFF);
}

// Hands out the address, not the value, so a resident program can watch the byte later without
// calling DOS.
void inDosAddress(DosCall& c) {
  c.r.es = kDosSegment;
  c.r.bx = kDosInDosOffset;
}

void setPsp(DosCall& c) {
  c.dos.currentPsp = c.r.bx;
}
void getPsp(DosCall& c) {
  c.r.bx = c.dos.currentPsp;
}

// Replaces DS and ES too, so a caller that needs its own segments must save them first.
void getExtendedError(DosCall& c) {
  const auto& e = c.dos.extendedError;
  c.r.ax = e[0];
  c.r.bx = e[1];
  c.r.cx = e[2];
  c.r.dx = e[3];
  c.r.si = e[4];
  c.r.di = e[5];
  c.r.ds = e[6];
  c.r.es = e[7];
}

// 5Dh: only subfunction 0Ah, set extended error from the block at DS:DX.
void serverCall(DosCall& c) {
  if (c.r.al() != 0x0A) return failWith(c, kErrInvalidFunction);
  // Eight consecutive words in the order getExtendedError returns them: AX from DX+0, ES from
  // DX+14. The offset wraps within the segment.
  for (int i = 0; i < 8; ++i)
    c.dos.extendedError[i] = c.m.read16(c.r.ds, static_cast<uint16_t>(c.r.dx + 2 * i));
}

// Entries with one member take the defaults: they enter DOS, and dosCall checks Ctrl-C for them
// when Break is on. The console functions set the third member so that dosCall does not check
// before they do their own handling.
constexpr std::array<FunctionEntry, 256> buildTable() {
  std::array<FunctionEntry, 256> t{};
  t[0x01] = {consoleInputEcho, Entry::full, true};
  t[0x02] = {consoleOutput, Entry::full, true};
  t[0x05] = {printerOutput, Entry::full, true};
  t[0x06] = {directConsole, Entry::full, true};
  t[0x07] = {consoleInputRaw, Entry::full, true};
  t[0x08] = {consoleInput, Entry::full, true};
  t[0x09] = {stringOutput, Entry::full, true};
  t[0x0A] = {bufferedInput, Entry::full, true};
  t[0x0B] = {inputStatus, Entry::full, true};
  t[0x0E] = {selectDisk};
  t[0x19] = {currentDisk};
  t[0x1A] = {setDta};
  t[0x25] = {setVector};
  t[0x2A] = {getDate};
  t[0x2C] = {getTime};
  t[0x2F] = {getDta};
  t[0x30] = {version};
  t[0x31] = {keepProcess};
  t[0x33] = {breakState, Entry::direct};
  t[0x34] = {inDosAddress};
  t[0x35] = {getVector};
  t[0x3C] = {createFile};
  t[0x3D] = {openFile};
  t[0x3E] = {closeFile};
  t[0x3F] = {readFile};
  t[0x40] = {writeFile};
  t[0x41] = {deleteFile};
  t[0x42] = {seekFile};
  t[0x43] = {fileAttributes};
  t[0x44] = {deviceControl};
  t[0x50] = {setPsp, Entry::directDos3};
  t[0x51] = {getPsp, Entry::directDos3};
  t[0x56] = {renameFile};
  t[0x59] = {getExtendedError};
  t[0x5A] = {createUniqueFile};
  t[0x5D] = {serverCall};
  t[0x62] = {getPsp, Entry::direct};
  return t;
}

constexpr std::array<FunctionEntry, 256> kFunctions = buildTable();

bool isDos3(const Dos& dos) {
  return dos.config.major >= 3;
}

// Functions DOS 2 does not know.
bool supported(const Dos& dos, uint8_t function) {
  if (isDos3(dos)) return true;
  return function != 0x59 && function != 0x5A && function != 0x5D && function != 0x62;
}

// The order is that of the frame in memory, lowest address first, so AX is word 0 and ES word 8.
// writeFrame and leaveDos both depend on it.
uint16_t* frameField(Regs& r, int i) {
  uint16_t* fields[kFrameWords] = {&r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.bp, &r.ds, &r.es};
  return fields[i];
}

// The frame ends just below top. With top 0600h, AX lies at 0600h - 18 = 05EEh and ES at 05FEh.
uint16_t frameSlot(uint16_t top, int i) {
  return static_cast<uint16_t>(top - 2 * (kFrameWords - i));
}

// Writes the registers as they were at entry, not the live ones, so raiseCtrlC can rebuild the
// frame after a function has already changed some results.
void writeFrame(DosCall& c) {
  for (int i = 0; i < kFrameWords; ++i)
    c.m.write16(kDosSegment, frameSlot(c.frameTop, i), *frameField(c.entry, i));
}

void enterDos(DosCall& c) {
  // A call made from an INT 24h handler finds the critical-error byte set and gets the error
  // stack, so its frame does not overwrite that of the interrupted call.
  c.frameTop = critErr(c.m) != 0 ? kDosErrorStackTop : kDosStackTop;
  setInDos(c.m, static_cast<uint8_t>(inDos(c.m) + 1));
  writeFrame(c);
}

// Registers the function left as they came are reloaded from the frame.
void leaveDos(DosCall& c) {
  for (int i = 0; i < kFrameWords; ++i) {
    uint16_t* now = frameField(c.r, i);
    // The test is by value: a register that still equals its entry value takes the frame's word,
    // so a change made to the frame during the call reaches the caller. A register with a new
    // value is a result and is kept.
    if (*now == *frameField(c.entry, i)) *now = c.m.read16(kDosSegment, frameSlot(c.frameTop, i));
  }
  setInDos(c.m, static_cast<uint8_t>(inDos(c.m) - 1));
  c.frameTop = 0;
}

bool entersDos(const Dos& dos, Entry entry) {
  switch (entry) {
    case Entry::full:
      return true;
    case Entry::direct:
      return false;
    case Entry::directDos3:
      return !isDos3(dos);
  }
  return true;
}

// DOS 3 reports an error with carry set, while DOS 2 returns AL = 0 with carry clear, so a program
// there sees no failure.
void unknownFunction(DosCall& c) {
  if (isDos3(c.dos)) return failWith(c, kErrInvalidFunction);
  c.r.setAl(0);
}

void dosCall(Machine& m, Dos& dos, Regs& r) {
  const uint8_t function = r.ah();
  const FunctionEntry& f = kFunctions[function];
  // Cleared before the entry registers are copied, so a function needs to touch carry only when it
  // fails.
  r.carry = false;
  DosCall call{m, dos, r, r};
  if (!f.run || !supported(dos, function)) return unknownFunction(call);
  // Direct functions leave here, before the Ctrl-C check, so they raise no INT 23h even with Break
  // on.
  if (!entersDos(dos, f.entry)) return f.run(call);
  // Must come before enterDos: the INT 23h handler then runs without this call's InDOS count or
  // frame.
  if (dos.breakCheck && !f.consoleIo) checkCtrlC(call);
  enterDos(call);
  f.run(call);
  leaveDos(call);
}

// The answer of a program that installed no critical-error handler of its own: there is no
// one to ask, so the call fails.
void defaultCriticalError(Machine&, Regs& r) {
  r.setAl(3);
}

// Bytes 6 to 9 are not written and keep the zeros of layOutDataSegment. name must supply eight
// bytes, padded if shorter, since exactly eight are copied.
void writeDeviceHeader(Machine& m, uint16_t offset, uint16_t attribute, const char* name) {
  m.write16(kDosSegment, offset, 0xFFFF);  // no next driver
  m.write16(kDosSegment, static_cast<uint16_t>(offset + 2), 0xFFFF);
  m.write16(kDosSegment, static_cast<uint16_t>(offset + 4), attribute);
  for (int i = 0; i < 8; ++i)
    m.write8(kDosSegment, static_cast<uint16_t>(offset + 10 + i), static_cast<uint8_t>(name[i]));
}

void layOutDataSegment(Machine& m) {
  // Clearing comes first, as it covers the headers and the code pattern written below; it also
  // starts InDOS and the critical-error byte at 0.
  for (uint32_t i = 0; i < kDosErrorStackTop; ++i)
    m.write8(kDosSegment, static_cast<uint16_t>(i), 0);
  // For a block device the first name byte is the number of units, here 1. Attribute bit 15, set
  // for the printer, marks a character device.
  writeDeviceHeader(m, kDosBlockDeviceHeader, 0x0000, "\x01\0\0\0\0\0\0\0");
  writeDeviceHeader(m, kDosPrinterHeader, 0x8000, "PRN     ");
  // CMP BYTE [critErr],0 ; JNZ +3 ; MOV SP,stackTop: the entry test that picks DOS's stack.
  const uint8_t code[] = {0x80,
                          0x3E,
                          static_cast<uint8_t>(kDosCritErrOffset),
                          static_cast<uint8_t>(kDosCritErrOffset >> 8),
                          0x00,
                          0x75,
                          0x03,
                          0xBC,
                          static_cast<uint8_t>(kDosStackTop),
                          static_cast<uint8_t>(kDosStackTop >> 8)};
  for (size_t i = 0; i < sizeof code; ++i)
    m.write8(kDosSegment, static_cast<uint16_t>(kDosScanPatternOffset + i), code[i]);
}

void layOutProgramBlock(Machine& m) {
  const auto mcb = static_cast<uint16_t>(kProgramPsp - 1);
  // 'Z' marks the last block of the memory chain.
  m.write8(mcb, 0, 'Z');
  m.write16(mcb, 1, kProgramPsp);  // owner
  m.write16(mcb, 3, kProgramParagraphs);
  m.write8(kProgramPsp, 0, 0xCD);  // INT 20h
  m.write8(kProgramPsp, 1, 0x20);
  // The first segment past the program's memory: 0800h + 1000h = 1800h.
  m.write16(kProgramPsp, 2, static_cast<uint16_t>(kProgramPsp + kProgramParagraphs));
  m.write8(kProgramPsp, 0x80, 0);  // empty command tail
  m.write8(kProgramPsp, 0x81, 0x0D);
}

}  // namespace

uint8_t inDos(const Machine& m) {
  return m.read8(kDosSegment, kDosInDosOffset);
}
void setInDos(Machine& m, uint8_t value) {
  m.write8(kDosSegment, kDosInDosOffset, value);
}
uint8_t critErr(const Machine& m) {
  return m.read8(kDosSegment, kDosCritErrOffset);
}
void setCritErr(Machine& m, uint8_t value) {
  m.write8(kDosSegment, kDosCritErrOffset, value);
}

// Clears carry alone; AX and the extended error of an earlier failure stay as they are.
void succeed(DosCall& call) {
  call.r.carry = false;
}

void failWith(DosCall& call, uint16_t code) {
  call.r.carry = true;
  call.r.ax = code;
  auto& e = call.dos.extendedError;
  // Words not set below are reported as 0, so nothing of an earlier error remains.
  e = {};
  e[0] = code;
  // Class and suggested action in BX, locus in CH, as function 59h reports them.
  const bool media = code >= kErrWriteProtect && code <= kErrGeneralFailure;
  const uint8_t errorClass = media ? 11 : code == kErrAccessDenied ? 3 : code <= 3 ? 8 : 7;
  const uint8_t action = media ? 7 : 3;
  // Access denied (05h) gives class 3 and action 3, so BX = 0303h and CX = 0200h; a write fault
  // (1Dh) gives BX = 0B07h and CX = 0200h.
  e[1] = static_cast<uint16_t>(errorClass << 8 | action);
  e[2] = static_cast<uint16_t>((code <= kErrAccessDenied || media ? 2 : 1) << 8);
}

bool askRetry(DosCall& call, const CriticalError& error) {
  Machine& m = call.m;
  Regs r;
  // Bit 0 tells a write from a read. A failed printer write under DOS 3 gives 01h + 80h + 38h =
  // B9h, a failed disk write 01h + 06h + 38h = 3Fh.
  uint8_t ah = error.write ? 0x01 : 0x00;
  if (error.device)
    ah |= 0x80;
  else
    ah |= 0x06;                      // data area
  if (isDos3(call.dos)) ah |= 0x38;  // fail, retry and ignore allowed
  r.setAh(ah);
  r.setAl(error.device ? 0 : error.drive);
  r.di = error.code;
  r.bp = kDosSegment;
  r.si = error.device ? kDosPrinterHeader : kDosBlockDeviceHeader;

  const uint8_t inDosBefore = inDos(m);
  setCritErr(m, 1);
  // The test keeps the byte from wrapping to 255 when the failing call never raised InDOS.
  if (inDosBefore > 0) setInDos(m, static_cast<uint8_t>(inDosBefore - 1));
  m.intr(0x24, r);
  // Puts back the saved value instead of adding one, so the count is right whatever the handler
  // did to it.
  setInDos(m, inDosBefore);
  setCritErr(m, 0);
  return r.al() == 1;
}

// The handler gets a copy of the entry registers, and what it changes there is dropped. Inside
// DOS, InDOS is lowered around it, and DOS calls it makes may use the same stack top, so the frame
// is written again before the function goes on.
void raiseCtrlC(DosCall& call) {
  Machine& m = call.m;
  const bool inside = call.frameTop != 0;
  if (inside) setInDos(m, static_cast<uint8_t>(inDos(m) - 1));
  Regs r = call.entry;
  m.intr(0x23, r);
  if (!inside) return;
  setInDos(m, static_cast<uint8_t>(inDos(m) + 1));
  writeFrame(call);
}

bool checkCtrlC(DosCall& call) {
  Regs peek;
  peek.ax = 0x0100;
  call.m.intr(0x16, peek);
  // The peek leaves the key in the buffer. Only a waiting Ctrl-C is then read and removed; another
  // key stays for the program.
  if (peek.zero || peek.al() != 0x03) return false;
  Regs read;
  read.ax = 0x0000;
  call.m.intr(0x16, read);
  raiseCtrlC(call);
  return true;
}

void writeOutput(Dos& dos, const char* bytes, size_t n) {
  if (dos.config.output) return dos.config.output(std::string_view(bytes, n));
  std::fwrite(bytes, 1, n, stdout);
  // Flushed at once so that prompts and single echoed characters appear without waiting for a
  // newline.
  std::fflush(stdout);
}

}  // namespace dos_detail

DosConfig dosConfigFromEnvironment(uint8_t major, uint8_t minor) {
  DosConfig config;
  config.major = major;
  config.minor = minor;
  if (const char* printer = std::getenv("TAV_PRINTER")) config.printerPath = printer;
  return config;
}

Dos::~Dos() {
  dos_detail::closeAll(*this);
}

void installDos(Machine& machine, Dos& dos) {
  using namespace dos_detail;
  layOutDataSegment(machine);
  layOutProgramBlock(machine);
  machine.setVector(0x21,
                    machine.registerHandler([&dos](Machine& m, Regs& r) { dosCall(m, dos, r); }));
  // Ctrl-C: the stand-in does not terminate processes, so the default handler only returns.
  machine.setVector(0x23, machine.registerHandler([](Machine&, Regs&) {}));
  machine.setVector(0x24, machine.registerHandler(defaultCriticalError));
  // waitForKey issues INT 28h each time it finds no key, so the vector needs a handler even when
  // no program hooks it.
  machine.setVector(0x28, machine.registerHandler([](Machine&, Regs&) {}));
}

}  // namespace platform
