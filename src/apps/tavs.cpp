// tavs: the scientific calculator (TAVRO-S) in the terminal. Reads the options, builds the
// stand-in PC and the calculator on it, and runs the start-up: the banner through DOS, then
// residence (the user's shell, or the command after "--", hosted with the calculator popping
// up over it on the hotkey), or with /NOPOP one pop-up session in this terminal (or, with
// --batch, a key script with the tape on standard output).
#include <cstdio>
#include <string>
#include <vector>

#include "host/batch_runner.h"
#include "host/console_output.h"
#include "host/install_socket.h"
#include "host/interactive.h"
#include "host/resident_host.h"
#include "platform/pc.h"
#include "resident/options.h"
#include "resident/startup.h"
#include "scientific/calculator.h"
#include "scientific/key_table.h"
#include "scientific/session.h"
#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/mouse.h"
#include "shell/pause.h"
#include "shell/program_file.h"
#include "shell/tape.h"
#include "shell/windows.h"

namespace {

constexpr const char* kProgramName = "tavs";
constexpr const char* kVersionText = "TAVRO-S 3.00\n";

constexpr const char* kUsageText =
    "usage: tavs [options]\n"
    "TAVRO-S, the scientific calculator: an RPN calculator with trigonometric functions in\n"
    "three angle modes, hyperbolic, logarithmic and power functions, conversions, statistics\n"
    "and FIX, SCI and ENG display, programmed by keystrokes.\n"
    "\n"
    "Options (the slash and the dash forms are the same; names in any case):\n"
    "  /NOPOP        --nopop        one pop-up in this terminal, then exit\n"
    "  /MONO         --mono         the Face in monochrome\n"
    "  /SCI          --sci          start with the SCI display\n"
    "  /MOUSE        --mouse        the key boxes take mouse clicks\n"
    "  /ALT          --alt          hotkey Alt+S instead of Alt+Shift+S\n"
    "  /ALT-CTRL     --alt-ctrl     hotkey Alt+Ctrl+S\n"
    "  /TAPEFILE=f   --tapefile=f   the tape file (default TAVS.TAP)\n"
    "  /BATCH[=f]    --batch[=f]    run the key script f (none or -: standard input),\n"
    "                               the tape on standard output\n"
    "  /SCREEN       --screen       with --batch: the final screen after the tape\n"
    "  /HELP         --help         this text\n"
    "  /VERSION      --version      the version\n"
    "\n"
    "Keys: F1 help, F2 tape window, F3 printer, F4 tape file, F5 tape stamp,\n"
    "F6 load a program, F7 save a program, F9 import a number from the screen,\n"
    "F10 export the displayed number; Esc closes a window, then leaves.\n"
    "The printer is the file named by TAV_PRINTER (appended to).\n";

// What start-up step 1 sets up besides the calculator's own state: the Face and the windows
// drawn, the tape and the program files installed.
void setUpShell(shell::Shell& shell) {
  shell::drawFace(shell, scientific::kFaceLabels.data());
  shell::drawHelpWindow(shell);
  shell::installTape(shell);
  shell::installProgramFiles(shell);
}

// The options that set the calculator: the SCI display, monochrome, mouse and the tape file.
// False (with a message) when the tape file name cannot be taken.
bool applySettings(scientific::Calculator& calc, const resident::Settings& settings) {
  if (settings.scientificSci) calc.state.displayMode = scientific::DisplayMode::sci;
  calc.shell.windows.monoOption = settings.mono;
  if (settings.mouse) shell::enableMouse(calc.shell);
  if (settings.tapeFileName.empty()) return true;
  if (shell::setTapeFileName(calc.shell, settings.tapeFileName.c_str())) return true;
  std::fprintf(stderr, "%s: the tape file name is too long: %s\n", kProgramName,
               settings.tapeFileName.c_str());
  return false;
}

int runBatchMode(platform::Pc& pc, scientific::Calculator& calc,
                 const resident::Settings& settings) {
  host::BatchRun run;
  run.programName = kProgramName;
  run.screen = settings.screen;
  return host::runBatch(
      pc, calc.shell, settings.batchFile, [&] { scientific::runScientificSession(calc); }, run);
}

int runStartUp(platform::Pc& pc, scientific::Calculator& calc, const resident::Settings& settings) {
  host::InteractiveOptions options;
  options.programName = kProgramName;
  options.mouse = settings.mouse;
  int sessionStatus = 0;
  resident::StartupCalls calls;
  calls.runSession = [&] {
    host::InteractiveCalls interactive;
    interactive.beforeScreen = [&] { shell::pause(calc.shell); };
    interactive.session = [&] { scientific::runScientificSession(calc); };
    sessionStatus = host::runInteractive(pc, options, interactive);
  };
  calls.installResident = host::residentInstaller(pc, calc.shell, settings, kProgramName,
                                                  [&] { scientific::runScientificSession(calc); });
  host::forwardCheckWord(pc.machine, kProgramName, calc.shell.profile.checkWord);
  const int status = resident::startUp(calc.shell, resident::Program::scientific, settings, calls);
  return sessionStatus != 0 ? sessionStatus : status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const resident::Settings settings = resident::parseOptions(resident::Program::scientific, args);
  if (settings.help || settings.version) {
    std::fputs(settings.help ? kUsageText : kVersionText, stdout);
    return 0;
  }

  platform::PcConfig config;
  config.mouse = settings.mouse;
  platform::Pc pc(config);
  pc.dos.config.output = host::consoleOutput(1, host::environmentIsUtf8());

  scientific::Calculator calc(pc.machine);
  setUpShell(calc.shell);
  if (!applySettings(calc, settings)) return 1;

  if (settings.batch) return runBatchMode(pc, calc, settings);
  return runStartUp(pc, calc, settings);
}
