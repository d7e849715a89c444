// Keystroke programs run through the programmer's calculator's real key path: every step is
// fetched into the key queue, read by nextKey, entered, dispatched, shown on the display
// line in video memory and recorded on the tape window (printer and tape file off). The
// workload is the counting loop LBL 0, DSZ, GTO 0 with I counting down from the range
// argument, started by GSB 0 typed on the keyboard; "steps" counts program steps per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "programmer/calculator.h"
#include "programmer/key_records.h"
#include "programmer/key_words.h"
#include "programmer/session.h"
#include "shell/face.h"
#include "shell/tape.h"
#include "shell/windows.h"

namespace programmer {
namespace {

namespace us = platform::usKeyboard;

// Types GSB 0 when the calculator first waits for a key, then Esc; a running program's looks
// at the keyboard find nothing, and time waits end at once.
class GsbThenOff : public platform::EventSource {
 public:
  void rewind() { next_ = 0; }

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    switch (what) {
      case platform::WaitFor::time:
        platform::deliverTick(pc);
        return true;
      case platform::WaitFor::poll:
        return true;
      case platform::WaitFor::input:
        platform::deliverScanCodes(pc, keys_[next_ < 2 ? next_++ : 2].view());
        return true;
    }
    return false;
  }

 private:
  const platform::ScanCodes keys_[3] = {*us::character('q'), us::keystroke(platform::PcKey::kp0),
                                        us::keystroke(platform::PcKey::esc)};
  int next_ = 0;
};

struct Bench {
  Bench() : calc(pc.machine) {
    pc.setEventSource(&source);
    shell::drawFace(calc.shell, kFaceLabels);
    shell::drawHelpWindow(calc.shell);
    shell::installTape(calc.shell);
    const uint16_t program[][kStepWords] = {
        {keys::kLbl, '0'}, {keys::lower(keys::kE), 0}, {keys::kGto, '0'}};
    for (int i = 0; i < 3; ++i) {
      calc.state.program.steps[i + 1][kKeyWord] = program[i][0];
      calc.state.program.steps[i + 1][kArgumentWord] = program[i][1];
    }
    calc.state.ws = 32;
  }

  platform::Pc pc;
  GsbThenOff source;
  Calculator calc;
};

void BM_DszLoop(benchmark::State& state) {
  Bench b;
  const auto count = static_cast<Word>(state.range(0));
  int64_t steps = 0;
  for (auto _ : state) {
    b.calc.state.index = count;
    b.source.rewind();
    runProgrammerSession(b.calc);
    if (b.calc.state.index != 0 || b.calc.shell.running) {
      state.SkipWithError("the loop did not count down to 0 and stop");
      return;
    }
    // LBL, DSZ, GTO per pass; the last GTO is skipped and the RTN after it ends the run.
    steps += 3 * static_cast<int64_t>(count);
  }
  state.counters["steps"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DszLoop)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace programmer
