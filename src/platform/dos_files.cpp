// The file functions of the stand-in DOS over the host file system. Names become host paths
// as platform/dos_names.h says. Host errors become the errors DOS reports; those DOS reports
// as critical (write protection, a failing disk) go to INT 24h first, and retry repeats the
// operation. Nothing here waits on a host file: every open is non-blocking.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "platform/dos_internal.h"
#include "platform/dos_names.h"

namespace platform::dos_detail {
namespace {

constexpr int kMaxName = kDosNameLength;
constexpr size_t kChunk = 512;
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr int kMaxLinks = 40;  // symbolic links followed before a name counts as a loop
constexpr int kUniqueAttempts = 64;
constexpr char kUniqueLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr uint32_t kUniqueLetterCount = sizeof kUniqueLetters - 1;
constexpr char kUniqueSuffix[] = ".$$$";
constexpr int kUniqueStemLength = 8;
constexpr int kUniqueNameLength = kUniqueStemLength + sizeof kUniqueSuffix - 1;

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

// The host path of the DOS name at segment:offset; false when the name has no end within
// kMaxName.
bool readHostPath(const DosCall& c, uint16_t segment, uint16_t offset, std::string& path) {
  char name[kMaxName + 1];
  if (!readName(c.m, segment, offset, name)) return false;
  path = hostPath(c.dos, name);
  return true;
}

void openWith(DosCall& c, Op op, int flags, mode_t mode, uint8_t access) {
  std::string path;
  if (!readHostPath(c, c.r.ds, c.r.dx, path)) return failWith(c, kErrPathNotFound);
  if (freeSlot(c.dos) < 0) return failWith(c, kErrTooManyOpenFiles);
  int fd = -1;
  const bool opened = withRetry(
      c, op, c.dos.currentDrive,
      [&] {
        fd = ::open(path.c_str(), flags | kOpenFlags, mode);
        return fd >= 0;
      },
      path.c_str());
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

// The user may write the file: it has a write permission bit (DOS's read-only attribute is
// clear) and the host grants this user writing.
bool userMayWrite(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file path names after its symbolic links are followed (the last link's name when it
// dangles); false when there are too many links.
bool followLinks(std::string path, std::string& file) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    char link[PATH_MAX];
    const ssize_t n = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)
                          ? ::readlink(path.c_str(), link, sizeof link)
                          : -1;
    if (n <= 0) {
      file = path;
      return true;
    }
    const std::string target(link, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (target.front() == '/' || slash == std::string::npos) {
      path = target;
    } else {
      path = path.substr(0, slash + 1) + target;
    }
  }
  return false;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

uint32_t randomNumber(const Dos& dos) {
  if (dos.config.random) return dos.config.random();
  uint32_t value = 0;
  if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  return std::random_device{}();
}

std::string uniqueName(const Dos& dos) {
  std::string name;
  uint32_t bits = randomNumber(dos);
  for (int i = 0; i < kUniqueStemLength; ++i) {
    if (i == 4) bits = randomNumber(dos);
    name += kUniqueLetters[bits % kUniqueLetterCount];
    bits /= kUniqueLetterCount;
  }
  return name + kUniqueSuffix;
}

bool readWhole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
  if (fd < 0) return false;
  char chunk[kChunk];
  ssize_t n = 0;
  bytes.clear();
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
  const int error = errno;
  ::close(fd);
  errno = error;
  return n == 0;
}

bool writeWhole(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Claims the blocks size bytes need before the old contents are touched, so that a full disk
// refuses the save and leaves the file whole. A file system that cannot reserve space is
// written without the claim.
bool reserveSpace(int fd, size_t size) {
  struct stat st {};
  if (size == 0 || ::fstat(fd, &st) != 0) return true;
  const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (error == 0 || (error != ENOSPC && error != EFBIG && error != EDQUOT)) return true;
  // A claim that failed may have lengthened the file: it gets its length back.
  if (::ftruncate(fd, st.st_size) == 0) errno = error;
  return false;
}

bool isRegular(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  errno = EACCES;
  return false;
}

// Replaces the contents of the regular file target (created, when create, as a new file) by
// those of from, which is then removed; they are read whole, and the room they need on the
// disk is claimed, before the target's contents are touched.
void writeOver(DosCall& c, const std::string& from, const std::string& target, bool create) {
  std::string bytes;
  if (!readWhole(from, bytes)) return failWith(c, mapHostError(errno, Op::read, nullptr).error);
  const int flags = O_WRONLY | O_NOFOLLOW | kOpenFlags | (create ? O_CREAT | O_EXCL : 0);
  const bool written = withRetry(
      c, Op::write, c.dos.currentDrive,
      [&] {
        const int fd = ::open(target.c_str(), flags, newFileMode());
        if (fd < 0) return false;
        const bool ok = isRegular(fd) && reserveSpace(fd, bytes.size()) && writeWhole(fd, bytes) &&
                        ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
        const int error = errno;
        if (::close(fd) != 0 && ok) return false;
        errno = error;
        return ok;
      },
      target.c_str());
  if (!written) return;
  ::unlink(from.c_str());
  succeed(c);
}

// Gives from the permission bits mode and renames it to target; across file systems the
// target is written over instead.
void moveOver(DosCall& c, const std::string& from, const std::string& target, mode_t mode) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags);
  if (fd < 0) return failWith(c, mapHostError(errno, Op::remove, from.c_str()).error);
  const bool moded = ::fchmod(fd, mode) == 0;
  ::close(fd);
  if (!moded) return failWith(c, kErrAccessDenied);
  bool crossDevice = false;
  const bool moved = withRetry(
      c, Op::remove, c.dos.currentDrive,
      [&] {
        if (std::rename(from.c_str(), target.c_str()) == 0) return true;
        crossDevice = errno == EXDEV;
        return crossDevice;  // handled below
      },
      from.c_str());
  if (!moved) return;
  if (crossDevice) {
    struct stat st {};
    return writeOver(c, from, target, ::lstat(target.c_str(), &st) != 0);
  }
  succeed(c);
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
  std::string path;
  if (!readHostPath(c, c.r.ds, c.r.dx, path)) return failWith(c, kErrPathNotFound);
  if (withRetry(
          c, Op::remove, c.dos.currentDrive, [&] { return ::unlink(path.c_str()) == 0; },
          path.c_str()))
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

// 4300h: the attributes of the file a name gives (a symbolic link is followed). Read-only
// means the user may not write it; "device" that it is no regular file nor a directory.
void fileAttributes(DosCall& c) {
  if (c.r.al() != 0) return failWith(c, kErrInvalidFunction);
  std::string path;
  if (!readHostPath(c, c.r.ds, c.r.dx, path)) return failWith(c, kErrPathNotFound);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return failWith(c, mapHostError(errno, Op::openRead, path.c_str()).error);
  uint16_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) attributes = kAttrDevice;
  if (!userMayWrite(path, st)) attributes |= kAttrReadOnly;
  c.r.cx = attributes;
  c.r.ax = attributes;
}

// 4400h: device information of a handle; bit 7 set for a device (the standard handles, and a
// host file that is not a regular file), else the file's drive.
void deviceControl(DosCall& c) {
  if (c.r.al() != 0) return failWith(c, kErrInvalidFunction);
  const uint16_t handle = c.r.bx;
  uint16_t info = 0;
  if (isDeviceHandle(handle)) {
    info = kDeviceInfoIsDevice | (handle == 0 ? 0x01 : handle <= 2 ? 0x02 : 0x00);
  } else {
    const DosFile* file = fileFor(c.dos, handle);
    if (!file) return failWith(c, kErrInvalidHandle);
    struct stat st {};
    const bool regular = ::fstat(file->fd, &st) == 0 && S_ISREG(st.st_mode);
    info = regular ? static_cast<uint16_t>(file->drive & 0x3F) : kDeviceInfoIsDevice;
  }
  c.r.dx = info;
  c.r.ax = info;
}

// 56h. An existing target keeps its place and permission bits: a symbolic link is followed to
// the file it names, a file with several links is written in place, and a target that is not
// a regular file or that the user may not write is refused. A new target gets the bits of a
// newly created file. The host replaces an existing target in one step (DOS would refuse it),
// so a file saved beside its target takes its place without a moment of having neither.
void renameFile(DosCall& c) {
  std::string from;
  std::string to;
  if (!readHostPath(c, c.r.ds, c.r.dx, from) || !readHostPath(c, c.r.es, c.r.di, to))
    return failWith(c, kErrPathNotFound);
  std::string target;
  if (!followLinks(to, target)) return failWith(c, kErrPathNotFound);
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return failWith(c, mapHostError(errno, Op::remove, target.c_str()).error);
    return moveOver(c, from, target, newFileMode());
  }
  if (!S_ISREG(st.st_mode) || !userMayWrite(target, st)) return failWith(c, kErrAccessDenied);
  if (st.st_nlink > 1) return writeOver(c, from, target, false);
  moveOver(c, from, target, st.st_mode & 07777);
}

// 5Ah: DS:DX names a directory (ending in "/" or "\", or empty for the current one) with room
// after it; the new file's name is appended there.
void createUniqueFile(DosCall& c) {
  if (c.r.cx & 0x18) return failWith(c, kErrAccessDenied);  // directory or volume label
  char directory[kMaxName + 1];
  if (!readName(c.m, c.r.ds, c.r.dx, directory)) return failWith(c, kErrPathNotFound);
  std::string stem = directory;
  if (!stem.empty() && stem.back() != '/' && stem.back() != '\\') stem += '/';
  if (stem.size() + kUniqueNameLength > static_cast<size_t>(kMaxName))
    return failWith(c, kErrPathNotFound);
  if (freeSlot(c.dos) < 0) return failWith(c, kErrTooManyOpenFiles);
  std::string name;
  int fd = -1;
  const bool created = withRetry(c, Op::create, c.dos.currentDrive, [&] {
    for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
      name = stem + uniqueName(c.dos);
      const std::string path = hostPath(c.dos, name);
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, 0600);
      if (fd >= 0 || errno != EEXIST) return fd >= 0;
    }
    return false;  // errno is EEXIST: every name tried was taken
  });
  if (!created) return;
  for (size_t i = 0; i <= name.size(); ++i)
    c.m.write8(c.r.ds, bufferOffset(c, i), static_cast<uint8_t>(name.c_str()[i]));
  takeHandle(c, fd, 2);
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
