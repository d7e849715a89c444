#include "host/resident_host.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/foreground_directory.h"
#include "host/grid_renderer.h"
#include "host/hosted_app.h"
#include "host/install_socket.h"
#include "host/key_decoder.h"
#include "host/raw_terminal.h"
#include "host/terminfo.h"
#include "platform/bios_data_area.h"
#include "platform/bios_timer.h"
#include "platform/event_pump.h"
#include "platform/mouse.h"
#include "platform/pc_devices.h"
#include "resident/startup.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr size_t kInputCapacity = 4096;
// The most of the child's output parsed before the terminal's input is looked at again.
constexpr size_t kPumpBytes = 256 * 1024;
constexpr milliseconds kLookInterval{1};
// Without a process descriptor the child's exit is looked for this often once its terminal
// has been hung up.
constexpr int kExitLookMs = 100;
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

int msUntil(Clock::time_point now, Clock::time_point when) {
  if (when <= now) return 0;
  const auto ms = (duration_cast<microseconds>(when - now).count() + 999) / 1000;
  return static_cast<int>(std::min<decltype(ms)>(ms, 1 << 30));
}

int earliest(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// Keystrokes in the BIOS buffer.
int biosKeystrokes(const platform::Machine& m) {
  using namespace platform::bda;
  const int head = m.read16(kSegment, kKeyboardHead);
  const int tail = m.read16(kSegment, kKeyboardTail);
  const int size = m.read16(kSegment, kKeyboardEnd) - m.read16(kSegment, kKeyboardStart);
  if (size <= 0) return 0;
  return ((tail - head + size) % size) / 2;
}

int openProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// A mouse report on the terminal, where the machine's screen is the window: cells outside it
// count as its nearest edge, so that a release outside still ends the click.
void deliverMouseInWindow(platform::Pc& pc, const MouseReport& report,
                          const MachineWindow& window) {
  constexpr int kUnits = platform::kMouseUnitsPerCell;
  const int col = std::clamp(report.column - window.left, 0, kMachineCols - 1);
  const int row = std::clamp(report.row - window.top, 0, kMachineRows - 1);
  platform::deliverMouse(pc, static_cast<uint16_t>(col * kUnits + report.x % kUnits),
                         static_cast<uint16_t>(row * kUnits + report.y % kUnits), report.buttons);
}

// SIGHUP (the user's terminal went away), SIGTERM and SIGINT end residence in order (the
// child hung up, the terminal and the socket's directory put back) instead of at once: while
// this lives they are blocked and read from a descriptor the event source polls. The child was
// started before, so it keeps its own signals.
class EndingSignals {
 public:
  EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) ::sigprocmask(SIG_SETMASK, &saved_, nullptr);  // the terminal's handlers, then
  }
  ~EndingSignals() {
    if (fd_ >= 0) ::close(fd_);
    ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  int fd() const { return fd_; }
  // The signal that came, 0 when none.
  int take() {
    signalfd_siginfo info{};
    if (::read(fd_, &info, sizeof info) != sizeof info) return 0;
    return static_cast<int>(info.ssi_signo);
  }

 private:
  int fd_ = -1;
  sigset_t saved_;
};

struct Parts {
  platform::Pc& pc;
  resident::ResidentKernel& kernel;
  HostedApp& app;
  GridRenderer& renderer;
  InstallSocket& socket;
  RawTerminalMode& raw;
  const ResidentHostOptions& options;
};

class ResidentSource final : public platform::EventSource {
 public:
  explicit ResidentSource(const Parts& parts) : p_(parts) {
    processFd_ = openProcessDescriptor(p_.app.process.pid());
    addInput(p_.raw.pendingInput());
  }
  ~ResidentSource() override {
    if (processFd_ >= 0) ::close(processFd_);
  }
  ResidentSource(const ResidentSource&) = delete;
  ResidentSource& operator=(const ResidentSource&) = delete;

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    switch (what) {
      case platform::WaitFor::input:
        return waitForInput(pc);
      case platform::WaitFor::time:
        return waitForTime(pc);
      case platform::WaitFor::poll:
        poll(pc);
        return true;
    }
    return false;
  }

  // The pop-up entry's frame around the session: false when the terminal cannot show it.
  bool beginPopup();
  void endPopup();

  // The terminal's modes for the application as it starts.
  void startApplicationModes() {
    writeGridRaw(p_.renderer, p_.raw.active() ? p_.renderer.caps.rmkx : "");
    if (p_.options.mouse) writeGridRaw(p_.renderer, kMouseOff);
  }
  // And as residence ends.
  void endApplicationModes() {
    writeGridRaw(p_.renderer, modeChanges(modesShown_, {}));
    modesShown_ = {};
    renderGrid(p_.renderer, p_.app.pane.grid(), {});
  }

 private:
  bool waitForInput(platform::Pc& pc);
  bool waitForTime(platform::Pc& pc);
  void poll(platform::Pc& pc);
  bool kernelWantsTicks() const { return resident::wantsTicks(p_.kernel); }
  void followTime();
  bool deliverOwedTicks(platform::Pc& pc);
  bool deliverInput(platform::Pc& pc);
  bool deliverDecoded(platform::Pc& pc, const DecodedInput& decoded, std::string_view bytes);
  bool applicationGone() const { return !popup_ && p_.app.endStatus.has_value(); }

  void waitAndRead(int timeoutMs);
  void readInput();
  void addInput(std::string_view bytes);
  void readOutput();
  void noticeExit();
  void onResize();
  void applySize(int rows, int cols);

  bool frameWanted() const;
  int frameWaitMs() const;
  void drawFrame(bool beforeBlocking);
  int timeoutMs() const;

  int msSinceLastByte() const;
  int escapeWaitMs() const;

  Parts p_;
  KeyDecoder decoder_;
  char input_[kInputCapacity] = {};
  size_t inputLength_ = 0;
  bool inputEnded_ = false;
  Clock::time_point lastByte_{};
  Clock::time_point lastLook_{};

  bool followingTime_ = false;
  Clock::time_point tickOrigin_{};
  uint64_t ticksDelivered_ = 0;

  Clock::time_point lastFrame_{};
  bool popup_ = false;
  MachineWindow window_;
  Frame machineFrame_;
  InputModes modesShown_;  // what the user's terminal was told while no pop-up is up
  std::optional<TerminalSize> resizeAfterPopup_;
  bool ptyHungUp_ = false;
  int processFd_ = -1;
  EndingSignals endingSignals_;
};

// ---- waits ----

bool ResidentSource::waitForInput(platform::Pc& pc) {
  if (!kernelWantsTicks()) {
    const bool owed = followingTime_ && deliverOwedTicks(pc);
    followingTime_ = false;
    if (owed) return true;
  }
  for (;;) {
    if (kernelWantsTicks()) {
      followTime();
      if (deliverOwedTicks(pc)) return true;
    }
    if (deliverInput(pc)) return true;
    if (applicationGone()) return false;
    if (popup_ && ((inputEnded_ && inputLength_ == 0) || p_.app.endStatus)) return false;
    drawFrame(true);
    waitAndRead(timeoutMs());
  }
}

bool ResidentSource::waitForTime(platform::Pc& pc) {
  followTime();
  for (;;) {
    if (deliverOwedTicks(pc)) return true;
    if (deliverInput(pc)) return true;
    if (applicationGone()) return false;
    drawFrame(true);
    waitAndRead(timeoutMs());
  }
}

void ResidentSource::poll(platform::Pc& pc) {
  const Clock::time_point now = Clock::now();
  if (now - lastLook_ >= kLookInterval) {
    lastLook_ = now;
    waitAndRead(0);
  }
  if (followingTime_) deliverOwedTicks(pc);
  deliverInput(pc);
  drawFrame(false);
}

void ResidentSource::followTime() {
  if (followingTime_) return;
  followingTime_ = true;
  tickOrigin_ = Clock::now();
  ticksDelivered_ = 0;
}

bool ResidentSource::deliverOwedTicks(platform::Pc& pc) {
  const uint64_t due = platform::ticksIn(duration_cast<microseconds>(Clock::now() - tickOrigin_));
  if (due <= ticksDelivered_) return false;
  for (; ticksDelivered_ < due; ++ticksDelivered_) platform::deliverTick(pc);
  return true;
}

int ResidentSource::timeoutMs() const {
  int timeout = frameWaitMs();
  if (followingTime_) {
    const auto next = tickOrigin_ + platform::timeOfTick(ticksDelivered_ + 1);
    timeout = earliest(timeout, msUntil(Clock::now(), next));
  }
  if (inputLength_ > 0) timeout = earliest(timeout, escapeWaitMs());
  if (processFd_ < 0 && p_.app.outputEnded) timeout = earliest(timeout, kExitLookMs);
  return timeout;
}

// ---- the terminal's input ----

bool ResidentSource::deliverInput(platform::Pc& pc) {
  const int timeout = p_.options.escapeTimeoutMs;
  while (inputLength_ > 0) {
    // Nothing more can finish a sequence once the input has ended or the buffer is full.
    const bool finalBytes = inputEnded_ || inputLength_ == kInputCapacity;
    const DecodedInput decoded = decodeInput(decoder_, {input_, inputLength_},
                                             finalBytes ? timeout : msSinceLastByte(), timeout);
    if (decoded.result == DecodeResult::partial) return false;
    const size_t consumed = std::min(std::max<size_t>(decoded.consumed, 1), inputLength_);
    const bool delivered = deliverDecoded(pc, decoded, {input_, consumed});
    std::memmove(input_, input_ + consumed, inputLength_ - consumed);
    inputLength_ -= consumed;
    if (delivered) return true;
  }
  return false;
}

// True when something reached the PC. While no pop-up is up, the bytes of a keystroke are
// kept for the application's read; bytes the PC makes nothing of go to the child in their
// turn; the hotkey's bytes are dropped.
bool ResidentSource::deliverDecoded(platform::Pc& pc, const DecodedInput& decoded,
                                    std::string_view bytes) {
  const bool complete = decoded.result == DecodeResult::complete;
  if (popup_) {
    if (!complete) return false;
    if (decoded.isMouse) {
      deliverMouseInWindow(pc, decoded.mouse, window_);
    } else {
      platform::deliverScanCodes(pc, decoded.scanCodes.view());
    }
    return true;
  }
  if (!complete || decoded.isMouse) {
    p_.app.typed.typed(bytes, 0);
    std::string ready;
    p_.app.typed.takeReady(ready);
    sendToChild(p_.app, ready);
    return false;
  }
  const int before = biosKeystrokes(pc.machine);
  const bool pendingBefore = kernelWantsTicks();
  platform::deliverScanCodes(pc, decoded.scanCodes.view());
  if (!pendingBefore && kernelWantsTicks()) return true;  // the hotkey
  const int added = biosKeystrokes(pc.machine) - before;
  p_.app.typed.typed(bytes, std::max(added, 0));
  if (added <= 0) {
    std::string ready;
    p_.app.typed.takeReady(ready);
    sendToChild(p_.app, ready);
  }
  return true;
}

void ResidentSource::addInput(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kInputCapacity - inputLength_);
  std::memcpy(input_ + inputLength_, bytes.data(), n);
  inputLength_ += n;
  if (n > 0) lastByte_ = Clock::now();
}

void ResidentSource::readInput() {
  const size_t room = kInputCapacity - inputLength_;
  if (room == 0) return;
  const ssize_t n = ::read(p_.options.inputFd, input_ + inputLength_, room);
  if (n > 0) {
    inputLength_ += static_cast<size_t>(n);
    lastByte_ = Clock::now();
    return;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputEnded_ = true;
}

int ResidentSource::msSinceLastByte() const {
  const auto ms = duration_cast<milliseconds>(Clock::now() - lastByte_).count();
  return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 1 << 30));
}

int ResidentSource::escapeWaitMs() const {
  return msUntil(Clock::now(), lastByte_ + milliseconds(p_.options.escapeTimeoutMs));
}

// ---- descriptors ----

void ResidentSource::waitAndRead(int timeoutMs) {
  enum Slot { input, resize, socket, process, ending, pty, slots };
  pollfd fds[slots];
  int index[slots];
  nfds_t count = 0;
  const auto add = [&](Slot slot, int fd, short events) {
    index[slot] = -1;
    if (fd < 0 || events == 0) return;
    index[slot] = static_cast<int>(count);
    fds[count++] = {fd, events, 0};
  };
  add(input, inputEnded_ || inputLength_ == kInputCapacity ? -1 : p_.options.inputFd, POLLIN);
  add(resize, p_.raw.resizeEventFd(), POLLIN);
  add(socket, p_.socket.eventFd(), POLLIN);
  add(process, p_.app.endStatus ? -1 : processFd_, POLLIN);
  add(ending, p_.app.endStatus ? -1 : endingSignals_.fd(), POLLIN);
  short ptyEvents = 0;
  if (!popup_ && !p_.app.outputEnded) ptyEvents |= POLLIN;
  if (p_.app.process.pendingInput() > 0 && !ptyHungUp_) ptyEvents |= POLLOUT;
  add(pty, p_.app.process.masterFd(), ptyEvents);

  if (::poll(fds, count, timeoutMs) < 0) return;  // a signal: look again
  const auto ready = [&](Slot slot) { return index[slot] >= 0 && fds[index[slot]].revents != 0; };
  if (ready(input)) readInput();
  if (ready(resize)) onResize();
  if (ready(socket)) p_.socket.serve();
  if (ready(pty)) {
    const short revents = fds[index[pty]].revents;
    if ((revents & POLLOUT) != 0) p_.app.process.flushInput();
    if (!popup_) {
      readOutput();
    } else if ((revents & (POLLHUP | POLLERR)) != 0) {
      ptyHungUp_ = true;  // read when the pop-up is over
    }
  }
  if (ready(process) || (processFd_ < 0 && p_.app.outputEnded)) noticeExit();
  if (ready(ending)) {
    const int signal = endingSignals_.take();
    if (signal > 0 && !p_.app.endStatus) p_.app.endStatus = 128 + signal;
  }
}

void ResidentSource::readOutput() {
  pumpHostedOutput(p_.app, kPumpBytes);
  if (p_.app.pane.takeBells() > 0) ringGridBell(p_.renderer);
  if (p_.app.modes.modes != modesShown_) {
    writeGridRaw(p_.renderer, modeChanges(modesShown_, p_.app.modes.modes));
    modesShown_ = p_.app.modes.modes;
  }
  if (p_.app.outputEnded && processFd_ < 0) noticeExit();
}

void ResidentSource::noticeExit() {
  hostedAppEnded(p_.app);
}

void ResidentSource::onResize() {
  if (!p_.raw.takeResize()) return;
  TerminalSize size;
  if (!terminalSize(p_.options.outputFd, size)) return;
  resizeGridRenderer(p_.renderer, size.rows, size.columns);
  if (popup_) {
    resizeAfterPopup_ = size;
    return;
  }
  applySize(size.rows, size.columns);
}

void ResidentSource::applySize(int rows, int cols) {
  p_.app.pane.resize(rows, cols);
  p_.app.process.resize({rows, cols});
}

// ---- frames ----

bool ResidentSource::frameWanted() const {
  return popup_ || p_.app.pane.grid().damaged() || p_.renderer.redrawPending ||
         p_.renderer.bellPending || p_.renderer.out.used > 0;
}

int ResidentSource::frameWaitMs() const {
  if (popup_ || !frameWanted()) return -1;
  return msUntil(Clock::now(), lastFrame_ + p_.options.refreshInterval);
}

// While the pop-up is up every wait that blocks draws first, and a poll at most once per
// refresh interval; otherwise the application's screen is drawn when it changed, at most once
// per refresh interval.
void ResidentSource::drawFrame(bool beforeBlocking) {
  if (!frameWanted()) return;
  const Clock::time_point now = Clock::now();
  const bool due = now - lastFrame_ >= p_.options.refreshInterval;
  if (!due && !(popup_ && beforeBlocking)) return;
  lastFrame_ = now;
  PcOverlay overlay;
  if (popup_) {
    readMachineFrame(p_.pc.machine, machineFrame_);
    overlay = {&machineFrame_, window_.top, window_.left};
  }
  renderGrid(p_.renderer, p_.app.pane.grid(), overlay);
  p_.app.pane.clearDamage();
}

// ---- the pop-up ----

void copyWindowToVideoMemory(platform::Pc& pc, const CellGrid& grid, const MachineWindow& window) {
  using namespace platform::bda;
  platform::Machine& m = pc.machine;
  PcTextPage page;
  copyMachineWindow(grid, window, pc.config().video, page);
  const uint16_t segment = m.read8(kSegment, kVideoMode) == 7 ? 0xB000 : 0xB800;
  const uint16_t start = m.read16(kSegment, kPageStart);
  for (size_t i = 0; i < page.size(); ++i)
    m.write8(segment, static_cast<uint16_t>(start + i), page[i]);
  const uint8_t activePage = m.read8(kSegment, kActivePage) & 7;
  m.write16(kSegment, static_cast<uint16_t>(kCursorPositions + 2 * activePage),
            static_cast<uint16_t>(window.cursorRow << 8 | window.cursorCol));
}

bool ResidentSource::beginPopup() {
  const std::optional<MachineWindow> window = machineWindow(p_.app.pane.grid());
  if (!window || p_.renderer.rows < kMachineRows || p_.renderer.cols < kMachineCols) {
    ringGridBell(p_.renderer);
    renderGrid(p_.renderer, p_.app.pane.grid(), {});
    p_.app.pane.clearDamage();
    return false;
  }
  window_ = *window;
  copyWindowToVideoMemory(p_.pc, p_.app.pane.grid(), window_);
  std::string modes = modeChanges(modesShown_, {});
  modes += p_.renderer.caps.smkx;
  if (p_.options.mouse) modes += kMouseOn;
  writeGridRaw(p_.renderer, modes);
  popup_ = true;
  followingTime_ = false;
  return true;
}

void ResidentSource::endPopup() {
  popup_ = false;
  ptyHungUp_ = false;
  followingTime_ = false;
  std::string modes(p_.renderer.caps.rmkx);
  if (p_.options.mouse) modes += kMouseOff;
  modes += modeChanges({}, modesShown_);
  writeGridRaw(p_.renderer, modes);
  popupEndedDuringRead(p_.pc.machine, p_.app);
  if (resizeAfterPopup_) applySize(resizeAfterPopup_->rows, resizeAfterPopup_->columns);
  resizeAfterPopup_.reset();
  requestGridRedraw(p_.renderer);
  lastFrame_ = {};
}

// ---- setting up ----

std::string errorText(int error) {
  return std::strerror(error);
}

void report(const ResidentHostOptions& options, const std::string& why) {
  writeAll(options.errorFd, std::string(options.programName) + ": " + why + "\n");
}

// Puts back what residence changed on the Pc, whatever way it ends.
class PcWiring {
 public:
  PcWiring(platform::Pc& pc, ResidentSource& source, GridRenderer& renderer) : pc_(pc) {
    savedOutput_ = pc.dos.config.output;
    // The application owns the screen now: DOS's console output has nowhere to go.
    pc.dos.config.output = [](std::string_view) {};
    pc.setEventSource(&source);
    pc.devices().speaker.onBeep = [&renderer] { ringGridBell(renderer); };
  }
  ~PcWiring() {
    pc_.devices().speaker.onBeep = nullptr;
    pc_.setEventSource(nullptr);
    pc_.dos.config.output = savedOutput_;
  }
  PcWiring(const PcWiring&) = delete;
  PcWiring& operator=(const PcWiring&) = delete;

 private:
  platform::Pc& pc_;
  platform::DosOutput savedOutput_;
};

}  // namespace

int runResident(platform::Pc& pc, resident::ResidentKernel& kernel, resident::ResidentParams params,
                const ResidentHostOptions& options) {
  if (::isatty(options.inputFd) != 1 || ::isatty(options.outputFd) != 1) {
    report(options, "staying resident needs a terminal for its input and output");
    return -1;
  }
  InstallSocket socket;
  if (const int error = socket.open(options.programName, params.checkWord, params.replyWord)) {
    report(options, "cannot make the installation socket: " + errorText(error));
    return -1;
  }
  TerminalSize size{kMachineRows, kMachineCols};
  terminalSize(options.outputFd, size);
  HostedApp app(size.rows, size.columns);
  const std::string socketVariable =
      installSocketVariable(options.programName) + "=" + socket.path();
  if (startHostedApp(app, options.command, {socketVariable}) != PtyError::none) {
    report(options, "cannot start the application on a pseudo-terminal");
    return -1;
  }

  const TerminalCaps caps = loadTerminalCaps(std::getenv("TERM"), std::getenv("COLORTERM"));
  // Keypad mode and mouse reports are asked for so that the restore string, built in advance
  // for signals and crashes, switches them off; the application's modes are set right after.
  RawTerminalOptions rawOptions;
  rawOptions.kittyKeyboard = false;
  rawOptions.mouse = options.mouse;
  RawTerminalMode raw(options.inputFd, options.outputFd, caps, rawOptions);
  GridRenderer renderer;
  initGridRenderer(renderer, options.outputFd, caps, size.rows, size.columns);

  ResidentSource source({pc, kernel, app, renderer, socket, raw, options});
  source.startApplicationModes();
  PcWiring wiring(pc, source, renderer);
  pc.dos.config.currentDirectory = [fd = app.process.masterFd()] {
    return foregroundDirectory(fd);
  };

  const resident::PopupEntry session = params.popupEntry;
  params.popupEntry = [&source, session](platform::Machine& machine) {
    if (!source.beginPopup()) return;
    if (session) session(machine);
    source.endPopup();
  };
  if (resident::installResident(pc.machine, kernel, params) != resident::kResident) return -1;

  runApplication(pc.machine, app);
  source.endApplicationModes();
  return app.endStatus.value_or(1);
}

std::function<void()> residentInstaller(platform::Pc& pc, shell::Shell& shell,
                                        const resident::Settings& settings, const char* programName,
                                        std::function<void()> session) {
  return [&pc, &shell, &settings, programName, session = std::move(session)] {
    resident::ResidentKernel kernel;
    resident::connectExport(shell, kernel);
    resident::ResidentParams params;
    params.hotkeyMask = settings.hotkeyMask;
    params.hotkeyScan = shell.profile.hotkeyScan;
    params.checkWord = shell.profile.checkWord;
    params.replyWord = resident::kInstalledReply;
    params.video = &shell.video;
    params.popupEntry = [&session](platform::Machine&) { session(); };
    ResidentHostOptions options;
    options.programName = programName;
    options.command = settings.command;
    options.mouse = settings.mouse;
    const int status = runResident(pc, kernel, params, options);
    shell.residentKernel = nullptr;
    if (status >= 0) std::exit(status);
  };
}

}  // namespace host
