/*
 * Runs one calculator session in the user's terminal and returns an exit status. The descriptors
 * and size are checked before any terminal mode is changed. After that the key source is attached
 * to the Pc, the optional pause runs, and the full raw mode is entered. Drawing, resizing and the
 * bell are callbacks that share the local renderer, so they are valid only while the session call
 * runs. Destructors then undo the set-up in reverse order.
 */
#include "host/interactive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/raw_terminal.h"
#include "host/screen_renderer.h"
#include "host/terminal_source.h"
#include "host/terminfo.h"
#include "host/write_all.h"
#include "platform/pc_devices.h"

namespace host {
namespace {

void refuse(const InteractiveOptions& options, const std::string& why) {
  writeAll(options.errorFd, std::string(options.programName) + ": " + why + "\n");
}

bool isTerminal(const InteractiveOptions& options) {
  return ::isatty(options.inputFd) == 1 && ::isatty(options.outputFd) == 1;
}

// Both dimensions must reach the minimum: 80 columns by 25 rows passes, 80 by 24 does not.
bool faceFits(const TerminalSize& size) {
  return size.rows >= kFaceRows && size.columns >= kFaceColumns;
}

// Columns come first here although TerminalSize is filled rows first, so {25, 80} reads "80 x 25".
std::string sizeText(const TerminalSize& size) {
  return std::to_string(size.columns) + " x " + std::to_string(size.rows);
}

// Undoes what the session set up on the Pc, also when the session ends early.
class SessionWiring {
 public:
  SessionWiring(platform::Pc& pc, TerminalSource& source) : pc_(pc) { pc.setEventSource(&source); }
  ~SessionWiring() {
    // The Pc outlives the session, while the bell callback refers to a renderer local to
    // runInteractive; left in place, a later beep would use a dead object.
    pc_.devices().speaker.onBeep = nullptr;
    pc_.setEventSource(nullptr);
  }
  SessionWiring(const SessionWiring&) = delete;
  SessionWiring& operator=(const SessionWiring&) = delete;

 private:
  platform::Pc& pc_;
};

// The start-up pause runs while the banner is still on the screen, but with the terminal already
// taking keys raw: nothing typed is echoed over the banner, Ctrl-C is a key, and what is typed
// waits for the calculator.
void runBeforeScreen(const InteractiveOptions& options, const TerminalCaps& caps,
                     const InteractiveCalls& calls) {
  // Calling an empty std::function throws, so an absent pause is skipped, along with its raw mode.
  if (!calls.beforeScreen) return;
  RawTerminalOptions keysOnly;
  keysOnly.alternateScreen = false;
  keysOnly.keypadApplicationMode = false;
  keysOnly.kittyKeyboard = false;
  // Lives only until this function returns, so this mode has ended before runInteractive builds
  // the full one.
  RawTerminalMode raw(options.inputFd, options.outputFd, caps, keysOnly);
  calls.beforeScreen();
}

}  // namespace

int runInteractive(platform::Pc& pc, const InteractiveOptions& options,
                   const InteractiveCalls& calls) {
  if (!isTerminal(options)) {
    refuse(options, "needs a terminal for its input and output (key scripts: --batch)");
    return 1;
  }
  const TerminalCaps caps = loadTerminalCaps(std::getenv("TERM"), std::getenv("COLORTERM"));
  TerminalSize size;
  if (!terminalSize(options.outputFd, size) || !faceFits(size)) {
    writeAll(options.outputFd, caps.bel);
    refuse(options, "the terminal is " + sizeText(size) + " cells; the calculator needs " +
                        sizeText({kFaceRows, kFaceColumns}) + " or more");
    return 1;
  }

  TerminalSourceOptions sourceOptions;
  sourceOptions.inputFd = options.inputFd;
  sourceOptions.escapeTimeoutMs = options.escapeTimeoutMs;
  TerminalSource source(sourceOptions);
  // Declared after source, so it is destroyed first and detaches the Pc while the source still
  // exists.
  SessionWiring wiring(pc, source);
  runBeforeScreen(options, caps, calls);

  RawTerminalOptions rawOptions;
  rawOptions.mouse = options.mouse;
  rawOptions.queryTimeoutMs = options.queryTimeoutMs;
  RawTerminalMode mode(options.inputFd, options.outputFd, caps, rawOptions);
  source.addInput(mode.pendingInput());
  // With this set, a key report that carries no event type counts as a press; otherwise it counts
  // as a whole keystroke.
  source.decoder().kittyEvents = mode.kittyKeyboard();

  ScreenRenderer renderer;
  initRenderer(renderer, options.outputFd, caps, size.rows, size.columns);
  Frame frame;
  source.setDrawFrame([&] {
    readMachineFrame(pc.machine, frame);
    renderFrame(renderer, frame);
  });
  source.setWake(mode.resizeEventFd(), [&] {
    // A wake without a pending resize changes nothing, and if the size cannot be read the renderer
    // keeps its old one.
    if (!mode.takeResize()) return;
    TerminalSize now;
    if (terminalSize(options.outputFd, now)) resizeRenderer(renderer, now.rows, now.columns);
  });
  pc.devices().speaker.onBeep = [&] { ringBell(renderer); };

  calls.session();
  return 0;
}

}  // namespace host
