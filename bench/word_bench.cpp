// Word engine throughput at ws = 64: the arithmetic keys on spread operands, the square
// root, and the conversions between words and their digit forms in every base.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "programmer/arithmetic.h"
#include "programmer/base_text.h"

namespace programmer {
namespace {

constexpr WordFormat kFormat{64, Complement::twos};

std::array<Word, 64> spreadWords() {
  std::array<Word, 64> out{};
  // The fixed seed gives every run the same operands, so that results can be compared between
  // builds.
  Word state = 0x243F6A8885A308D3u;
  for (Word& w : out) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The low five bits give a shift of 0 to 31; only a shift of 0 can leave bit 63 set.
    w = state >> (state & 31);  // mixed magnitudes, both signs
    // The operands also serve as divisors, so none may be zero.
    if (w == 0) w = 1;
  }
  return out;
}

const std::array<Word, 64> kOperands = spreadWords();

template <typename Op>
void runPairs(benchmark::State& state, Op op) {
  // Since 7 is odd, the second index visits all 64 slots before it repeats: i = 0 pairs slots 0
  // and 3, i = 1 pairs 1 and 10. The two slots never coincide, because 6i + 3 is odd and so no
  // multiple of 64.
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(op(kOperands[i & 63], kOperands[(i * 7 + 3) & 63]));
    ++i;
  }
}

void BM_Add(benchmark::State& s) {
  runPairs(s, [](Word y, Word x) { return addWords(y, x, kFormat); });
}
void BM_Subtract(benchmark::State& s) {
  runPairs(s, [](Word y, Word x) { return subtractWords(y, x, kFormat); });
}
void BM_Multiply(benchmark::State& s) {
  runPairs(s, [](Word y, Word x) { return multiplyWords(y, x, kFormat); });
}
void BM_Divide(benchmark::State& s) {
  runPairs(s, [](Word y, Word x) { return divideWords(y, x, kFormat).quotient; });
}
void BM_Remainder(benchmark::State& s) {
  runPairs(s, [](Word y, Word x) { return divideWords(y, x, kFormat).remainder; });
}

void BM_SquareRoot(benchmark::State& state) {
  size_t i = 0;
  // Setting bit 63 keeps every radicand at 2^63 or above, so small ones are not measured.
  for (auto _ : state)
    benchmark::DoNotOptimize(squareRootWord(kOperands[i++ & 63] | (Word{1} << 63)));
}

// The state-level key: flags, drop and all.
void BM_DivideKey(benchmark::State& state) {
  CalculatorState s;
  s.ws = 64;
  size_t i = 0;
  for (auto _ : state) {
    // The key works on the state itself, so both operands are loaded again before each call,
    // inside the timed loop.
    s.y = kOperands[i & 63];
    s.workingX = kOperands[(i * 7 + 3) & 63];
    benchmark::DoNotOptimize(divide(s));
    ++i;
  }
}

// Indexed by the number that is also cast to Base, so the order must follow the values of Base.
constexpr const char* kBaseNames[] = {"HEX", "DEC", "OCT", "BIN"};

void BM_ToBase(benchmark::State& state) {
  const Base base = static_cast<Base>(state.range(0));
  state.SetLabel(kBaseNames[state.range(0)]);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(toBase(kOperands[i++ & 63], base, kFormat));
}

void BM_ToWord(benchmark::State& state) {
  const Base base = static_cast<Base>(state.range(0));
  state.SetLabel(kBaseNames[state.range(0)]);
  std::array<BaseText, 64> texts{};
  // The texts are formed before the timed loop, so that only toWord is measured.
  for (size_t k = 0; k < texts.size(); ++k)
    texts[k] = toBase(kOperands[k], base, {64, Complement::unsignedMode});
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(toWord(texts[i++ & 63].text, base, 64));
}

BENCHMARK(BM_Add);
BENCHMARK(BM_Subtract);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_Remainder);
BENCHMARK(BM_DivideKey);
BENCHMARK(BM_SquareRoot);
// Both ends of the range count: arguments 0 to 3, one run for each name in kBaseNames.
BENCHMARK(BM_ToBase)->DenseRange(0, 3);
BENCHMARK(BM_ToWord)->DenseRange(0, 3);

}  // namespace
}  // namespace programmer
