#include "host/program_main.h"

#include <cstdio>
#include <vector>

#include "host/batch_runner.h"
#include "host/console_output.h"
#include "host/install_socket.h"
#include "host/interactive.h"
#include "host/resident_host.h"
#include "platform/pc.h"
#include "resident/banner.h"
#include "resident/startup.h"
#include "shell/mouse.h"
#include "shell/tape.h"
#include "shell/windows.h"

namespace host {
namespace {

// What start-up step 1 sets up besides the calculator's own state: the Face and the windows
// drawn, the tape and the program files installed, then the program's own windows.
void setUpShell(const Calculator& calc) {
  shell::drawFace(calc.shell, calc.faceLabels);
  shell::drawHelpWindow(calc.shell);
  shell::installTape(calc.shell);
  shell::installProgramFiles(calc.shell);
  if (calc.installWindows) calc.installWindows();
}

// The options every program shares (monochrome, mouse, tape file), then the program's own.
// False (with a message) when the tape file name cannot be taken.
bool applySettings(const Calculator& calc, const resident::Settings& settings) {
  calc.shell.windows.monoOption = settings.mono;
  if (settings.mouse) shell::enableMouse(calc.shell);
  if (calc.applyOptions) calc.applyOptions(settings);
  if (settings.tapeFileName.empty()) return true;
  if (shell::setTapeFileName(calc.shell, settings.tapeFileName.c_str())) return true;
  std::fprintf(stderr, "%s: the tape file name is too long: %s\n", calc.shell.profile.programName,
               settings.tapeFileName.c_str());
  return false;
}

int runBatchMode(platform::Pc& pc, const Calculator& calc, const resident::Settings& settings) {
  BatchRun run;
  run.programName = calc.shell.profile.programName;
  run.screen = settings.screen;
  return runBatch(pc, calc.shell, settings.batchFile, calc.session, run);
}

int runStartUp(const Program& program, platform::Pc& pc, const Calculator& calc,
               const resident::Settings& settings) {
  shell::Shell& shell = calc.shell;
  InteractiveOptions options;
  options.programName = shell.profile.programName;
  options.mouse = settings.mouse;
  int sessionStatus = 0;
  resident::StartupCalls calls;
  calls.runSession = [&] {
    InteractiveCalls interactive;
    interactive.beforeScreen = [&] { program.startupPause(shell); };
    interactive.session = calc.session;
    sessionStatus = runInteractive(pc, options, interactive);
  };
  calls.installResident =
      residentInstaller(pc, shell, settings, shell.profile.programName, calc.session);
  forwardCheckWord(pc.machine, shell.profile.programName, shell.profile.checkWord);
  const int status = resident::startUp(shell, settings, calls);
  return sessionStatus != 0 ? sessionStatus : status;
}

int runProgram(const Program& program, const resident::Settings& settings) {
  platform::PcConfig config;
  config.mouse = settings.mouse;
  platform::Pc pc(config);
  pc.dos.config.output = consoleOutput(1, environmentIsUtf8());
  return program.build(pc.machine, [&](const Calculator& calc) {
    setUpShell(calc);
    if (!applySettings(calc, settings)) return 1;
    if (settings.batch) return runBatchMode(pc, calc, settings);
    return runStartUp(program, pc, calc, settings);
  });
}

}  // namespace

int programMain(const Program& program, std::span<const std::string> args) {
  const resident::ParsedOptions parsed = resident::parseOptions(program.options, args);
  const resident::Settings& settings = parsed.settings;
  if (settings.help) {
    std::fputs(
        resident::usageText(program.profile, program.options, program.about, program.keys).c_str(),
        stdout);
    return 0;
  }
  if (settings.version) {
    std::fputs((resident::versionText(program.profile) + "\n").c_str(), stdout);
    return 0;
  }
  return runProgram(program, settings);
}

int programMain(const Program& program, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return programMain(program, args);
}

}  // namespace host
