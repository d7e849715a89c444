/*
 * Turns a command line into one run of a calculator and hands back the exit status for main. Help,
 * version and the tmux binding are answered before a machine exists; otherwise runProgram builds
 * the Pc and the program's build function calls back with the Calculator. In that callback the
 * shell is set up, then the settings are applied, then one mode is entered: batch, tmux or the
 * ordinary start-up. The callback's status comes back through build, so the Pc outlives whatever
 * the mode runs.
 */
#include "host/program_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/batch_runner.h"
#include "host/console_output.h"
#include "host/install_socket.h"
#include "host/interactive.h"
#include "host/keep_options.h"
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
  // Calling an empty std::function throws std::bad_function_call, so the optional hook is tested
  // first; applyOptions is guarded for the same reason.
  if (calc.installWindows) calc.installWindows();
}

// The options every program shares (monochrome, mouse, tape file), then the program's own.
// False (with a message) when the tape file name cannot be taken.
bool applySettings(const Calculator& calc, const resident::Settings& settings) {
  calc.shell.windows.monoOption = settings.mono;
  if (settings.mouse) shell::enableMouse(calc.shell);
  if (calc.applyOptions) calc.applyOptions(settings);
  // No name given counts as success and leaves the shell's tape file name untouched.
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
  // A limit of 0 means none was set, and scriptLimit then keeps the default that BatchRun gives
  // it.
  if (settings.batchLimit != 0) run.scriptLimit = settings.batchLimit;
  // The session goes in as the calculator supplied it, without the keptSession wrapper that
  // runStartUp puts around it.
  return runBatch(pc, calc.shell, settings.batchFile, calc.session, run);
}

int runStartUp(const Program& program, platform::Pc& pc, const Calculator& calc,
               const resident::Settings& settings) {
  shell::Shell& shell = calc.shell;
  // This one wrapped session serves both the single pop-up and the resident copy, so the settings
  // for keeping state apply alike to either.
  const std::function<void()> session = keptSession(settings, shell, calc.state, calc.session);
  InteractiveOptions options;
  options.programName = shell.profile.programName;
  options.mouse = settings.mouse;
  int sessionStatus = 0;
  resident::StartupCalls calls;
  // The lambda returns nothing, so it leaves its result in sessionStatus. It captures locals by
  // reference and must therefore not be called after runStartUp has returned.
  calls.runSession = [&] {
    InteractiveCalls interactive;
    interactive.beforeScreen = [&] { program.startupPause(shell); };
    interactive.session = session;
    sessionStatus = runInteractive(pc, options, interactive);
  };
  calls.installResident =
      residentInstaller(pc, shell, settings, shell.profile.programName, session);
  forwardCheckWord(pc.machine, shell.profile.programName, shell.profile.checkWord);
  const int status = resident::startUp(shell, settings, calls);
  // A failed pop-up session takes precedence over start-up's own status: 1 and 0 give 1, while 0
  // and 3 give 3.
  return sessionStatus != 0 ? sessionStatus : status;
}

int runProgram(const Program& program, const resident::Settings& settings) {
  platform::PcConfig config;
  config.mouse = settings.mouse;
  platform::Pc pc(config);
  // The output is connected before build runs, so it is already in place when the calculator is
  // made.
  pc.dos.config.output = consoleOutput(1, environmentIsUtf8());
  return program.build(pc.machine, [&](const Calculator& calc) {
    setUpShell(calc);
    // A refused tape file name ends the run with status 1 before any mode has started.
    if (!applySettings(calc, settings)) return 1;
    // The order decides between options given together: batch wins over tmux, and both win over
    // the ordinary start-up.
    if (settings.batch) return runBatchMode(pc, calc, settings);
    if (settings.tmux) return runTmuxMode(pc, calc.shell, settings, calc.state, calc.session);
    return runStartUp(program, pc, calc, settings);
  });
}

// The usage text: the option table's lines, the program's keys, then what every program
// shares: residence and the hotkey, and the environment it reads and sets.
std::string usage(const Program& program) {
  const shell::Profile& p = program.profile;
  const std::string name = p.programName;
  const std::string letter(1, p.hotkeyLetter);
  std::string tail = program.keys;
  tail += "\nWithout /NOPOP and /BATCH " + name +
          " stays resident: it runs the command after \"--\" (without one,\n"
          "the shell named by SHELL) in this terminal, and Alt+Shift+" +
          letter + " pops the calculator up over it\n(Alt+" + letter + " with /ALT, Alt+Ctrl+" +
          letter + " with /ALT-CTRL); it ends when the command ends.\n";
  // The socket variable's name sets the column width. If it had 14 characters, names would be
  // padded to 16; resize would also cut a longer name, so a new entry must fit within that width.
  const std::string socket = installSocketVariable(name);
  const auto variable = [&](std::string variableName, const std::string& text) {
    variableName.resize(socket.size() + 2, ' ');
    return "  " + variableName + text + "\n";
  };
  tail += "\nEnvironment:\n" +
          variable("TAV_PRINTER", "the printer: the file printed lines are appended to") +
          variable("SHELL", "the command hosted when none follows \"--\"") +
          variable(socket, "set for the hosted command: where a " + name + " started there") +
          variable("", "finds the resident copy (and says it is already installed)");
  return resident::usageText(p, program.options, program.about, tail);
}

// --help and --version: the text on standard output; status 1 when it cannot be written.
int printInfo(const shell::Profile& profile, const std::string& text) {
  // fputs may only fill the buffer, so a full disk or closed pipe can first show up in fflush;
  // both results are needed.
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written) return 0;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", profile.programName,
               std::strerror(errno));
  return 1;
}

}  // namespace

int programMain(const Program& program, std::span<const std::string> args) {
  const shell::Profile& profile = program.profile;
  const resident::ParsedOptions parsed = resident::parseOptions(program.options, args);
  // A command line that cannot be parsed gives status 2, which sets it apart from the 1 of an
  // option that could not be applied.
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s; try '%s --help'\n", profile.programName, parsed.error.c_str(),
                 profile.programName);
    return 2;
  }
  const resident::Settings& settings = parsed.settings;
  if (settings.help) return printInfo(profile, usage(program));
  if (settings.version) return printInfo(profile, resident::versionText(profile) + "\n");
  if (settings.tmuxBind) return printTmuxBinding(profile, settings, args);
  return runProgram(program, settings);
}

int programMain(const Program& program, int argc, char** argv) {
  // Requires argc to be at least 1, since the range starts after the program's name.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return programMain(program, args);
}

}  // namespace host
