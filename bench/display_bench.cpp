// Display line: formatting a register and drawing it on row 6, as after every keystroke.
#include <benchmark/benchmark.h>

#include "platform/pc.h"
#include "shell/display_fields.h"
#include "shell/display_line.h"
#include "shell/shell.h"

namespace {

// Times the formatting of a register value as display text, alone and followed by drawing it. Each
// run builds its own Rig, whose shell is constructed from the machine, profile and hooks declared
// above it, so that member order must stay. The two captures differ only in the display field,
// which also supplies the width.
struct Rig {
  platform::Pc pc;
  shell::Profile profile{};
  shell::CalculatorHooks hooks{};
  shell::Shell shell{pc.machine, profile, hooks};
  explicit Rig(const shell::DisplayField& field) { profile.display = field; }
};

// The loops cycle through these eight, so a reported time averages over them; 0.996 carries to
// 1.00 at two decimals.
const double kValues[] = {0, 1234567.891, 123456789, 0.000123, 1.5e-12, -42.125, 1e200, 0.996};

void formatFixedOnly(benchmark::State& state) {
  Rig rig(shell::kFinancialDisplay);
  size_t i = 0;
  for (auto _ : state) {
    double reg = kValues[i++ % std::size(kValues)];
    benchmark::DoNotOptimize(shell::formatFixed(rig.shell, reg, 2, 12));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(formatFixedOnly);

void formatAndShow(benchmark::State& state, const shell::DisplayField& field) {
  Rig rig(field);
  size_t i = 0;
  for (auto _ : state) {
    double reg = kValues[i++ % std::size(kValues)];
    const shell::NumberText text = shell::formatFixed(rig.shell, reg, 2, field.width);
    shell::showNumberText(rig.shell, text.text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(formatAndShow, programmer, shell::kProgrammerDisplay);
BENCHMARK_CAPTURE(formatAndShow, financial, shell::kFinancialDisplay);

}  // namespace
