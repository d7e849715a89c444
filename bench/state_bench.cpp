// Continuous memory: the programmer's calculator's whole state (a program in every step,
// every register set) written to its text and read back in memory, and saved to a file
// (written, flushed, renamed) and loaded from it. Goal: load plus save under 1 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "host/state_store.h"
#include "platform/pc.h"
#include "programmer/calculator.h"
#include "programmer/state_section.h"
#include "shell/state_file.h"

namespace {

struct Rig {
  Rig() : calc(pc.machine) {
    programmer::CalculatorState& s = calc.state;
    for (int i = 0; i < programmer::kRegisterCount; ++i) {
      s.registers[i] = 0x0123456789ABCDEFu * (i + 1);
      s.floats.registers[i] = 1.0 / (i + 3);
    }
    for (int i = 1; i <= programmer::kLastStep; ++i) s.program.steps[i][0] = 0x2368;
    section = programmer::stateSection(calc.state);
  }
  platform::Pc pc;
  programmer::Calculator calc;
  shell::StateSection section;
};

void BM_StateTextWriteAndRead(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    const std::string text = host::keptStateText("tavp", rig.calc.shell, rig.section);
    shell::StateReader reader;
    benchmark::DoNotOptimize(shell::openState(reader, text, "tavp"));
    benchmark::DoNotOptimize(rig.section.read(reader));
    state.counters["bytes"] = static_cast<double>(text.size());
  }
}
BENCHMARK(BM_StateTextWriteAndRead)->Unit(benchmark::kMicrosecond);

// In a directory of the disk (/var/tmp) and of memory (/dev/shm): the disk's own time to take
// a flushed file shows as the difference.
void stateFileSaveAndLoad(benchmark::State& state, const char* base) {
  Rig rig;
  std::string pattern = std::string(base) + "/tavro-state-bench-XXXXXX";
  char* dir = ::mkdtemp(pattern.data());
  if (dir == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  host::StateStore store;
  store.path = std::string(dir) + "/tavp.state";
  for (auto _ : state) {
    benchmark::DoNotOptimize(host::saveKeptState(store, rig.calc.shell, rig.section));
    benchmark::DoNotOptimize(host::loadKeptState(store, rig.calc.shell, rig.section));
  }
  ::unlink(store.path.c_str());
  ::rmdir(dir);
}
BENCHMARK_CAPTURE(stateFileSaveAndLoad, disk, "/var/tmp")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stateFileSaveAndLoad, memory, "/dev/shm")->Unit(benchmark::kMicrosecond);

}  // namespace
