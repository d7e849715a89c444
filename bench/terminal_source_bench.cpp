// The interactive event source while a keystroke program runs: every program step looks at
// the keyboard (a poll of the event pump), and here every step also changes the display, the
// worst case for the terminal. Reported: polls per second and what reaches the terminal per
// step (frames and bytes), which coalescing keeps far below one frame per step.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "host/screen_renderer.h"
#include "host/terminal_source.h"
#include "platform/pc.h"

namespace {

void BM_RunningProgramPolls(benchmark::State& state) {
  int input[2];
  if (::pipe(input) != 0) return state.SkipWithError("pipe");
  const int devNull = ::open("/dev/null", O_WRONLY);
  platform::Pc pc;
  host::TerminalSourceOptions options;
  options.inputFd = input[0];
  host::TerminalSource source(options);
  host::ScreenRenderer renderer;
  initRenderer(renderer, devNull, host::loadTerminalCaps("xterm-256color", nullptr), 25, 80);
  host::Frame frame;
  source.setDrawFrame([&] {
    readMachineFrame(pc.machine, frame);
    renderFrame(renderer, frame);
  });
  pc.setEventSource(&source);

  uint16_t step = 0;
  const uint64_t bytesBefore = renderer.out.bytesWritten;
  const uint64_t framesBefore = source.drawCalls();
  for (auto _ : state) {
    // The display's last digit changes with every step (row 6, column 19 of B800h).
    pc.machine.write8(0xB800, 2 * (6 * 80 + 19), static_cast<uint8_t>('0' + step++ % 10));
    pc.machine.waitForEvent(platform::WaitFor::poll);
  }
  const auto polls = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["frames_per_step"] =
      static_cast<double>(source.drawCalls() - framesBefore) / polls;
  state.counters["bytes_per_step"] =
      static_cast<double>(renderer.out.bytesWritten - bytesBefore) / polls;
  pc.setEventSource(nullptr);
  ::close(devNull);
  ::close(input[0]);
  ::close(input[1]);
}
BENCHMARK(BM_RunningProgramPolls)->MinTime(1.0);

}  // namespace
