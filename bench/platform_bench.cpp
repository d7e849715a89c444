// The stand-in PC's hot paths: a keystroke from scan codes to the BIOS keystroke word (what
// the batch runner pays per key), a snow-free cell write (what every drawn character pays)
// and a timer tick.
#include <benchmark/benchmark.h>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"

namespace {

void BM_ShiftedKeystrokeToBiosWord(benchmark::State& state) {
  platform::Pc pc;
  const platform::ScanCodes ampersand = *platform::usKeyboard::character('&');
  for (auto _ : state) {
    platform::deliverScanCodes(pc, ampersand.view());
    platform::Regs r;
    pc.machine.intr(0x16, r);
    benchmark::DoNotOptimize(r.ax);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShiftedKeystrokeToBiosWord);

void BM_SnowFreeCellWrite(benchmark::State& state) {
  platform::Pc pc;
  platform::Machine& m = pc.machine;
  uint16_t offset = 0;
  for (auto _ : state) {
    while ((m.in(0x3DA) & 1) != 0) {
    }
    m.cli();
    while ((m.in(0x3DA) & 1) == 0) {
    }
    m.write8(0xB800, offset, 'x');
    m.sti();
    offset = static_cast<uint16_t>((offset + 2) % 4000);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnowFreeCellWrite);

void BM_TimerTick(benchmark::State& state) {
  platform::Pc pc;
  for (auto _ : state) platform::deliverTick(pc);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerTick);

}  // namespace
