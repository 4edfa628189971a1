#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "day22/day22.hpp"
#include "day22/secret.hpp"
#include "layouts.hpp"
#include "utils/atoi.hpp"

namespace {

// Part2 in its plain form, for comparison: five fresh steps per window and a hash
// map keyed by the joined text of the four changes.
std::int64_t plainPart2(std::string_view input) {
  std::unordered_map<std::string, std::int64_t> seq_map;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    std::uint64_t secret =
        static_cast<std::uint64_t>(utils::MustAtoi(input.substr(start, end - start)));
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 1996; ++i) {
      std::array<std::uint64_t, 5> s{};
      s[0] = day22::get_next_secret(secret);
      for (int k = 1; k < 5; ++k) s[k] = day22::get_next_secret(s[k - 1]);
      std::string map_str;
      for (int k = 1; k < 5; ++k) {
        map_str += std::to_string(day22::get_bannnas(s[k]) - day22::get_bannnas(s[k - 1]));
      }
      if (seen.insert(map_str).second) seq_map[map_str] += day22::get_bannnas(s[4]);
      secret = s[0];
    }
    start = end + 1;
  }
  std::int64_t total = 0;
  for (const auto& [key, v] : seq_map) total = std::max(total, v);
  return total;
}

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

void BM_Day22Part2Plain(benchmark::State& state) {
  if (plainPart2(input2000()) != day22::Part2(input2000())) state.SkipWithError("answers differ");
  for (auto _ : state) benchmark::DoNotOptimize(plainPart2(input2000()));
}
BENCHMARK(BM_Day22Part2Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
