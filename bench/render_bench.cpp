// Terminal front end workloads: what the renderer writes and how long it takes, reading the
// machine's screen, and decoding terminal input.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string_view>

#include "host/face_like_frame.h"
#include "host/grid_renderer.h"
#include "host/key_decoder.h"
#include "host/screen_renderer.h"
#include "platform/machine.h"

namespace {

using host::ColorDepth;

class DevNull {
 public:
  DevNull() : fd_(::open("/dev/null", O_WRONLY)) {}
  ~DevNull() { ::close(fd_); }
  DevNull(const DevNull&) = delete;
  DevNull& operator=(const DevNull&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

host::TerminalCaps capsAt(ColorDepth depth) {
  host::TerminalCaps caps = host::loadTerminalCaps("xterm-256color", nullptr);
  caps.colorDepth = depth;
  return caps;
}

// A full redraw of an 80 x 25 Face-like frame, as after a resize.
void BM_FullRedrawFace(benchmark::State& state) {
  DevNull out;
  host::ScreenRenderer renderer;
  initRenderer(renderer, out.fd(), capsAt(static_cast<ColorDepth>(state.range(0))), 25, 80);
  const host::Frame frame = host::testing::faceLikeFrame();
  renderFrame(renderer, frame);
  const uint64_t before = renderer.out.bytesWritten;
  for (auto _ : state) {
    requestFullRedraw(renderer);
    renderFrame(renderer, frame);
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(
      static_cast<double>(renderer.out.bytesWritten - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRedrawFace)
    ->ArgName("depth")
    ->Arg(static_cast<int>(ColorDepth::direct))
    ->Arg(static_cast<int>(ColorDepth::colors256))
    ->Arg(static_cast<int>(ColorDepth::colors16))
    ->Arg(static_cast<int>(ColorDepth::mono));

// One cell of the display changes per frame (a digit typed): bytes written per changed cell.
void BM_OneChangedCell(benchmark::State& state) {
  DevNull out;
  host::ScreenRenderer renderer;
  initRenderer(renderer, out.fd(), capsAt(ColorDepth::direct), 25, 80);
  host::Frame frame = host::testing::faceLikeFrame();
  renderFrame(renderer, frame);
  const uint64_t before = renderer.out.bytesWritten;
  uint8_t digit = 0;
  for (auto _ : state) {
    frame.at(6, 40).ch = static_cast<uint8_t>('0' + (digit++ % 10));
    renderFrame(renderer, frame);
  }
  state.counters["bytes_per_changed_cell"] = benchmark::Counter(
      static_cast<double>(renderer.out.bytesWritten - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneChangedCell);

// A key highlight moving: five cells turn to 70h, five others back to 07h.
void BM_HighlightMove(benchmark::State& state) {
  DevNull out;
  host::ScreenRenderer renderer;
  initRenderer(renderer, out.fd(), capsAt(ColorDepth::direct), 25, 80);
  host::Frame frame = host::testing::faceLikeFrame();
  renderFrame(renderer, frame);
  const uint64_t before = renderer.out.bytesWritten;
  int box = 0;
  for (auto _ : state) {
    for (int c = 0; c < 5; ++c) {
      frame.at(9, 8 * box + 2 + c).attr = 0x07;
      frame.at(9, 8 * ((box + 1) % 10) + 2 + c).attr = 0x70;
    }
    box = (box + 1) % 10;
    renderFrame(renderer, frame);
  }
  state.counters["bytes_per_frame"] = benchmark::Counter(
      static_cast<double>(renderer.out.bytesWritten - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HighlightMove);

// Setting up the hosted application's renderer as residence starts (its PC attribute styles
// included), at each colour depth: part of the time to the hosted shell's first prompt.
void BM_GridRendererSetUp(benchmark::State& state) {
  DevNull out;
  const host::TerminalCaps caps = capsAt(static_cast<ColorDepth>(state.range(0)));
  for (auto _ : state) {
    auto renderer = std::make_unique<host::GridRenderer>();
    initGridRenderer(*renderer, out.fd(), caps, 25, 80);
    benchmark::DoNotOptimize(renderer.get());
  }
}
BENCHMARK(BM_GridRendererSetUp)
    ->ArgName("depth")
    ->Arg(static_cast<int>(ColorDepth::direct))
    ->Arg(static_cast<int>(ColorDepth::colors256))
    ->Arg(static_cast<int>(ColorDepth::colors16))
    ->Unit(benchmark::kMicrosecond);

void BM_ReadMachineFrame(benchmark::State& state) {
  platform::Machine machine;
  machine.write8(0x40, 0x49, 3);
  machine.write16(0x40, 0x4A, 80);
  host::Frame frame;
  for (auto _ : state) {
    readMachineFrame(machine, frame);
    benchmark::DoNotOptimize(frame.cells.data());
  }
}
BENCHMARK(BM_ReadMachineFrame);

void BM_DecodeKeys(benchmark::State& state) {
  constexpr std::string_view kInput =
      "12.5+\x1bOp\x1bOM\x1b[A\x1bP\x1b[57441u\x1b[57441;2:3uAx\x1b[15~\x1b[<0;42;18M";
  host::KeyDecoder decoder;
  int64_t reports = 0;
  for (auto _ : state) {
    std::string_view rest = kInput;
    while (!rest.empty()) {
      const host::DecodedInput d = decodeInput(decoder, rest, 0, 50);
      rest.remove_prefix(d.consumed);
      ++reports;
    }
  }
  state.SetItemsProcessed(reports);
}
BENCHMARK(BM_DecodeKeys);

}  // namespace
