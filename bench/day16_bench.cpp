#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "day16/day16.hpp"
#include "day16/simulation.hpp"
#include "layouts.hpp"
#include "utils/inputs/inputs.hpp"
#include "utils/output.hpp"

namespace {

std::int64_t scoreFromCorner(const std::string& layout) {
  auto grid = inputs::ToGrid2D(layout, "\n", "", day16::Tile{}, day16::toTile);
  day16::StartBeams startBeams;
  day16::BeamList beams =
      day16::addBeam(startBeams, {}, day16::Beam{.dir = day16::kEast, .r = 0, .c = 0});
  return day16::score(*grid, std::move(beams), startBeams);
}

// The bytes that `run` writes on standard output, measured by sending them to a file.
template <typename Run>
std::int64_t traceBytes(Run&& run) {
  char path[] = "/tmp/quillmere-bench-XXXXXX";
  const int file = ::mkstemp(path);
  const int saved = ::dup(STDOUT_FILENO);
  utils::FlushStdout();
  ::dup2(file, STDOUT_FILENO);
  run();
  utils::FlushStdout();
  ::dup2(saved, STDOUT_FILENO);
  struct stat info {};
  ::fstat(file, &info);
  ::close(saved);
  ::close(file);
  ::unlink(path);
  return info.st_size;
}

void BM_Score(benchmark::State& state) {
  const std::string layout = bench::BeamLayout(static_cast<int>(state.range(0)), 16);
  const std::int64_t bytes = traceBytes([&] { scoreFromCorner(layout); });
  for (auto _ : state) benchmark::DoNotOptimize(scoreFromCorner(layout));
  utils::FlushStdout();
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * day16::kSteps);  // items are steps
}
BENCHMARK(BM_Score)->Arg(10)->Arg(30)->Arg(110)->Unit(benchmark::kMicrosecond);

void BM_Part2(benchmark::State& state) {
  const std::string layout = bench::BeamLayout(static_cast<int>(state.range(0)), 16);
  const std::int64_t bytes = traceBytes([&] { day16::Part2(layout); });
  for (auto _ : state) benchmark::DoNotOptimize(day16::Part2(layout));
  utils::FlushStdout();
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetItemsProcessed(state.iterations() * 4 * state.range(0) * day16::kSteps);
}
BENCHMARK(BM_Part2)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
