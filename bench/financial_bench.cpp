// The financial calculator's mathematics, one named workload each: the five TVM solutions,
// NPV and IRR of twenty groups of 99 flows, AMORT of 360 payments and YTM of a ten-year bond.
// Each should take well under 100 microseconds, the time a key press may cost.
#include <benchmark/benchmark.h>

#include <charconv>

#include "financial/amortization.h"
#include "financial/amortization_keys.h"
#include "financial/bonds.h"
#include "financial/calculator.h"
#include "financial/cash_flows.h"
#include "financial/tvm.h"
#include "platform/pc.h"

namespace {

using namespace financial;

constexpr TvmRegisters kMortgage{360, 0.5, 100000, -599.55, 0};
constexpr TvmModes kEnd{};

template <Outcome (*solve)(const TvmRegisters&, const TvmModes&)>
void tvmSolve(benchmark::State& state) {
  for (auto _ : state) {
    TvmRegisters r = kMortgage;
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(solve(r, kEnd));
  }
}
BENCHMARK(tvmSolve<solvePeriods>)->Name("tvm_solve_n");
BENCHMARK(tvmSolve<solveRate>)->Name("tvm_solve_i");
BENCHMARK(tvmSolve<solvePresentValue>)->Name("tvm_solve_pv");
BENCHMARK(tvmSolve<solvePayment>)->Name("tvm_solve_pmt");
BENCHMARK(tvmSolve<solveFutureValue>)->Name("tvm_solve_fv");

struct Flows {
  double amounts[kCashFlowGroups] = {};
  int16_t counts[kCashFlowGroups] = {};
  Flows() {
    amounts[0] = -90000;
    counts[0] = 1;
    for (int j = 1; j < kCashFlowGroups; ++j) amounts[j] = 40 + j, counts[j] = 99;
  }
};

void npvOfTwentyGroups(benchmark::State& state) {
  const Flows f;
  for (auto _ : state) benchmark::DoNotOptimize(netPresentValue(f.amounts, f.counts, 19, 0.5));
}
BENCHMARK(npvOfTwentyGroups)->Name("npv_20x99");

void irrOfTwentyGroups(benchmark::State& state) {
  const Flows f;
  for (auto _ : state) benchmark::DoNotOptimize(internalRateOfReturn(f.amounts, f.counts, 19));
}
BENCHMARK(irrOfTwentyGroups)->Name("irr_20x99");

// Rounding to two decimals through text, as the display rounds.
double roundTwo(void*, double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  double rounded = 0;
  std::from_chars(text, end.ptr, rounded);
  return rounded;
}

void amortizeMortgage(benchmark::State& state) {
  const TvmRegisters loan{0, 0.5, 100000, -599.55, 0};
  for (auto _ : state) benchmark::DoNotOptimize(amortize(loan, true, 360, {roundTwo, nullptr}));
}
BENCHMARK(amortizeMortgage)->Name("amort_360");

// The AMORT key itself: the same run with each interest rounded by the display's own
// formatting, as the calculator does it.
void amortizeKey(benchmark::State& state) {
  platform::Pc pc;
  Calculator calc(pc.machine);
  for (auto _ : state) {
    double* r = calc.state.core.registers;
    r[kRegisterN] = 0, r[kRegisterI] = 0.5, r[kRegisterPv] = 100000, r[kRegisterPmt] = -599.55;
    calc.state.core.entryX = 360;
    benchmark::DoNotOptimize(amortizationKey(calc));
  }
}
BENCHMARK(amortizeKey)->Name("amort_360_key");

void yieldOfTenYearBond(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(bondYield(9.152003, 6.152013, 8, 98.5, DateOrder::monthDayYear));
  }
}
BENCHMARK(yieldOfTenYearBond)->Name("ytm_10y");

}  // namespace
