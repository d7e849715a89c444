// Screen access: exchanging the whole screen with the Face buffer, as at every pop-up and
// every return to the application.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/pc.h"
#include "shell/screen.h"
#include "shell/shell.h"

namespace {

void fullScreenSwap(benchmark::State& state) {
  platform::Pc pc;
  shell::Profile profile{};
  shell::CalculatorHooks hooks{};
  shell::Shell shell{pc.machine, profile, hooks};
  std::array<uint8_t, shell::kFullScreenImageSize> face{};
  // After the first exchange the buffer holds what the screen held, so later iterations swap the
  // same two contents back and forth.
  face.fill(0x20);
  const shell::ScreenImage image{face.data(), shell::kScreenRows, shell::kScreenColumns};
  for (auto _ : state) {
    // The corner arguments are inclusive, hence the counts less one.
    shell::swapScreenRect(shell, image, 0, 0, shell::kScreenRows - 1, shell::kScreenColumns - 1);
    // Makes the compiler treat the buffer as observed, so that its stores are not dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(face.size()));
}
BENCHMARK(fullScreenSwap);

void putTextRow(benchmark::State& state) {
  platform::Pc pc;
  shell::Profile profile{};
  shell::CalculatorHooks hooks{};
  shell::Shell shell{pc.machine, profile, hooks};
  for (auto _ : state) shell::putText(shell, "1,234,567.89   ", 6, 11, 0);
  // The text is 12 characters of number and 3 blanks, so the items are characters; a longer text
  // needs a new factor.
  state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(putTextRow);

}  // namespace
