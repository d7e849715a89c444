// tavp: the programmer's calculator (TAVRO-P) in the terminal. Reads the options, builds the
// stand-in PC and the calculator on it, and runs the start-up: the banner through DOS, then
// residence (the user's shell, or the command after "--", hosted with the calculator popping
// up over it on the hotkey), or with /NOPOP one pop-up session in this terminal (or, with
// --batch, a key script with the tape on standard output).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/batch_runner.h"
#include "host/console_output.h"
#include "host/install_socket.h"
#include "host/interactive.h"
#include "host/resident_host.h"
#include "host/state_store.h"
#include "host/tmux_binding.h"
#include "host/tmux_popup.h"
#include "platform/pc.h"
#include "programmer/ascii_table.h"
#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/session.h"
#include "programmer/state_section.h"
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
    "  /KEEP[=f]     --keep[=f]     keep the calculator's state between runs in f\n"
    "                               (default $XDG_STATE_HOME/tavro/tavp.state)\n"
    "  /TMUX[=p]     --tmux[=p]     one pop-up in a tmux pop-up over the pane p\n"
    "                               (default $TMUX_PANE), the state kept\n"
    "  /TMUX-BIND    --tmux-bind    print the tmux lines binding the hotkey to it\n"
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

// The continuous-memory and tmux options: --keep[=FILE], --tmux[=PANE], --tmux-bind (and
// their slash forms); the first written wins. The others stay for parseOptions.
struct KeepSettings {
  bool keep = false;
  std::string keepFile;
  bool tmux = false;
  std::string tmuxPane;
  bool tmuxBind = false;
  std::vector<std::string> others;
};

// The value of an option "NAME" or "NAME=value" in either form; false when arg is not it.
bool matchOption(const std::string& arg, const char* name, bool& given, std::string& value) {
  std::string upper;
  for (char c : arg) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const std::string slash = std::string("/") + name, dash = std::string("--") + name;
  for (const std::string& form : {slash, dash}) {
    if (upper == form || upper.starts_with(form + "=")) {
      if (!given) value = upper.size() > form.size() ? arg.substr(form.size() + 1) : "";
      given = true;
      return true;
    }
  }
  return false;
}

KeepSettings parseKeepSettings(const std::vector<std::string>& args) {
  KeepSettings k;
  std::string unused;
  bool ended = false;
  for (const std::string& arg : args) {
    ended = ended || arg == "--";
    if (ended || !(matchOption(arg, "TMUX-BIND", k.tmuxBind, unused) ||
                   matchOption(arg, "TMUX", k.tmux, k.tmuxPane) ||
                   matchOption(arg, "KEEP", k.keep, k.keepFile)))
      k.others.push_back(arg);
  }
  return k;
}

host::StateStore stateStore(const KeepSettings& k) {
  if (k.keepFile.empty()) return host::defaultStateStore(kProgramName);
  host::StateStore store;
  store.path = k.keepFile;
  store.programName = kProgramName;
  return store;
}

int printTmuxBinding(const KeepSettings& k, const resident::Settings& settings) {
  const std::optional<std::string> lines = host::tmuxBinding(
      host::runningProgramPath(kProgramName), k.others, "TAVRO-P", settings.hotkeyMask, 'p');
  if (!lines) {
    std::fprintf(stderr, "%s: the program's path or an option cannot be put in a tmux binding\n",
                 kProgramName);
    return 1;
  }
  std::fputs(lines->c_str(), stdout);
  return 0;
}

int runTmuxMode(platform::Pc& pc, programmer::Calculator& calc, const KeepSettings& k,
                const resident::Settings& settings) {
  host::TmuxPopupOptions options;
  options.programName = kProgramName;
  options.pane = k.tmuxPane;
  options.mouse = settings.mouse;
  options.store = stateStore(k);
  host::TmuxPopupCalls calls;
  calls.session = [&] { programmer::runProgrammerSession(calc); };
  calls.section = programmer::stateSection(calc.state);
  return host::runTmuxPopup(pc, calc.shell, options, calls);
}

int runStartUp(platform::Pc& pc, programmer::Calculator& calc, const resident::Settings& settings,
               const KeepSettings& k) {
  const shell::StateSection section = programmer::stateSection(calc.state);
  const host::StateStore store = stateStore(k);
  if (k.keep) host::loadKeptState(store, calc.shell, section);
  // A session ended: with --keep, the state goes to its file.
  const auto session = [&] {
    programmer::runProgrammerSession(calc);
    if (k.keep) host::saveKeptState(store, calc.shell, section);
  };
  host::InteractiveOptions options;
  options.programName = kProgramName;
  options.mouse = settings.mouse;
  int sessionStatus = 0;
  resident::StartupCalls calls;
  calls.runSession = [&] {
    host::InteractiveCalls interactive;
    interactive.beforeScreen = [&] { shell::pause(calc.shell); };
    interactive.session = session;
    sessionStatus = host::runInteractive(pc, options, interactive);
  };
  calls.installResident = host::residentInstaller(pc, calc.shell, settings, kProgramName, session);
  host::forwardCheckWord(pc.machine, kProgramName, calc.shell.profile.checkWord);
  const int status = resident::startUp(calc.shell, resident::Program::programmer, settings, calls);
  return sessionStatus != 0 ? sessionStatus : status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const KeepSettings keep = parseKeepSettings(args);
  const resident::Settings settings =
      resident::parseOptions(resident::Program::programmer, keep.others);
  if (settings.help || settings.version) {
    std::fputs(settings.help ? kUsageText : kVersionText, stdout);
    return 0;
  }
  if (keep.tmuxBind) return printTmuxBinding(keep, settings);

  platform::PcConfig config;
  config.mouse = settings.mouse;
  platform::Pc pc(config);
  pc.dos.config.output = host::consoleOutput(1, host::environmentIsUtf8());

  programmer::Calculator calc(pc.machine);
  programmer::AsciiTableWindow asciiTable;
  setUpShell(calc.shell, asciiTable);
  if (!applySettings(calc, settings)) return 1;

  if (settings.batch) return runBatchMode(pc, calc, settings);
  if (keep.tmux) return runTmuxMode(pc, calc, keep, settings);
  return runStartUp(pc, calc, settings, keep);
}
