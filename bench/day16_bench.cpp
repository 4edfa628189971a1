// Benchmarks of the beam solver: one simulation and Part2 on layouts of several sizes
// and densities, in bytes of trace and beam moves per second; and Part2's answer by
// the search against the plain search.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "day16/day16.hpp"
#include "day16/entries.hpp"
#include "layouts.hpp"
#include "plain.hpp"
#include "utils/descriptor.hpp"
#include "utils/output.hpp"

namespace {

// The bytes that `run` writes on standard output, counted on their way to /dev/null.
template <typename Run>
std::int64_t traceBytes(Run&& run) {
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::uint64_t bytes = 0;
  {
    utils::DescriptorSink sink(devNull);
    utils::Stream counted(sink, utils::Stream::Mode::buffered, std::size_t{256} * 1024);
    const utils::ScopedStreams scoped(counted, utils::Stderr());
    run();
    counted.Flush();
    bytes = counted.Written();
  }
  ::close(devNull);
  return static_cast<std::int64_t>(bytes);
}

// The beam moves of the simulations from `entries`: every move energizes one tile
// once, so a simulation's moves are the sum of its grid's counters.
std::int64_t beamMoves(const std::string& layout, std::span<const day16::Beam> entries) {
  std::int64_t moves = 0;
  for (const day16::Beam& entry : entries) {
    const auto grid = day16::convert(layout);
    day16::scoreEntry(*grid, entry);
    for (const std::span<day16::Tile> row : grid->Matrix()) {
      for (const day16::Tile& tile : row) moves += tile.energized;
    }
  }
  utils::FlushStdout();
  return moves;
}

void report(benchmark::State& state, std::int64_t bytes, std::int64_t moves) {
  const auto runs = static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["moves"] =
      benchmark::Counter(runs * static_cast<double>(moves), benchmark::Counter::kIsRate);
}

// Arguments: the layout's size, and one tile in how many turns or splits beams.
std::string layoutOf(const benchmark::State& state) {
  return bench::BeamLayout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 16);
}

void BM_Score(benchmark::State& state) {
  const std::string layout = layoutOf(state);
  const day16::Beam corner{.dir = day16::kEast, .r = 0, .c = 0};
  const auto scoreFromCorner = [&] { return day16::scoreEntry(*day16::convert(layout), corner); };
  const std::int64_t bytes = traceBytes(scoreFromCorner);
  const std::int64_t moves = beamMoves(layout, {&corner, 1});
  for (auto _ : state) benchmark::DoNotOptimize(scoreFromCorner());
  utils::FlushStdout();
  report(state, bytes, moves);
}
BENCHMARK(BM_Score)->Args({10, 8})->Args({30, 8})->Args({110, 8})->Args({110, 6})->Unit(
    benchmark::kMicrosecond);

void BM_Part2(benchmark::State& state) {
  const std::string layout = layoutOf(state);
  const std::int64_t bytes = traceBytes([&] { day16::Part2(layout); });
  const std::int64_t moves = beamMoves(layout, day16::edgeEntries(state.range(0), state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(day16::Part2(layout));
  utils::FlushStdout();
  report(state, bytes, moves);
}
BENCHMARK(BM_Part2)->Args({110, 8})->Args({110, 6})->Unit(benchmark::kMillisecond)->Iterations(1);

// Part2's answer without a trace, by the search the solve program runs, against the
// plain search, on the same layouts; each checks the other's answer first.
void BM_CountPart2(benchmark::State& state) {
  const std::string layout = layoutOf(state);
  if (day16::CountPart2(layout).energized != bench::PlainBeams(layout, 2)) {
    state.SkipWithError("answers differ");
  }
  for (auto _ : state) benchmark::DoNotOptimize(day16::CountPart2(layout));
}
BENCHMARK(BM_CountPart2)->Args({110, 6})->Args({1000, 500})->Unit(benchmark::kMillisecond);

void BM_PlainPart2(benchmark::State& state) {
  const std::string layout = layoutOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainBeams(layout, 2));
}
BENCHMARK(BM_PlainPart2)->Args({110, 6})->Args({1000, 500})->Unit(benchmark::kMillisecond);

}  // namespace
