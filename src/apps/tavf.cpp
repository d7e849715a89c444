// tavf: the financial calculator (TAVRO-F). Its profile, its options and its key loop; the
// start-up it shares with the other programs.
#include "apps/programs.h"
#include "financial/calculator.h"
#include "financial/key_records.h"
#include "financial/session.h"
#include "financial/state_section.h"

namespace apps {
namespace {

// The order of trial: "/ALT-CTRL" before its prefix "/ALT".
constexpr resident::Option kTavfOptions[] = {
    resident::kNopopOption,   resident::kMonoOption,       resident::kMouseOption,
    resident::kAltCtrlOption, resident::kAltOption,        resident::kTapeFileOption,
    resident::kRedrawOption,  resident::kBatchLimitOption, resident::kBatchOption,
    resident::kScreenOption,  resident::kKeepOption,       resident::kTmuxBindOption,
    resident::kTmuxOption,    resident::kHelpOption,       resident::kVersionOption,
};

constexpr const char* kAbout =
    "TAVRO-F, the financial calculator: an RPN calculator of time value of money, cash flows,\n"
    "amortization, depreciation, dates and bonds that is programmed by keystrokes.\n";

int build(platform::Machine& machine, const host::StartCalculator& start) {
  financial::Calculator calc(machine);
  return start({
      .shell = calc.shell,
      .faceLabels = financial::kFaceLabels,
      .session = [&] { financial::runFinancialSession(calc); },
      .applyOptions = nullptr,
      .installWindows = nullptr,
      .state = financial::stateSection(calc.state),
  });
}

}  // namespace

const host::Program& tavfProgram() {
  static const host::Program program{
      .profile = financial::kTavfProfile,
      .options = kTavfOptions,
      .about = kAbout,
      .keys = kDecimalKeysText,
      .build = build,
  };
  return program;
}

}  // namespace apps
