// Benchmarks of the secret-sequence solver: Part1, Part2 and the windows of Part2 in
// each instruction-set form, against the text-keyed reference; both answers as
// day22-solve gets them against the plain solver.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "day22/day22.hpp"
#include "day22/lanes.hpp"
#include "day22/lines.hpp"
#include "layouts.hpp"
#include "plain.hpp"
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

// The same on one thread: what each thread's share costs.
void BM_Day22Part2OneThread(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(day22::BestSequence(input2000(), {.threads = 1}));
  }
}
BENCHMARK(BM_Day22Part2OneThread)->Unit(benchmark::kMillisecond);

// Every window of 2000 lines in one of the instruction-set forms: what picking the
// widest the processor has is worth.
void BM_Day22Windows(benchmark::State& state) {
  const day22::lanes_form& form = day22::lanes_forms()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(form.name));
  if (!form.runs_here()) {
    state.SkipWithError("not on this processor");
    return;
  }
  std::vector<std::uint32_t> values;  // the starting values, all below 2^24
  std::istringstream lines(input2000());
  for (std::uint32_t value = 0; lines >> value;) values.push_back(value);
  const auto windows = std::make_unique<day22::WindowBlock>();
  day22::Lanes lasts{};
  for (auto _ : state) {
    for (std::size_t first = 0; first < values.size(); first += day22::kLanes) {
      std::array<std::uint32_t, day22::kLanes> starts{};
      for (std::size_t lane = 0; lane < starts.size() && first + lane < values.size(); ++lane) {
        starts[lane] = values[first + lane];
      }
      form.fill(starts, *windows, lasts);
      benchmark::DoNotOptimize(windows->back());
    }
  }
}
BENCHMARK(BM_Day22Windows)
    ->DenseRange(0, static_cast<int>(day22::lanes_forms().size()) - 1)
    ->Unit(benchmark::kMillisecond);

// Both answers as day22-solve gets them, against the plain solver; the argument is the
// number of lines.
const std::string& linesOf(const benchmark::State& state) {
  static std::map<std::int64_t, std::string> texts;
  std::string& text = texts[state.range(0)];
  if (text.empty()) text = bench::SecretLines(static_cast<int>(state.range(0)), 22);
  return text;
}

// One walk of each line's values for both answers, the starting values already read.
std::pair<std::int64_t, std::int64_t> solved(const std::vector<std::int64_t>& starts) {
  day22::Solver solver({.sum = true, .best = true});
  for (const std::int64_t start : starts) solver.Add(start);
  return {solver.Sum(), solver.Best().total};
}

void BM_Day22Solve(benchmark::State& state) {
  const std::string& text = linesOf(state);
  std::vector<std::int64_t> starts;
  std::istringstream lines(text);
  for (std::int64_t value = 0; lines >> value;) starts.push_back(value);
  if (solved(starts) != std::pair{bench::PlainSecrets(text, 1), bench::PlainSecrets(text, 2)}) {
    state.SkipWithError("answers differ");
  }
  for (auto _ : state) benchmark::DoNotOptimize(solved(starts));
}
BENCHMARK(BM_Day22Solve)->Arg(2000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_Day22Plain(benchmark::State& state) {
  const std::string& text = linesOf(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::PlainSecrets(text, 1));
    benchmark::DoNotOptimize(bench::PlainSecrets(text, 2));
  }
}
BENCHMARK(BM_Day22Plain)->Arg(2000)->Arg(200'000)->Unit(benchmark::kMillisecond);

// The text-keyed form, for comparison.
void BM_Day22Part2Plain(benchmark::State& state) {
  if (support::TextKeyedPart2(input2000()) != day22::Part2(input2000())) {
    state.SkipWithError("answers differ");
  }
  for (auto _ : state) benchmark::DoNotOptimize(support::TextKeyedPart2(input2000()));
}
BENCHMARK(BM_Day22Part2Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
