#pragma once
// The stand-in DOS: INT 21h with the register contract of DOS 2.x and 3.x (function in AH,
// carry and AX out), files on the host file system through a small handle table, the printer,
// the console, and the interrupts DOS owns (23h Ctrl-C, 24h critical error, 28h idle).
//
// Invariants:
// - The DOS data segment (kDosSegment) holds the critical-error byte, the InDOS byte, the
//   code pattern a resident program scans for ("CMP BYTE [critErr],0 / JNZ / MOV SP,stackTop"
//   within its first 8192 bytes), DOS's own stack area below that stack top and the device
//   headers INT 24h points at. No earlier bytes of the segment form that pattern.
// - Every INT 21h call that enters DOS raises InDOS on entry and lowers it on exit, and keeps
//   the caller's registers in a frame at the top of DOS's stack area (the error stack while
//   the critical-error byte is set); on exit the registers the function did not change are
//   reloaded from that frame, as DOS restores them from its own stack. Get/set PSP and the
//   Ctrl-Break state (DOS 3) and get PSP 62h are answered without entering DOS.
// - A host error DOS would report as critical raises INT 24h first (critical-error byte 1,
//   InDOS lowered by one during the call). Answer 1 repeats the operation; every other answer
//   (ignore, abort, fail) ends the function with carry set: nothing failed is ever reported
//   as done, and a process is never terminated.
// - Handles 0-4 are the standard devices (1 and 2 write to the output sink, 4 is the printer);
//   file handles are kFirstFileHandle.. and refer to host file descriptors the Dos owns.
// - No call waits on a host file: files are opened without blocking (a FIFO or a device
//   opens or fails at once; IOCTL 4400h tells a file from a device), and the printer, which
//   may be a FIFO or a device, is written without blocking: no reader, or no progress for
//   kPrinterTimeout, is a critical error "not ready".
// - Names are resolved as platform/dos_names.h says. A unique file (5Ah) is created in the
//   directory given with an unpredictable name, exclusively, never through a symbolic link,
//   readable and writable by its owner only. A rename (56h) over an existing file keeps that
//   file's place and permission bits: a symbolic link is followed to the file it names (the
//   link stays), a file with several links is written in place (so they stay one file), and
//   a target that is not a regular file or that the user may not write is refused (access
//   denied) and left as it was.
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

inline constexpr uint16_t kDosSegment = 0x0070;
inline constexpr uint16_t kDosBlockDeviceHeader = 0x0000;  // the disk driver, for INT 24h BP:SI
inline constexpr uint16_t kDosPrinterHeader = 0x0020;      // PRN
inline constexpr uint16_t kDosCritErrOffset = 0x0300;
inline constexpr uint16_t kDosInDosOffset = 0x0301;
inline constexpr uint16_t kDosScanPatternOffset = 0x0340;
inline constexpr uint16_t kDosStackBottom = 0x0400;
inline constexpr uint16_t kDosStackTop = 0x0600;
inline constexpr uint16_t kDosErrorStackTop = 0x0800;

// The program's memory block: its memory control block is the paragraph before the PSP.
inline constexpr uint16_t kProgramPsp = 0x0800;
inline constexpr uint16_t kProgramParagraphs = 0x1000;

inline constexpr int kFirstFileHandle = 5;
// The printer is offline when it takes no byte for this long.
inline constexpr std::chrono::milliseconds kPrinterTimeout{2000};

// File attributes (43h, and the information 4400h gives).
inline constexpr uint16_t kAttrReadOnly = 0x01;
inline constexpr uint16_t kAttrDirectory = 0x10;
inline constexpr uint16_t kAttrArchive = 0x20;
inline constexpr uint16_t kAttrDevice = 0x40;  // not a regular file: a FIFO, device or socket
inline constexpr uint16_t kDeviceInfoIsDevice = 0x80;  // 4400h: the handle is a device
inline constexpr int kFileHandles = 8;

// DOS error codes (AX with carry set, and the extended error of function 59h).
inline constexpr uint16_t kErrInvalidFunction = 0x01;
inline constexpr uint16_t kErrFileNotFound = 0x02;
inline constexpr uint16_t kErrPathNotFound = 0x03;
inline constexpr uint16_t kErrTooManyOpenFiles = 0x04;
inline constexpr uint16_t kErrAccessDenied = 0x05;
inline constexpr uint16_t kErrInvalidHandle = 0x06;
inline constexpr uint16_t kErrInvalidAccess = 0x0C;
inline constexpr uint16_t kErrNotSameDevice = 0x11;
// A critical error that was not retried is reported as 13h + its critical-error code.
inline constexpr uint16_t kErrWriteProtect = 0x13;
inline constexpr uint16_t kErrWriteFault = 0x1D;
inline constexpr uint16_t kErrReadFault = 0x1E;
inline constexpr uint16_t kErrGeneralFailure = 0x1F;

// Critical-error codes handed to INT 24h in the low byte of DI.
inline constexpr uint8_t kCritWriteProtect = 0x00;
inline constexpr uint8_t kCritNotReady = 0x02;
inline constexpr uint8_t kCritOutOfPaper = 0x09;
inline constexpr uint8_t kCritWriteFault = 0x0A;
inline constexpr uint8_t kCritReadFault = 0x0B;
inline constexpr uint8_t kCritGeneralFailure = 0x0C;

struct DosDateTime {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1;
  uint8_t dayOfWeek = 2;  // 0 Sunday
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

using DosClock = std::function<DosDateTime()>;
using DosOutput = std::function<void(std::string_view)>;
using DosMonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

struct DosConfig {
  uint8_t major = 3;
  uint8_t minor = 30;
  // The file or device the printer writes to (appended); none: the printer is offline.
  std::optional<std::string> printerPath;
  DosClock clock;    // empty: the host's local time
  DosOutput output;  // where character output and handles 1 and 2 go; empty: standard output
  // The directory relative names are taken in (the application the calculator popped up
  // over works there); empty, or answering "": the host process's own.
  std::function<std::string()> currentDirectory;
  // Measures the printer's timeout; empty: std::chrono::steady_clock.
  DosMonotonicClock monotonic;
  // Random numbers for the names of unique files; empty: the host's random source.
  std::function<uint32_t()> random;
};

// The configuration a program runs with: the printer from the environment variable
// TAV_PRINTER, the host clock and standard output.
DosConfig dosConfigFromEnvironment(uint8_t major, uint8_t minor);

// Test seam: the countdown-th file write from now (INT 21h function 40h) fails once with the
// host error given (EIO: a disk error, ENOSPC: a full disk, EROFS: write protection).
struct WriteFault {
  int countdown = 0;  // 0: disarmed
  int error = EIO;
};

struct DosFile {
  int fd = -1;
  uint8_t access = 0;  // 0 read, 1 write, 2 read/write
  uint8_t drive = 2;   // reported to INT 24h on failures of this file
};

struct Dos {
  explicit Dos(DosConfig c = {}) : config(std::move(c)) {}
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  DosConfig config;
  std::array<DosFile, kFileHandles> files{};
  int printerFd = -1;

  uint16_t currentPsp = kProgramPsp;
  FarAddress dta{kProgramPsp, 0x0080};
  bool breakCheck = false;
  uint8_t currentDrive = 2;  // C:
  // Function 59h's registers AX, BX, CX, DX, SI, DI, DS, ES as last set by a failure or 5D0Ah.
  std::array<uint16_t, 8> extendedError{};
  uint8_t pendingScan = 0;  // second byte of an extended key read through 01h/07h/08h

  // Keep process (31h).
  bool resident = false;
  uint8_t returnCode = 0;
  uint16_t residentParagraphs = 0;

  WriteFault writeFault;

  // Called by keep process after it has recorded the state; the host's never returns.
  std::function<void(uint8_t returnCode, uint16_t paragraphs)> keepResident;
};

// Lays out the DOS data segment, the program's PSP and memory block, and sets the vectors
// 21h, 23h, 24h and 28h. dos must outlive every call into the machine.
void installDos(Machine& machine, Dos& dos);

}  // namespace platform
