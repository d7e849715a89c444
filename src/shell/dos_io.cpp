/*
 * Carries out the shell's file, printer and standard-output work through INT 21h. Names and data
 * pass through a transfer area in DOS-addressable memory, since DOS takes them by segment and
 * offset. The file functions share one open file: an opener stores its handle in shell.files,
 * reads and writes use it, and closing clears the open flag. Except for standard output, the DOS
 * work of the public functions runs inside guarded, while the helpers they share do not install
 * the handler themselves. Failure codes differ: some functions pass on the DOS error, others give
 * 1 or -1.
 */
#include "shell/dos_io.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "shell/critical_error.h"
#include "shell/shell.h"

namespace shell {
namespace {

using platform::Regs;

// Layout of the transfer area: two names, then the bytes of one read or write.
constexpr uint16_t kNameOffset = 0x0000;
constexpr uint16_t kSecondNameOffset = 0x0100;
// With chunks of 200h bytes the area ends at 400h, so the 1024 bytes after the PSP must hold
// nothing else.
constexpr uint16_t kDataOffset = 0x0200;
constexpr size_t kMaxName = platform::kDosNameLength;
constexpr int kChunk = 0x200;
constexpr uint16_t kStandardOutput = 1;
constexpr uint16_t kPspParagraphs = 0x10;
constexpr uint16_t kErrFileNotFound = 2;
constexpr uint16_t kErrPathNotFound = 3;

Regs dosCall(Shell& shell, uint16_t ax, Regs r = {}) {
  r.ax = ax;
  shell.machine.intr(0x21, r);
  return r;
}

// Just after the PSP in the program's memory block.
platform::FarAddress transferArea(Shell& shell) {
  DosFiles& files = shell.files;
  // Segment 0 means the area has not been located yet. Function 51h returns the PSP segment in BX,
  // and 10h paragraphs are its 256 bytes: a PSP at 1234h puts the area at 1244h:0.
  if (files.transfer.segment == 0) {
    const Regs psp = dosCall(shell, 0x5100);
    files.transfer = {static_cast<uint16_t>(psp.bx + kPspParagraphs), 0};
  }
  return files.transfer;
}

bool putName(Shell& shell, uint16_t offset, const char* name) {
  const size_t length = std::strlen(name);
  if (length > kMaxName) return false;
  const platform::FarAddress area = transferArea(shell);
  // The count includes the terminating NUL, which DOS needs to find the end of the name.
  for (size_t i = 0; i <= length; ++i)
    shell.machine.write8(area.segment, static_cast<uint16_t>(offset + i),
                         static_cast<uint8_t>(name[i]));
  return true;
}

// A DOS call on the name (DS:DX); a name too long for DOS fails as a path DOS cannot find.
Regs onName(Shell& shell, uint16_t ax, const char* name, uint16_t cx = 0) {
  Regs r;
  if (!putName(shell, kNameOffset, name)) {
    r.carry = true;
    r.ax = kErrPathNotFound;
    return r;
  }
  r.ds = transferArea(shell).segment;
  r.dx = kNameOffset;
  r.cx = cx;
  return dosCall(shell, ax, r);
}

// Runs the DOS work with the shell's critical-error handler in place.
template <class Work>
auto guarded(Shell& shell, Work&& work) {
  // The work must not call another guarded function: the inner install would save the shell's own
  // handler over the original vector, and the outer restore could no longer bring that back.
  installCriticalErrorHandler(shell);
  const auto result = work();
  restoreCriticalErrorHandler(shell);
  return result;
}

void closeHandle(Shell& shell, uint16_t handle) {
  Regs close;
  close.bx = handle;
  dosCall(shell, 0x3E00, close);
}

// DOS's device information (IOCTL 4400h) says whether the handle is a file.
bool isFile(Shell& shell, uint16_t handle) {
  Regs r;
  r.bx = handle;
  r = dosCall(shell, 0x4400, r);
  // A failed query counts as not a file, so the handle is then closed rather than shared.
  return !r.carry && (r.dx & platform::kDeviceInfoIsDevice) == 0;
}

// Takes handle as the shared one when it is a file; a device is closed: 0 or file not found.
int takeShared(Shell& shell, uint16_t handle) {
  if (!isFile(shell, handle)) {
    closeHandle(shell, handle);
    // For a device name, openAppend takes this code as a missing file and tries to create it; that
    // handle is a device too, so the result is 1.
    return kErrFileNotFound;
  }
  // The previous handle is overwritten without being closed, so the caller must close its file
  // before opening another.
  shell.files.handle = handle;
  shell.files.open = true;
  return 0;
}

// Opens name with the function in ax; the handle becomes the shared one. 0 or the DOS error.
int openShared(Shell& shell, uint16_t ax, const char* name) {
  const Regs r = onName(shell, ax, name);
  if (r.carry) return r.ax;
  return takeShared(shell, r.ax);
}

int createShared(Shell& shell, const char* name) {
  // Function 3Ch cuts an existing file to zero length, so this must not be used where the contents
  // matter.
  return openShared(shell, 0x3C00, name) == 0 ? 0 : 1;
}

// Writes through a DOS handle: the bytes DOS took, or -1 when it reported an error.
int writeHandle(Shell& shell, uint16_t handle, const uint8_t* buffer, int n) {
  const platform::FarAddress area = transferArea(shell);
  int total = 0;
  // Goes chunk by chunk: 1300 bytes are written as 512, 512 and 276. When DOS takes fewer than
  // asked, as on a full disk, the loop stops and the total falls short of n, which callers
  // compare.
  while (total < n) {
    const int chunk = std::min(kChunk, n - total);
    for (int i = 0; i < chunk; ++i)
      shell.machine.write8(area.segment, static_cast<uint16_t>(kDataOffset + i), buffer[total + i]);
    Regs r;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(chunk);
    r.ds = area.segment;
    r.dx = kDataOffset;
    r = dosCall(shell, 0x4000, r);
    if (r.carry) return -1;
    total += r.ax;
    if (r.ax < chunk) break;
  }
  return total;
}

int writeShared(Shell& shell, const uint8_t* buffer, int n) {
  return writeHandle(shell, shell.files.handle, buffer, n);
}

int readShared(Shell& shell, uint8_t* buffer, int n) {
  const platform::FarAddress area = transferArea(shell);
  int total = 0;
  while (total < n) {
    const int chunk = std::min(kChunk, n - total);
    Regs r;
    r.bx = shell.files.handle;
    r.cx = static_cast<uint16_t>(chunk);
    r.ds = area.segment;
    r.dx = kDataOffset;
    r = dosCall(shell, 0x3F00, r);
    if (r.carry) return -1;
    for (int i = 0; i < r.ax; ++i)
      buffer[total + i] = shell.machine.read8(area.segment, static_cast<uint16_t>(kDataOffset + i));
    total += r.ax;
    // A short read marks the end of the file: asking 1024 bytes of a 700-byte file reads 512, then
    // 188, and returns 700. At the end of the file the result is 0.
    if (r.ax < chunk) break;
  }
  return total;
}

// True when all n bytes were written and nobody chose Abort. No bytes is nothing to do: DOS
// would take a write of no bytes as "cut the file here".
bool writeComplete(Shell& shell, const uint8_t* buffer, int n) {
  if (n <= 0) return true;
  const int written = writeShared(shell, buffer, n);
  // The count alone is not enough: after Abort the handler answers ignore, and DOS may report
  // every byte as written.
  return written == n && !shell.files.errorFlag;
}

}  // namespace

int printChar(Shell& shell, uint8_t ch) {
  return guarded(shell, [&] {
    DosFiles& files = shell.files;
    // Ctrl-C during the print call raises INT 23h, so a handler that does nothing takes its place
    // until the character is out. That handler is registered by the install in guarded, which must
    // therefore come first.
    const Regs get = dosCall(shell, 0x3523);
    files.savedCtrlC = {get.es, get.bx};
    Regs set;
    set.ds = files.quietCtrlC.segment;
    set.dx = files.quietCtrlC.offset;
    dosCall(shell, 0x2523, set);

    Regs print;
    print.setDl(ch);
    print = dosCall(shell, 0x0500, print);

    Regs restore;
    restore.ds = files.savedCtrlC.segment;
    restore.dx = files.savedCtrlC.offset;
    dosCall(shell, 0x2523, restore);
    const bool failed = files.errorFlag || print.carry;
    // The failure is reported through the result alone, so no flag is left set for later code.
    files.errorFlag = false;
    return failed ? 1 : 0;
  });
}

int openAppend(Shell& shell, const char* name) {
  return guarded(shell, [&] {
    const int opened = openShared(shell, 0x3D02, name);
    // Only a missing file is created; other errors, such as a missing path, return 1, so an
    // existing file that cannot be opened is never truncated.
    if (opened == kErrFileNotFound) return createShared(shell, name);
    if (opened != 0) return 1;
    Regs end;
    end.bx = shell.files.handle;
    // Function 42h with mode 2 moves to the end of the file, so later writes append. If it fails,
    // the file is closed again and none stays shared.
    if (!dosCall(shell, 0x4202, end).carry) return 0;
    closeHandle(shell, shell.files.handle);
    shell.files.open = false;
    return 1;
  });
}

int openExisting(Shell& shell, const char* name) {
  return guarded(shell, [&] { return openShared(shell, 0x3D02, name); });
}

int openReadOnly(Shell& shell, const char* name) {
  return guarded(shell, [&] { return openShared(shell, 0x3D00, name); });
}

int createFile(Shell& shell, const char* name) {
  return guarded(shell, [&] { return createShared(shell, name); });
}

int createUniqueFile(Shell& shell, const char* directory,
                     char (&name)[platform::kDosNameLength + 1]) {
  return guarded(shell, [&] {
    const size_t length = std::strlen(directory);
    // Function 5Ah appends the name it invents to the directory in the transfer area, so room for
    // it is required beforehand.
    if (length + kUniqueNameRoom > kMaxName || !putName(shell, kNameOffset, directory)) return 1;
    Regs r;
    r.ds = transferArea(shell).segment;
    r.dx = kNameOffset;
    r = dosCall(shell, 0x5A00, r);
    if (r.carry) return 1;
    const uint16_t handle = r.ax;
    // The completed path is read back for the caller up to its NUL; the last element is set to NUL
    // in case none was found.
    for (size_t i = 0; i < sizeof name; ++i) {
      name[i] = static_cast<char>(
          shell.machine.read8(transferArea(shell).segment, static_cast<uint16_t>(kNameOffset + i)));
      if (name[i] == '\0') break;
    }
    name[kMaxName] = '\0';
    return takeShared(shell, handle) == 0 ? 0 : 1;
  });
}

int fileAttributes(Shell& shell, const char* name, uint16_t& attributes) {
  return guarded(shell, [&]() -> int {
    const Regs r = onName(shell, 0x4300, name);
    if (r.carry) return r.ax;
    // Set on success only; after an error the caller's variable keeps its old value.
    attributes = r.cx;
    return 0;
  });
}

int readBytes(Shell& shell, uint8_t* buffer, int n) {
  return guarded(shell, [&] { return n <= 0 ? 0 : readShared(shell, buffer, n); });
}

int writeBytes(Shell& shell, const uint8_t* buffer, int n) {
  return guarded(shell, [&] { return writeComplete(shell, buffer, n) ? 0 : 1; });
}

int writeTapeBytes(Shell& shell, const uint8_t* buffer, int n) {
  return guarded(shell, [&] { return writeComplete(shell, buffer, n) ? 0 : -1; });
}

int closeFile(Shell& shell) {
  if (!shell.files.open) return 1;
  // Cleared before the DOS call, so a close that fails is not tried again on the same handle.
  shell.files.open = false;
  return guarded(shell, [&] {
    Regs r;
    r.bx = shell.files.handle;
    return dosCall(shell, 0x3E00, r).carry ? 1 : 0;
  });
}

int renameFile(Shell& shell, const char* from, const char* to) {
  return guarded(shell, [&]() -> int {
    // Function 56h needs both names at once, the old in DS:DX and the new in ES:DI, hence the
    // second name slot. A name too long is refused before DOS is called.
    if (!putName(shell, kSecondNameOffset, to)) return kErrPathNotFound;
    Regs r;
    r.es = transferArea(shell).segment;
    r.di = kSecondNameOffset;
    if (!putName(shell, kNameOffset, from)) return kErrPathNotFound;
    r.ds = r.es;
    r.dx = kNameOffset;
    r = dosCall(shell, 0x5600, r);
    return r.carry ? r.ax : 0;
  });
}

int deleteFile(Shell& shell, const char* name) {
  return guarded(shell, [&]() -> int {
    const Regs r = onName(shell, 0x4100, name);
    return r.carry ? r.ax : 0;
  });
}

int writeStandardOutput(Shell& shell, std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int n = static_cast<int>(text.size());
  // Runs without the shell's critical-error handler and does not consult errorFlag, so only the
  // byte count decides. An empty text makes no DOS write and succeeds.
  return writeHandle(shell, kStandardOutput, bytes, n) == n ? 0 : 1;
}

}  // namespace shell
