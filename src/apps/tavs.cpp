// tavs: the scientific calculator (TAVRO-S). Its profile, its option (/SCI), its key loop and
// its part of the continuous memory; the start-up it shares with the other programs.
#include "apps/programs.h"
#include "scientific/calculator.h"
#include "scientific/key_table.h"
#include "scientific/session.h"
#include "scientific/state_section.h"

namespace apps {
namespace {

// The order of trial: "/ALT-CTRL" before its prefix "/ALT", "/BATCH-LIMIT" before "/BATCH",
// "/TMUX-BIND" before "/TMUX".
constexpr resident::Option kTavsOptions[] = {
    resident::kNopopOption,    resident::kMonoOption,    resident::kSciOption,
    resident::kMouseOption,    resident::kAltCtrlOption, resident::kAltOption,
    resident::kTapeFileOption, resident::kRedrawOption,  resident::kBatchLimitOption,
    resident::kBatchOption,    resident::kScreenOption,  resident::kKeepOption,
    resident::kTmuxBindOption, resident::kTmuxOption,    resident::kHelpOption,
    resident::kVersionOption,
};

constexpr const char* kAbout =
    "TAVRO-S, the scientific calculator: an RPN calculator with trigonometric functions in\n"
    "three angle modes, hyperbolic, logarithmic and power functions, conversions, statistics\n"
    "and FIX, SCI and ENG display, programmed by keystrokes.\n";

void applyOptions(scientific::Calculator& calc, const resident::Settings& settings) {
  if (settings.scientificSci) calc.state.displayMode = scientific::DisplayMode::sci;
}

int build(platform::Machine& machine, const host::StartCalculator& start) {
  scientific::Calculator calc(machine);
  return start({
      .shell = calc.shell,
      .faceLabels = scientific::kFaceLabels.data(),
      .session = [&] { scientific::runScientificSession(calc); },
      .applyOptions = [&](const resident::Settings& settings) { applyOptions(calc, settings); },
      .installWindows = nullptr,
      .state = scientific::stateSection(calc.state),
  });
}

}  // namespace

const host::Program& tavsProgram() {
  static const host::Program program{
      .profile = scientific::kTavsProfile,
      .options = kTavsOptions,
      .about = kAbout,
      .keys = kDecimalKeysText,
      .build = build,
  };
  return program;
}

}  // namespace apps
