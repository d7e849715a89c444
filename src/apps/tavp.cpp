// tavp: the programmer's calculator (TAVRO-P). Its profile, its options (/WSIZE=, /RADIX=),
// the ASCII table on F8 and its key loop; the start-up it shares with the other programs.
#include "apps/programs.h"
#include "programmer/ascii_table.h"
#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/session.h"
#include "programmer/state_section.h"

namespace apps {
namespace {

// The order of trial: "/ALT-CTRL" before its prefix "/ALT", "/BATCH-LIMIT" before "/BATCH",
// "/TMUX-BIND" before "/TMUX".
constexpr resident::Option kTavpOptions[] = {
    resident::kNopopOption,      resident::kMonoOption,     resident::kMouseOption,
    resident::kRedrawOption,     resident::kWordSizeOption, resident::kAltCtrlOption,
    resident::kAltOption,        resident::kRadixOption,    resident::kTapeFileOption,
    resident::kBatchLimitOption, resident::kBatchOption,    resident::kScreenOption,
    resident::kKeepOption,       resident::kTmuxBindOption, resident::kTmuxOption,
    resident::kHelpOption,       resident::kVersionOption,
};

constexpr const char* kAbout =
    "TAVRO-P, the programmer's calculator: an RPN calculator of integer words of 1 to 64 bits\n"
    "(and a float mode) that is programmed by keystrokes.\n";

// Stands in for kDecimalKeysText because F8 opens a window here; the binding itself is made in
// build().
constexpr const char* kKeys =
    "Keys: F1 help, F2 tape window, F3 printer, F4 tape file, F5 tape stamp,\n"
    "F6 load a program, F7 save a program, F8 ASCII table, F9 import a number from the\n"
    "screen, F10 export the displayed number; Esc closes a window, then leaves.\n";

// Turns the radix option into a number base. The caller passes the present base, which comes back
// when the option names none.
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
    // Float mode is no number base: the base stays as it was, and applyOptions() sets the mode's
    // flag.
    case resident::Radix::unchanged:
    case resident::Radix::floatMode:
      return unchanged;
  }
  // Reached only by a value outside the enumerators. With no default label above, compilers can
  // warn when a new radix has no case.
  return unchanged;
}

void applyOptions(programmer::Calculator& calc, const resident::Settings& settings) {
  programmer::CalculatorState& s = calc.state;
  // The word size is taken from the settings in every case, while the base can keep its value. For
  // Radix::octal the base becomes oct; for Radix::floatMode it stays and floatMode turns true.
  s.ws = settings.wordSize;
  s.base = baseOf(settings.radix, s.base);
  if (settings.radix == resident::Radix::floatMode) s.floatMode = true;
}

// The calculator and the table window live in this frame and the callbacks capture them by
// reference, so the callbacks may be used only until this function returns.
int build(platform::Machine& machine, const host::StartCalculator& start) {
  programmer::Calculator calc(machine);
  programmer::AsciiTableWindow asciiTable;
  return start({
      .shell = calc.shell,
      .faceLabels = programmer::kFaceLabels,
      .session = [&] { programmer::runProgrammerSession(calc); },
      .applyOptions = [&](const resident::Settings& settings) { applyOptions(calc, settings); },
      .installWindows =
          [&] {
            programmer::installAsciiTable(calc.shell, asciiTable);
            // Binds F8 to the table; the number must agree with the key text in kKeys.
            shell::bindFunctionKey(calc.shell, 8, {programmer::showAsciiTable, false});
          },
      .state = programmer::stateSection(calc.state),
  });
}

}  // namespace

const host::Program& tavpProgram() {
  // Built at the first call and kept until the process ends, so callers may hold the reference.
  static const host::Program program{
      .profile = programmer::kTavpProfile,
      .options = kTavpOptions,
      .about = kAbout,
      .keys = kKeys,
      .build = build,
  };
  return program;
}

}  // namespace apps
