// The mismatch report's diff on large texts: two texts that differ on every line,
// the search's worst case (the shortest diff up to 4,000 lines each, the coarse one
// past the search's budget), and long texts with a few changed lines.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness/check/diff.hpp"

namespace {

std::vector<std::string> numbered(std::string_view prefix, std::int64_t n) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) lines.push_back(std::string(prefix) + std::to_string(i));
  return lines;
}

void runDiff(benchmark::State& state, const std::vector<std::string>& from,
             const std::vector<std::string>& to) {
  const std::vector<std::string_view> a(from.begin(), from.end()), b(to.begin(), to.end());
  for (auto _ : state) {
    benchmark::DoNotOptimize(harness::UnifiedDiff(a, b, "Expected", "Actual", 1));
  }
}

// Arg: lines in each text, no line alike.
void BM_DiffEveryLineDiffers(benchmark::State& state) {
  runDiff(state, numbered("expected ", state.range(0)), numbered("actual ", state.range(0)));
}
BENCHMARK(BM_DiffEveryLineDiffers)
    ->Arg(1'000)
    ->Arg(4'000)
    ->Arg(6'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// Arg: lines in each text, one in 1000 changed.
void BM_DiffFewChanges(benchmark::State& state) {
  const std::vector<std::string> from = numbered("line ", state.range(0));
  std::vector<std::string> to = from;
  for (std::size_t i = 500; i < to.size(); i += 1000) to[i] = "changed";
  runDiff(state, from, to);
}
BENCHMARK(BM_DiffFewChanges)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
