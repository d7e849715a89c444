// The console and printer functions of the stand-in DOS. The keyboard is read through the
// keyboard service (INT 16h), so whatever hooks it (the resident kernel) sees DOS's reads;
// while DOS waits for a key it issues INT 28h, the idle call, between polls. The printer may
// be a file, a FIFO or a device: it is opened and written without blocking, and a printer
// that has no reader or takes no byte for kPrinterTimeout is not ready.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos_internal.h"

namespace platform::dos_detail {
namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kBell = 0x07;
constexpr uint16_t kMaxStringOutput = 0xFFFF;
constexpr std::chrono::milliseconds kPrinterPollSlice{50};

bool keyWaiting(Machine& m, uint8_t& character) {
  Regs peek;
  peek.ax = 0x0100;
  m.intr(0x16, peek);
  character = peek.al();
  return !peek.zero;
}

uint16_t readKey(Machine& m) {
  Regs read;
  read.ax = 0x0000;
  m.intr(0x16, read);
  return read.ax;
}

// Waits for a key and returns the keyboard service's word: polls, and while nothing is there
// issues the idle call and waits for the next machine event. When no event will ever come,
// the keyboard service's own wait answers. With checkBreak a Ctrl-C raises INT 23h and the
// wait goes on.
uint16_t waitForKey(DosCall& c, bool checkBreak) {
  for (;;) {
    uint8_t character = 0;
    if (!keyWaiting(c.m, character)) {
      Regs idle;
      c.m.intr(0x28, idle);
      if (!keyWaiting(c.m, character) && c.m.waitForEvent(WaitFor::input)) continue;
    }
    const uint16_t key = readKey(c.m);
    if (checkBreak && (key & 0xFF) == kCtrlC) {
      raiseCtrlC(c);
      continue;
    }
    return key;
  }
}

// One character as 01h/07h/08h deliver it: an extended key gives 0 first, then its scan code.
uint8_t nextCharacter(DosCall& c, bool checkBreak) {
  if (c.dos.pendingScan != 0) {
    const uint8_t scan = c.dos.pendingScan;
    c.dos.pendingScan = 0;
    return scan;
  }
  const uint16_t key = waitForKey(c, checkBreak);
  const auto character = static_cast<uint8_t>(key);
  if (character == 0) c.dos.pendingScan = static_cast<uint8_t>(key >> 8);
  return character;
}

void echo(Dos& dos, uint8_t character) {
  const char ch = static_cast<char>(character);
  writeOutput(dos, &ch, 1);
}

bool openPrinter(Dos& dos) {
  if (dos.printerFd >= 0) return true;
  if (!dos.config.printerPath) return false;
  dos.printerFd = ::open(dos.config.printerPath->c_str(),
                         O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
  return dos.printerFd >= 0;
}

std::chrono::steady_clock::time_point monotonicNow(const Dos& dos) {
  return dos.config.monotonic ? dos.config.monotonic() : std::chrono::steady_clock::now();
}

// One write of the byte; a reader gone (EPIPE) is an error, not a SIGPIPE that ends the
// program: the signal is held back for the write and a pending one taken away.
ssize_t writeHoldingSigpipe(int fd, uint8_t byte) {
  sigset_t pipe;
  sigset_t before;
  ::sigemptyset(&pipe);
  ::sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
  const ssize_t n = ::write(fd, &byte, 1);
  const int error = errno;
  if (n < 0 && error == EPIPE && !::sigismember(&before, SIGPIPE)) {
    const timespec none{0, 0};
    while (::sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}

// Waits until the printer takes a byte again or the deadline passes; false at the deadline.
// The machine's events are let in between the slices, as interrupts go on while a real
// machine waits for its printer, so that the outside world (keys, an ending signal) is not
// kept waiting for the printer.
bool waitForPrinter(DosCall& c, std::chrono::steady_clock::time_point deadline) {
  const Dos& dos = c.dos;
  for (;;) {
    c.m.waitForEvent(WaitFor::poll);
    const auto left = deadline - monotonicNow(dos);
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    const auto slice = std::min<std::chrono::steady_clock::duration>(left, kPrinterPollSlice);
    pollfd p{dos.printerFd, POLLOUT, 0};
    const int ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slice).count());
    if (::poll(&p, 1, std::max(ms, 1)) > 0) return true;
  }
}

void closePrinter(Dos& dos) {
  ::close(dos.printerFd);  // a printer put right is opened anew on the retry
  dos.printerFd = -1;
}

// 0 when printed, else the critical-error code of the failure.
int tryPrint(DosCall& c, uint8_t byte) {
  Dos& dos = c.dos;
  if (!openPrinter(dos)) return kCritNotReady;
  const auto deadline = monotonicNow(dos) + kPrinterTimeout;
  for (;;) {
    if (writeHoldingSigpipe(dos.printerFd, byte) == 1) return 0;
    const int error = errno;
    if (error == EINTR) continue;
    if ((error == EAGAIN || error == EWOULDBLOCK) && waitForPrinter(c, deadline)) continue;
    const int code = error == ENOSPC ? kCritOutOfPaper : kCritNotReady;
    closePrinter(dos);
    return code;
  }
}

}  // namespace

bool printByte(DosCall& c, uint8_t byte) {
  for (;;) {
    const int code = tryPrint(c, byte);
    if (code == 0) return true;
    if (!askRetry(c, {static_cast<uint8_t>(code), 0, true, true})) return false;
  }
}

void consoleInputEcho(DosCall& c) {
  const uint8_t character = nextCharacter(c, true);
  echo(c.dos, character);
  c.r.setAl(character);
}

void consoleOutput(DosCall& c) {
  checkCtrlC(c);
  echo(c.dos, c.r.dl());
  c.r.setAl(c.r.dl());
}

// DOS 05h has no error return; a character the handler gave up on is reported with carry.
void printerOutput(DosCall& c) {
  checkCtrlC(c);
  if (!printByte(c, c.r.dl())) failWith(c, kErrGeneralFailure);
}

void directConsole(DosCall& c) {
  if (c.r.dl() != 0xFF) {
    echo(c.dos, c.r.dl());
    c.r.setAl(c.r.dl());
    return;
  }
  uint8_t character = 0;
  if (c.dos.pendingScan == 0 && !keyWaiting(c.m, character)) {
    c.r.zero = true;
    c.r.setAl(0);
    return;
  }
  c.r.zero = false;
  c.r.setAl(nextCharacter(c, false));
}

void consoleInputRaw(DosCall& c) {
  c.r.setAl(nextCharacter(c, false));
}

void consoleInput(DosCall& c) {
  c.r.setAl(nextCharacter(c, true));
}

void stringOutput(DosCall& c) {
  checkCtrlC(c);
  char chunk[128];
  size_t n = 0;
  for (uint16_t i = 0; i < kMaxStringOutput; ++i) {
    const uint8_t byte = c.m.read8(c.r.ds, static_cast<uint16_t>(c.r.dx + i));
    if (byte == '$') break;
    chunk[n++] = static_cast<char>(byte);
    if (n == sizeof chunk) {
      writeOutput(c.dos, chunk, n);
      n = 0;
    }
  }
  writeOutput(c.dos, chunk, n);
  c.r.setAl('$');
}

// DS:DX: maximum (carriage return included), count, then the characters.
void bufferedInput(DosCall& c) {
  const uint16_t seg = c.r.ds;
  const uint16_t base = c.r.dx;
  const uint8_t maximum = c.m.read8(seg, base);
  if (maximum == 0) return;
  uint8_t count = 0;
  auto at = [&](int i) { return static_cast<uint16_t>(base + 2 + i); };
  for (;;) {
    const auto character = static_cast<uint8_t>(waitForKey(c, true));
    if (character == kCarriageReturn) break;
    if (character == 0) continue;  // extended keys are not edited here
    if (character == kBackspace) {
      if (count > 0) {
        --count;
        writeOutput(c.dos, "\b \b", 3);
      }
      continue;
    }
    if (count + 1 >= maximum) {
      echo(c.dos, kBell);
      continue;
    }
    c.m.write8(seg, at(count++), character);
    echo(c.dos, character);
  }
  c.m.write8(seg, at(count), kCarriageReturn);
  c.m.write8(seg, static_cast<uint16_t>(base + 1), count);
  echo(c.dos, kCarriageReturn);
}

void inputStatus(DosCall& c) {
  checkCtrlC(c);
  uint8_t character = 0;
  c.r.setAl(c.dos.pendingScan != 0 || keyWaiting(c.m, character) ? 0xFF : 0x00);
}

}  // namespace platform::dos_detail
