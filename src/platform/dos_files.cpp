// The file functions of the stand-in DOS over the host file system. Names are used as the
// caller gives them. Host errors become the errors DOS reports; those DOS reports as critical
// (write protection, a failing disk) go to INT 24h first, and retry repeats the operation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/dos_internal.h"

namespace platform::dos_detail {
namespace {

constexpr int kMaxName = 128;
constexpr size_t kChunk = 512;

enum class Op { openRead, openWrite, create, read, write, remove };

bool writes(Op op) {
  return op != Op::openRead && op != Op::read;
}

struct HostFailure {
  uint16_t error;  // what the function reports with carry
  bool critical = false;
  uint8_t criticalCode = 0;
};

HostFailure critical(uint8_t code, uint16_t error) {
  return {error, true, code};
}

// DOS tells a missing file from a missing directory on its way.
uint16_t notFound(const char* name) {
  if (!name) return kErrFileNotFound;
  const std::string_view path(name);
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return kErrFileNotFound;
  struct stat st {};
  const std::string directory(path.substr(0, slash));
  return ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kErrFileNotFound
                                                                    : kErrPathNotFound;
}

// A denied write (read-only file system, file or directory) is the host's write protection.
HostFailure mapHostError(int err, Op op, const char* name) {
  switch (err) {
    case ENOENT:
      return {op == Op::create ? kErrPathNotFound : notFound(name)};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return {kErrPathNotFound};
    case EMFILE:
    case ENFILE:
      return {kErrTooManyOpenFiles};
    case EBADF:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
      return {kErrAccessDenied};
    case EXDEV:
      return {kErrNotSameDevice};
    case EACCES:
    case EPERM:
      if (!writes(op)) return {kErrAccessDenied};
      [[fallthrough]];
    case EROFS:
      return critical(kCritWriteProtect, op == Op::write ? kErrWriteProtect : kErrAccessDenied);
    case EIO:
      if (op == Op::read) return critical(kCritReadFault, kErrReadFault);
      if (op == Op::write) return critical(kCritWriteFault, kErrWriteFault);
      return critical(kCritGeneralFailure, kErrGeneralFailure);
  }
  return {op == Op::read || op == Op::write ? kErrGeneralFailure : kErrAccessDenied};
}

// Repeats tryOnce (which returns false with errno set) while it fails and the critical-error
// handler answers retry. On failure the function has been failed. name, when given, is the
// file the operation is on.
template <class Attempt>
bool withRetry(DosCall& c, Op op, uint8_t drive, Attempt&& tryOnce, const char* name = nullptr) {
  for (;;) {
    if (tryOnce()) return true;
    if (errno == EINTR) continue;
    const HostFailure f = mapHostError(errno, op, name);
    if (f.critical && askRetry(c, {f.criticalCode, drive, writes(op), false})) continue;
    failWith(c, f.error);
    return false;
  }
}

// The NUL-terminated name at segment:offset; false when it has no end within kMaxName.
bool readName(const Machine& m, uint16_t segment, uint16_t offset, char (&name)[kMaxName + 1]) {
  for (int i = 0; i <= kMaxName; ++i) {
    name[i] = static_cast<char>(m.read8(segment, static_cast<uint16_t>(offset + i)));
    if (name[i] == '\0') return true;
  }
  return false;
}

DosFile* fileFor(Dos& dos, uint16_t handle) {
  const int index = static_cast<int>(handle) - kFirstFileHandle;
  if (index < 0 || index >= kFileHandles || dos.files[index].fd < 0) return nullptr;
  return &dos.files[index];
}

bool isDeviceHandle(uint16_t handle) {
  return handle < kFirstFileHandle;
}

int freeSlot(const Dos& dos) {
  for (int i = 0; i < kFileHandles; ++i)
    if (dos.files[i].fd < 0) return i;
  return -1;
}

// Takes a handle for fd opened with access, or fails with too many open files.
void takeHandle(DosCall& c, int fd, uint8_t access) {
  const int slot = freeSlot(c.dos);
  if (slot < 0) {
    ::close(fd);
    return failWith(c, kErrTooManyOpenFiles);
  }
  c.dos.files[slot] = {fd, access, c.dos.currentDrive};
  c.r.ax = static_cast<uint16_t>(kFirstFileHandle + slot);
}

bool isDirectory(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

void openWith(DosCall& c, Op op, int flags, mode_t mode, uint8_t access) {
  char name[kMaxName + 1];
  if (!readName(c.m, c.r.ds, c.r.dx, name)) return failWith(c, kErrPathNotFound);
  if (freeSlot(c.dos) < 0) return failWith(c, kErrTooManyOpenFiles);
  int fd = -1;
  const bool opened = withRetry(
      c, op, c.dos.currentDrive,
      [&] {
        fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY, mode);
        return fd >= 0;
      },
      name);
  if (!opened) return;
  if (isDirectory(fd)) {
    ::close(fd);
    return failWith(c, kErrAccessDenied);
  }
  takeHandle(c, fd, access);
}

// The far address offset i bytes into the caller's buffer at DS:DX (the offset wraps within
// the segment as on the processor).
uint16_t bufferOffset(const DosCall& c, size_t i) {
  return static_cast<uint16_t>(c.r.dx + i);
}

// Takes the armed write fault when this write is the one it counts down to.
bool takeInjectedFault(Dos& dos) {
  WriteFault& f = dos.writeFault;
  if (f.countdown <= 0) return false;
  return --f.countdown == 0;
}

// Writes the caller's bytes to fd until all are written, the disk is full (a short write) or
// a failure is not retried (the function has been failed then).
bool writeAll(DosCall& c, DosFile& file, uint16_t count, uint16_t& written) {
  bool injected = takeInjectedFault(c.dos);
  written = 0;
  while (written < count) {
    uint8_t chunk[kChunk];
    const size_t n = std::min<size_t>(kChunk, count - written);
    for (size_t i = 0; i < n; ++i) chunk[i] = c.m.read8(c.r.ds, bufferOffset(c, written + i));
    ssize_t done = 0;
    const bool ok = withRetry(c, Op::write, file.drive, [&] {
      if (injected) {
        injected = false;
        errno = c.dos.writeFault.error;
        done = -1;
      } else {
        done = ::write(file.fd, chunk, n);
      }
      if (done >= 0) return true;
      if (errno != ENOSPC && errno != EFBIG) return false;
      done = 0;  // a full disk ends the write short, as DOS reports it
      return true;
    });
    if (!ok) return false;
    if (done == 0) return true;
    written = static_cast<uint16_t>(written + done);
  }
  return true;
}

void truncateHere(DosCall& c, DosFile& file) {
  withRetry(c, Op::write, file.drive, [&] {
    const off_t here = ::lseek(file.fd, 0, SEEK_CUR);
    return here >= 0 && ::ftruncate(file.fd, here) == 0;
  });
}

void writeDevice(DosCall& c, uint16_t handle) {
  const uint16_t count = c.r.cx;
  uint16_t written = 0;
  for (; written < count; ++written) {
    const uint8_t byte = c.m.read8(c.r.ds, bufferOffset(c, written));
    if (handle == 1 || handle == 2) {
      const char ch = static_cast<char>(byte);
      writeOutput(c.dos, &ch, 1);
    } else if (handle == 4 && !printByte(c, byte)) {
      return failWith(c, kErrGeneralFailure);
    }
  }
  c.r.ax = written;
}

}  // namespace

void createFile(DosCall& c) {
  if (c.r.cx & 0x18) return failWith(c, kErrAccessDenied);  // directory or volume label
  const mode_t mode = (c.r.cx & 0x01) ? 0444 : 0666;
  openWith(c, Op::create, O_RDWR | O_CREAT | O_TRUNC, mode, 2);
}

void openFile(DosCall& c) {
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  const uint8_t access = c.r.al() & 0x07;
  if (access > 2) return failWith(c, kErrInvalidAccess);
  openWith(c, access == 0 ? Op::openRead : Op::openWrite, kFlags[access], 0, access);
}

void closeFile(DosCall& c) {
  if (isDeviceHandle(c.r.bx)) return succeed(c);
  DosFile* file = fileFor(c.dos, c.r.bx);
  if (!file) return failWith(c, kErrInvalidHandle);
  const int result = ::close(file->fd);
  *file = {};
  // Data the host could not write back is lost: say so rather than report a clean close.
  if (result != 0 && errno != EINTR) return failWith(c, kErrGeneralFailure);
  succeed(c);
}

void readFile(DosCall& c) {
  const uint16_t handle = c.r.bx;
  if (isDeviceHandle(handle)) {
    c.r.ax = 0;  // no input device: end of file
    return;
  }
  DosFile* file = fileFor(c.dos, handle);
  if (!file) return failWith(c, kErrInvalidHandle);
  const uint16_t count = c.r.cx;
  uint16_t total = 0;
  while (total < count) {
    uint8_t chunk[kChunk];
    const size_t want = std::min<size_t>(kChunk, count - total);
    ssize_t got = 0;
    if (!withRetry(c, Op::read, file->drive, [&] {
          got = ::read(file->fd, chunk, want);
          return got >= 0;
        }))
      return;
    for (ssize_t i = 0; i < got; ++i) c.m.write8(c.r.ds, bufferOffset(c, total + i), chunk[i]);
    total = static_cast<uint16_t>(total + got);
    if (static_cast<size_t>(got) < want) break;
  }
  c.r.ax = total;
}

void writeFile(DosCall& c) {
  const uint16_t handle = c.r.bx;
  if (isDeviceHandle(handle)) return writeDevice(c, handle);
  DosFile* file = fileFor(c.dos, handle);
  if (!file) return failWith(c, kErrInvalidHandle);
  if (file->access == 0) return failWith(c, kErrAccessDenied);
  if (c.r.cx == 0) {
    truncateHere(c, *file);
    if (!c.r.carry) c.r.ax = 0;
    return;
  }
  uint16_t written = 0;
  if (writeAll(c, *file, c.r.cx, written)) c.r.ax = written;
}

void deleteFile(DosCall& c) {
  char name[kMaxName + 1];
  if (!readName(c.m, c.r.ds, c.r.dx, name)) return failWith(c, kErrPathNotFound);
  if (withRetry(
          c, Op::remove, c.dos.currentDrive, [&] { return ::unlink(name) == 0; }, name))
    succeed(c);
}

void seekFile(DosCall& c) {
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  const uint8_t method = c.r.al();
  if (method > 2) return failWith(c, kErrInvalidFunction);
  if (isDeviceHandle(c.r.bx)) {
    c.r.ax = c.r.dx = 0;
    return;
  }
  DosFile* file = fileFor(c.dos, c.r.bx);
  if (!file) return failWith(c, kErrInvalidHandle);
  const uint32_t raw = static_cast<uint32_t>(c.r.cx) << 16 | c.r.dx;
  const off_t offset = method == 0 ? static_cast<off_t>(raw) : static_cast<int32_t>(raw);
  const off_t position = ::lseek(file->fd, offset, kWhence[method]);
  if (position < 0) return failWith(c, kErrInvalidFunction);
  c.r.ax = static_cast<uint16_t>(position);
  c.r.dx = static_cast<uint16_t>(position >> 16);
}

// The host's rename: an existing target is replaced in one step (DOS would refuse it), so a
// file saved beside its target can take the target's place without a moment of having neither.
void renameFile(DosCall& c) {
  char from[kMaxName + 1];
  char to[kMaxName + 1];
  if (!readName(c.m, c.r.ds, c.r.dx, from) || !readName(c.m, c.r.es, c.r.di, to))
    return failWith(c, kErrPathNotFound);
  if (withRetry(
          c, Op::remove, c.dos.currentDrive, [&] { return std::rename(from, to) == 0; }, from))
    succeed(c);
}

void closeAll(Dos& dos) {
  for (DosFile& file : dos.files) {
    if (file.fd >= 0) ::close(file.fd);
    file = {};
  }
  if (dos.printerFd >= 0) ::close(dos.printerFd);
  dos.printerFd = -1;
}

}  // namespace platform::dos_detail
