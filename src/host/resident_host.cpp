#include "host/resident_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/foreground_directory.h"
#include "host/grid_renderer.h"
#include "host/hosted_app.h"
#include "host/install_socket.h"
#include "host/raw_terminal.h"
#include "host/residence.h"
#include "host/resident_passthrough.h"
#include "host/resident_source.h"
#include "host/terminfo.h"
#include "host/write_all.h"
#include "platform/pc_devices.h"
#include "resident/startup.h"

namespace host {
namespace {

constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

void report(const ResidentHostOptions& options, const std::string& why) {
  writeAll(options.errorFd, std::string(options.programName) + ": " + why + "\n");
}

// The application could not be started: the system's reason, and the status a shell gives for
// it (126 for a command that exists but cannot be run, 127 for one that is not there).
int reportCannotRun(const ResidentHostOptions& options, const PtyProcess& process) {
  const int error = process.startErrno();
  report(options, "cannot run '" + process.command() + "': " + std::strerror(error));
  return error == ENOENT || error == ENOTDIR ? 127 : 126;
}

// The terminal's modes for the application as it starts. Passing the output through, the
// terminal is left as it is: the application sets what it needs itself.
void startApplicationModes(Residence& r) {
  if (!r.options.redraw) return startPassThrough(r);
  writeGridRaw(r.renderer, r.raw.active() ? r.renderer.caps.rmkx : "");
  if (r.options.mouse) writeGridRaw(r.renderer, kMouseOff);
}

// And as residence ends: passing the output through, what the child wrote last reaches the
// terminal and its modes stay as the child left them.
void endApplicationModes(Residence& r) {
  if (!r.options.redraw) {
    drainOutput(r);
    flush(r.renderer.out);
    return;
  }
  writeGridRaw(r.renderer, modeChanges(r.modesShown, {}));
  r.modesShown = {};
  renderGrid(r.renderer, r.app.pane.grid(), {});
}

RawTerminalOptions rawOptionsFor(const ResidentHostOptions& options) {
  RawTerminalOptions raw;
  raw.kittyKeyboard = false;
  if (!options.redraw) {
    // The terminal stays on its normal screen, in the modes the child sets.
    raw.alternateScreen = false;
    raw.keypadApplicationMode = false;
    raw.resetPenAndCursor = false;
    return raw;
  }
  // Keypad mode and mouse reports are asked for so that the restore string, built in advance
  // for signals and crashes, switches them off; the application's modes are set right after.
  raw.mouse = options.mouse;
  return raw;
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
    report(options, std::string("cannot make the installation socket: ") + std::strerror(error));
    return -1;
  }
  TerminalSize size{kMachineRows, kMachineCols};
  terminalSize(options.outputFd, size);
  HostedApp app(size.rows, size.columns);
  const std::string socketVariable =
      installSocketVariable(options.programName) + "=" + socket.path();
  // Passing its output through, the child writes for the user's own terminal.
  const char* terminalType = options.redraw ? kPaneTerminalType : nullptr;
  const PtyError started = startHostedApp(app, options.command, {socketVariable}, terminalType);
  if (started == PtyError::execFailed) return reportCannotRun(options, app.process);
  if (started != PtyError::none) {
    report(options, "cannot start the application on a pseudo-terminal");
    return -1;
  }

  const TerminalCaps caps = loadTerminalCaps(std::getenv("TERM"), std::getenv("COLORTERM"));
  RawTerminalMode raw(options.inputFd, options.outputFd, caps, rawOptionsFor(options));
  GridRenderer renderer;
  initGridRenderer(renderer, options.outputFd, caps, size.rows, size.columns);

  Residence residence(pc, kernel, app, renderer, socket, raw, options);
  ResidentSource source(residence);
  startApplicationModes(residence);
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
  endApplicationModes(residence);
  return app.endStatus.value_or(1);
}

std::function<int()> residentInstaller(platform::Pc& pc, shell::Shell& shell,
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
    options.redraw = settings.redraw;
    const int status = runResident(pc, kernel, params, options);
    shell.residentKernel = nullptr;
    return status;
  };
}

}  // namespace host
