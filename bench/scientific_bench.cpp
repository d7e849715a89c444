// The scientific display: the SCI and ENG texts alone, and displayX as after every keystroke
// (the text formed, then drawn on row 6 of the Face in video memory).
#include <benchmark/benchmark.h>

#include "platform/pc.h"
#include "scientific/calculator.h"
#include "scientific/display.h"
#include "scientific/scientific_notation.h"

namespace {

const double kValues[] = {0,       12345.678,       -0.000123, 9.99999,       1.5e-12,
                          -42.125, 9.9999999999e99, 0.996,     6.02214076e23, 1.0 / 3};

void notationText(benchmark::State& state, scientific::Notation notation) {
  size_t i = 0;
  for (auto _ : state) {
    const double x = kValues[i++ % std::size(kValues)];
    benchmark::DoNotOptimize(scientific::scientificNotationText(x, notation, 4));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(notationText, sci, scientific::Notation::scientific);
BENCHMARK_CAPTURE(notationText, eng, scientific::Notation::engineering);

void displayX(benchmark::State& state, scientific::DisplayMode mode) {
  platform::Pc pc;
  scientific::Calculator calc(pc.machine);
  calc.state.displayMode = mode;
  size_t i = 0;
  for (auto _ : state) {
    calc.state.core.stack[0] = kValues[i++ % std::size(kValues)];
    scientific::displayX(calc.shell, calc.state);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(displayX, fix, scientific::DisplayMode::fix);
BENCHMARK_CAPTURE(displayX, sci, scientific::DisplayMode::sci);
BENCHMARK_CAPTURE(displayX, eng, scientific::DisplayMode::eng);

}  // namespace
