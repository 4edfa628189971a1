#include <benchmark/benchmark.h>

#include <string>

#include "day22/day22.hpp"
#include "layouts.hpp"
#include "support/support.hpp"

namespace {

const std::string& input2000() {
  static const std::string text = bench::SecretLines(2000, 22);
  return text;
}

void BM_Day22Part1(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(day22::Part1(input2000()));
}
BENCHMARK(BM_Day22Part1)->Unit(benchmark::kMillisecond);

void BM_Day22Part2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(day22::Part2(input2000()));
}
BENCHMARK(BM_Day22Part2)->Unit(benchmark::kMillisecond);

// The plain form, for comparison.
void BM_Day22Part2Plain(benchmark::State& state) {
  if (support::TextKeyedPart2(input2000()) != day22::Part2(input2000())) {
    state.SkipWithError("answers differ");
  }
  for (auto _ : state) benchmark::DoNotOptimize(support::TextKeyedPart2(input2000()));
}
BENCHMARK(BM_Day22Part2Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
