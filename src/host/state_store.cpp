/*
 * Loads and saves a calculator's state as one text file. Loading checks the path, reads the file
 * within a size limit and parses it completely before the shell is changed; text that fails is
 * moved out of the way. Saving builds the text in memory, takes a lock on the directory, writes a
 * temporary file and renames it into place. Failures are reported as a line on the store's error
 * descriptor and as a result value.
 */
#include "host/state_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "shell/shell_state_section.h"

namespace host {
namespace {

constexpr mode_t kDirectoryMode = 0700;
// 1048576 bytes; a file of exactly this size is still read, one byte more gives EFBIG.
constexpr off_t kMaxStateBytes = 1 << 20;

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // Gives up quietly: this writes the error messages themselves, so there is nowhere left to
    // report to.
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void say(const StateStore& store, const std::string& text) {
  writeAll(store.errorFd, std::string(store.programName) + ": " + text + "\n");
}

// The directory to lock and create: "a.state" gives ".", "/a.state" gives "/", and "/x/y/a.state"
// gives "/x/y".
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes every missing directory of path with mode 0700.
void makeDirectories(const std::string& path) {
  // The search starts at 1 to skip a leading slash. For "/x/y/z" this makes "/x" and "/x/y", and
  // the call after the loop makes the whole path. Results are ignored because existing directories
  // fail with EEXIST; a directory that is really absent shows up when the temporary file is
  // created.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), kDirectoryMode);
  ::mkdir(path.c_str(), kDirectoryMode);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; the error of the close, 0 when it went well.
  int close() {
    const int fd = fd_;
    // Cleared before closing so that the destructor cannot close the same number again, which
    // might by then belong to another file.
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Reads the whole file; an errno value, or EFBIG for a file too large to be a state.
int readWhole(int fd, std::string& text) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (st.st_size > kMaxStateBytes) return EFBIG;
  text.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // The file may have shrunk since fstat; only the bytes really read are kept.
  text.resize(done);
  return 0;
}

// stat follows symbolic links, so a link to a regular file passes. An error other than ENOENT
// counts as not regular, which keeps both load and save away from the path.
bool isRegularOrMissing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// rename replaces an earlier .bad file, so only the latest rejected state is kept.
void setAside(const StateStore& store, const char* why) {
  const std::string bad = store.path + ".bad";
  if (::rename(store.path.c_str(), bad.c_str()) == 0) {
    say(store, store.path + ": " + why + "; kept as " + bad + ", starting afresh");
    return;
  }
  say(store, store.path + ": " + why + " (and it could not be renamed: " + std::strerror(errno) +
                 "); starting afresh");
}

// Why the text cannot be used, or nullptr when it was read into the calculator.
const char* useText(const StateStore& store, std::string_view text, shell::Shell& shell,
                    const shell::StateSection& section) {
  shell::StateReader reader;
  if (const shell::StateError e = shell::openState(reader, text, store.programName);
      e != shell::StateError::none)
    return shell::stateErrorText(e);
  // The shell's items are parsed into a separate object and applied last, after the caller's own
  // section has been read too, so a failure in either leaves the shell as it was.
  shell::ShellKept kept;
  if (!shell::readShellSection(reader, kept) || (section.read && !section.read(reader)))
    return "items missing or out of range";
  shell::applyShellSection(shell, kept);
  return nullptr;
}

// Writes text to a new file beside the store's and renames it over the old one; an errno
// value on failure (the new file then removed, the old one untouched).
int replaceFile(const StateStore& store, std::string_view text) {
  // Created in the same directory because rename is atomic only within one file system; mkostemp
  // fills in the X characters in place, so temp then holds the real name.
  std::string temp = store.path + ".XXXXXX";
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno;
  int error = 0;
  for (std::string_view rest = text; !rest.empty() && error == 0;) {
    const ssize_t n = ::write(fd.get(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    // A write that takes nothing sets no errno; making it an error also ends the loop.
    if (n == 0) error = ENOSPC;
    if (n > 0) rest.remove_prefix(static_cast<size_t>(n));
  }
  // Flushed before the rename, so that after a crash the final name does not refer to data that
  // never reached the disk.
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  // The close always runs, and its error counts only if nothing failed earlier; some file systems
  // report a failed write only here.
  if (const int closeError = fd.close(); error == 0) error = closeError;
  if (error == 0 && ::rename(temp.c_str(), store.path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

}  // namespace

StateStore defaultStateStore(const char* programName) {
  StateStore store;
  store.programName = programName;
  store.makeDirectories = true;
  std::string base;
  // An empty or relative value falls through to HOME. With HOME=/home/u and the program tavp, the
  // path becomes /home/u/.local/state/tavro/tavp.state.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return store;
  }
  store.path = base + "/tavro/" + programName + ".state";
  return store;
}

std::string keptStateText(const char* programName, const shell::Shell& shell,
                          const shell::StateSection& section) {
  shell::StateWriter w;
  shell::beginState(w, programName);
  shell::writeShellSection(shell, w);
  // The optional section follows the shell's, the same order in which useText reads them back.
  if (section.write) section.write(w);
  shell::finishState(w);
  return std::move(w.text);
}

KeptLoad loadKeptState(const StateStore& store, shell::Shell& shell,
                       const shell::StateSection& section) {
  if (store.path.empty()) return KeptLoad::fresh;
  // Checked before the open, since opening a FIFO for reading would block until a writer appeared.
  if (!isRegularOrMissing(store.path)) {
    say(store, store.path + ": not a regular file; starting afresh and saving nothing there");
    return KeptLoad::refused;
  }
  FileDescriptor fd(::open(store.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // The usual way out for a missing file, which passes the check above.
    if (errno == ENOENT) return KeptLoad::fresh;
    say(store, store.path + ": cannot be read (" + std::strerror(errno) + "); starting afresh");
    return KeptLoad::refused;
  }
  std::string text;
  if (const int error = readWhole(fd.get(), text); error != 0) {
    if (error == EFBIG) {
      setAside(store, "too large to be a state file");
    } else {
      // A read error says nothing about the content, so the file stays under its name instead of
      // being set aside.
      say(store, store.path + ": cannot be read (" + std::strerror(error) + "); starting afresh");
    }
    return KeptLoad::refused;
  }
  if (const char* why = useText(store, text, shell, section)) {
    setAside(store, why);
    return KeptLoad::refused;
  }
  return KeptLoad::loaded;
}

bool saveKeptState(const StateStore& store, const shell::Shell& shell,
                   const shell::StateSection& section) {
  if (store.path.empty()) {
    say(store, "no directory for the state (neither XDG_STATE_HOME nor HOME is set)");
    return false;
  }
  const std::string directory = directoryOf(store.path);
  if (store.makeDirectories) makeDirectories(directory);
  if (!isRegularOrMissing(store.path)) {
    say(store, store.path + ": not a regular file; the state is not saved");
    return false;
  }
  const std::string text = keptStateText(store.programName, shell, section);
  // The directory is locked rather than the state file, because each save replaces that file and a
  // lock would stay with the old one. The lock ends when the descriptor closes on return.
  FileDescriptor lock(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lock.get() >= 0) ::flock(lock.get(), LOCK_EX);
  if (const int error = replaceFile(store, text); error != 0) {
    say(store, "cannot save the state in " + store.path + " (" + std::strerror(error) +
                   "); the file is left as it was");
    return false;
  }
  return true;
}

}  // namespace host
