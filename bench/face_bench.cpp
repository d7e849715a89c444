// The key path of the shell: nextKey serving the key queue (how a running program's steps
// reach the calculator), a key highlight moving on the Face, and the prefix rows inverted and
// restored.
#include <benchmark/benchmark.h>

#include "platform/pc.h"
#include "programmer/key_records.h"
#include "programmer/profile.h"
#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/popup_frame.h"
#include "shell/shell.h"

namespace {

struct Rig {
  Rig() : shell(pc.machine, programmer::kTavpProfile, hooks) {
    hooks.keyTable = programmer::kKeyRecords;
    shell::drawFace(shell, programmer::kFaceLabels);
    shell::drawHelpWindow(shell);
    shell::enterPopupFrame(shell);
  }
  platform::Pc pc;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
};

void BM_NextKeyFromQueue(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    shell::queueKey(rig.shell, 0x0837);
    benchmark::DoNotOptimize(shell::nextKey(rig.shell));
  }
}
BENCHMARK(BM_NextKeyFromQueue);

void BM_HighlightKey(benchmark::State& state) {
  Rig rig;
  shell::KeyWord keys[2] = {0x0837, 0x2368};  // a box and the ENTER block
  int i = 0;
  for (auto _ : state) shell::highlightKey(rig.shell, rig.shell.face.currentKey, keys[i ^= 1]);
}
BENCHMARK(BM_HighlightKey);

void BM_UpperPrefixShownAndCleared(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    shell::showUpperPrefix(rig.shell);
    shell::clearPrefix(rig.shell);
  }
}
BENCHMARK(BM_UpperPrefixShownAndCleared);

void BM_DrawFace(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    shell::drawFace(rig.shell, programmer::kFaceLabels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawFace);

}  // namespace
