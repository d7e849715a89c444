// How fast the hosted application's output is parsed into its screen: plain text lines that
// scroll (what `cat` of a text file writes), and coloured lines (what `ls --color` or a
// compiler writes), at 80 x 25 and 200 x 50. libvterm's own screen layer runs the same
// workloads as the reference the pane replaces, and its state layer with callbacks that do
// nothing as the floor under any grid. The grid's own cases write the same lines straight into
// a host::CellGrid (a glyph at a time, and as runs) and scroll it, without any parser.
#include <benchmark/benchmark.h>
#include <vterm.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "host/cell_grid.h"
#include "host/vterm_pane.h"

namespace {

constexpr size_t kWorkloadBytes = 4 << 20;

// Lines of 20 to 99 printable characters, ended CR LF as a terminal delivers them.
std::string plainLines() {
  std::mt19937 random(1);
  std::string text;
  while (text.size() < kWorkloadBytes) {
    const size_t length = 20 + random() % 80;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(' ' + random() % 95);
    text += "\r\n";
  }
  return text;
}

// Each line: a few words, each in its own foreground colour, some bold, reset at the end.
std::string colouredLines() {
  std::mt19937 random(2);
  std::string text;
  while (text.size() < kWorkloadBytes) {
    const int words = 2 + static_cast<int>(random() % 8);
    for (int w = 0; w < words; ++w) {
      text += "\x1b[";
      text += std::to_string(random() % 2);
      text += ';';
      text += std::to_string(31 + random() % 7);
      text += 'm';
      const size_t length = 3 + random() % 10;
      for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 26);
      text += "\x1b[0m ";
    }
    text += "\r\n";
  }
  return text;
}

const std::string& workload(int kind) {
  static const std::string plain = plainLines();
  static const std::string coloured = colouredLines();
  return kind == 0 ? plain : coloured;
}

void feedPane(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::string& text = workload(static_cast<int>(state.range(2)));
  host::VtermPane pane(rows, cols);
  for (auto _ : state) {
    pane.feed(text);
    pane.clearDamage();
    benchmark::DoNotOptimize(pane.grid().cursor());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The reference: libvterm's screen layer, which keeps the cells itself.
void feedScreenLayer(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::string& text = workload(static_cast<int>(state.range(2)));
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  for (auto _ : state) {
    // In pieces as the pane feeds it: libvterm 0.1 decodes a text run on the stack.
    for (size_t at = 0; at < text.size(); at += 4096) {
      vterm_input_write(vt, text.data() + at, std::min<size_t>(4096, text.size() - at));
    }
    benchmark::ClobberMemory();
  }
  vterm_free(vt);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The floor under any grid: libvterm's state layer with callbacks that do nothing.
void feedStateLayerAlone(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::string& text = workload(static_cast<int>(state.range(2)));
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermState* vtState = vterm_obtain_state(vt);
  static constexpr VTermStateCallbacks kNothing = {
      .putglyph = [](VTermGlyphInfo*, VTermPos, void*) { return 1; },
      .movecursor = [](VTermPos, VTermPos, int, void*) { return 1; },
      .scrollrect = [](VTermRect, int, int, void*) { return 1; },
      .moverect = [](VTermRect, VTermRect, void*) { return 1; },
      .erase = [](VTermRect, int, void*) { return 1; },
      .initpen = [](void*) { return 1; },
      .setpenattr = [](VTermAttr, VTermValue*, void*) { return 1; },
      .settermprop = [](VTermProp, VTermValue*, void*) { return 1; },
      .bell = [](void*) { return 1; },
      .resize = [](int, int, VTermPos*, void*) { return 1; },
      .setlineinfo = nullptr,
  };
  vterm_state_set_callbacks(vtState, &kNothing, nullptr);
  vterm_state_reset(vtState, 1);
  for (auto _ : state) {
    for (size_t at = 0; at < text.size(); at += 4096) {
      vterm_input_write(vt, text.data() + at, std::min<size_t>(4096, text.size() - at));
    }
    benchmark::ClobberMemory();
  }
  vterm_free(vt);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The plain workload's lines without their CR LF, each cut to the grid's width.
std::vector<std::string_view> plainLinesCut(int cols) {
  std::vector<std::string_view> lines;
  const std::string& text = workload(0);
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.emplace_back(text.data() + at, std::min<size_t>(end - at, cols));
    at = end + 2;
  }
  return lines;
}

// A line feed on the bottom row: the whole screen moves up one row.
void scrollUp(host::CellGrid& grid, const host::CellAttr& blank) {
  grid.scroll({0, 0, grid.rows(), grid.cols()}, 1, 0, blank);
}

void gridScrollRows(benchmark::State& state) {
  host::CellGrid grid(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const host::CellAttr blank;
  for (auto _ : state) {
    scrollUp(grid, blank);
    grid.clearDamage();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

enum class Writer { glyphs, run };

// Each line written on the bottom row, then the screen scrolled, as `cat` of the lines does.
void writeLines(benchmark::State& state, Writer writer) {
  const int rows = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(state.range(1));
  const std::vector<std::string_view> lines = plainLinesCut(cols);
  host::CellGrid grid(rows, cols);
  const host::CellAttr pen;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string_view line : lines) {
      const int n = static_cast<int>(line.size());
      switch (writer) {
        case Writer::glyphs:
          for (int col = 0; col < n; ++col) {
            const uint32_t chars[2] = {static_cast<unsigned char>(line[col]), 0};
            grid.putGlyph(rows - 1, col, chars, 1, pen);
          }
          break;
        case Writer::run:
          grid.putAsciiRun(rows - 1, 0, line.data(), n, pen);
          break;
      }
      scrollUp(grid, pen);
      bytes += n + 2;
    }
    grid.clearDamage();
    benchmark::DoNotOptimize(grid.cell(0, 0));
  }
  state.SetBytesProcessed(bytes);
}

void gridGlyphPerChar(benchmark::State& state) {
  writeLines(state, Writer::glyphs);
}

void gridAsciiRuns(benchmark::State& state) {
  writeLines(state, Writer::run);
}

void gridSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "cols"});
  b->Args({25, 80});
  b->Args({50, 200});
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "cols", "coloured"});
  for (int kind : {0, 1}) {
    b->Args({25, 80, kind});
    b->Args({50, 200, kind});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(feedPane)->Apply(sizes);
BENCHMARK(feedScreenLayer)->Apply(sizes);
BENCHMARK(feedStateLayerAlone)->Apply(sizes);
BENCHMARK(gridScrollRows)->Apply(gridSizes);
BENCHMARK(gridGlyphPerChar)->Apply(gridSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(gridAsciiRuns)->Apply(gridSizes)->Unit(benchmark::kMillisecond);

}  // namespace
