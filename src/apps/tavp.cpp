// tavp: the programmer's calculator (TAVRO-P) in the terminal. Reads the options, builds the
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
#include "programmer/ascii_table.h"
#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/session.h"
#include "resident/options.h"
#include "resident/startup.h"
#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/mouse.h"
#include "shell/pause.h"
#include "shell/program_file.h"
#include "shell/tape.h"
#include "shell/windows.h"

namespace {

constexpr const char* kProgramName = "tavp";
constexpr const char* kVersionText = "TAVRO-P 3.00\n";

constexpr const char* kUsageText =
    "usage: tavp [options]\n"
    "TAVRO-P, the programmer's calculator: an RPN calculator of integer words of 1 to 64 bits\n"
    "(and a float mode) that is programmed by keystrokes.\n"
    "\n"
    "Options (the slash and the dash forms are the same; names in any case):\n"
    "  /NOPOP        --nopop        one pop-up in this terminal, then exit\n"
    "  /MONO         --mono         the Face in monochrome\n"
    "  /MOUSE        --mouse        the key boxes take mouse clicks\n"
    "  /WSIZE=n      --wsize=n      word size 1..64 (0 is 64; default 16)\n"
    "  /RADIX=c      --radix=c      start in H(ex), D(ecimal), O(ctal), B(inary) or F(loat)\n"
    "  /ALT          --alt          hotkey Alt+P instead of Alt+Shift+P\n"
    "  /ALT-CTRL     --alt-ctrl     hotkey Alt+Ctrl+P\n"
    "  /TAPEFILE=f   --tapefile=f   the tape file (default TAVP.TAP)\n"
    "  /BATCH[=f]    --batch[=f]    run the key script f (none or -: standard input),\n"
    "                               the tape on standard output\n"
    "  /SCREEN       --screen       with --batch: the final screen after the tape\n"
    "  /HELP         --help         this text\n"
    "  /VERSION      --version      the version\n"
    "\n"
    "Keys: F1 help, F2 tape window, F3 printer, F4 tape file, F5 tape stamp,\n"
    "F6 load a program, F7 save a program, F8 ASCII table, F9 import a number from the\n"
    "screen, F10 export the displayed number; Esc closes a window, then leaves.\n"
    "The printer is the file named by TAV_PRINTER (appended to).\n";

// What start-up step 1 sets up besides the calculator's own state: the Face and the windows
// drawn, the tape, the program files and the ASCII table installed.
void setUpShell(shell::Shell& shell, programmer::AsciiTableWindow& asciiTable) {
  shell::drawFace(shell, programmer::kFaceLabels);
  shell::drawHelpWindow(shell);
  shell::installTape(shell);
  shell::installProgramFiles(shell);
  programmer::installAsciiTable(shell, asciiTable);
  shell::bindFunctionKey(shell, 8, {programmer::showAsciiTable, false});
}

programmer::Base baseOf(resident::Radix radix, programmer::Base unchanged) {
  switch (radix) {
    case resident::Radix::hexadecimal:
      return programmer::Base::hex;
    case resident::Radix::decimal:
      return programmer::Base::dec;
    case resident::Radix::octal:
      return programmer::Base::oct;
    case resident::Radix::binary:
      return programmer::Base::bin;
    case resident::Radix::unchanged:
    case resident::Radix::floatMode:
      return unchanged;
  }
  return unchanged;
}

// The options that set the calculator: word size, base or float mode, monochrome, mouse and
// the tape file. False (with a message) when the tape file name cannot be taken.
bool applySettings(programmer::Calculator& calc, const resident::Settings& settings) {
  programmer::CalculatorState& s = calc.state;
  s.ws = settings.wordSize;
  s.base = baseOf(settings.radix, s.base);
  if (settings.radix == resident::Radix::floatMode) s.floatMode = true;
  calc.shell.windows.monoOption = settings.mono;
  if (settings.mouse) shell::enableMouse(calc.shell);
  if (settings.tapeFileName.empty()) return true;
  if (shell::setTapeFileName(calc.shell, settings.tapeFileName.c_str())) return true;
  std::fprintf(stderr, "%s: the tape file name is too long: %s\n", kProgramName,
               settings.tapeFileName.c_str());
  return false;
}

int runBatchMode(platform::Pc& pc, programmer::Calculator& calc,
                 const resident::Settings& settings) {
  host::BatchRun run;
  run.programName = kProgramName;
  run.screen = settings.screen;
  return host::runBatch(
      pc, calc.shell, settings.batchFile, [&] { programmer::runProgrammerSession(calc); }, run);
}

int runStartUp(platform::Pc& pc, programmer::Calculator& calc, const resident::Settings& settings) {
  host::InteractiveOptions options;
  options.programName = kProgramName;
  options.mouse = settings.mouse;
  int sessionStatus = 0;
  resident::StartupCalls calls;
  calls.runSession = [&] {
    host::InteractiveCalls interactive;
    interactive.beforeScreen = [&] { shell::pause(calc.shell); };
    interactive.session = [&] { programmer::runProgrammerSession(calc); };
    sessionStatus = host::runInteractive(pc, options, interactive);
  };
  calls.installResident = host::residentInstaller(pc, calc.shell, settings, kProgramName,
                                                  [&] { programmer::runProgrammerSession(calc); });
  host::forwardCheckWord(pc.machine, kProgramName, calc.shell.profile.checkWord);
  const int status = resident::startUp(calc.shell, resident::Program::programmer, settings, calls);
  return sessionStatus != 0 ? sessionStatus : status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const resident::Settings settings = resident::parseOptions(resident::Program::programmer, args);
  if (settings.help || settings.version) {
    std::fputs(settings.help ? kUsageText : kVersionText, stdout);
    return 0;
  }

  platform::PcConfig config;
  config.mouse = settings.mouse;
  platform::Pc pc(config);
  pc.dos.config.output = host::consoleOutput(1, host::environmentIsUtf8());

  programmer::Calculator calc(pc.machine);
  programmer::AsciiTableWindow asciiTable;
  setUpShell(calc.shell, asciiTable);
  if (!applySettings(calc, settings)) return 1;

  if (settings.batch) return runBatchMode(pc, calc, settings);
  return runStartUp(pc, calc, settings);
}
