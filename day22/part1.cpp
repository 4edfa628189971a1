// Part1: the sum of every line's 2000th secret value.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <string_view>
#include <vector>

#include "day22/day22.hpp"
#include "day22/lanes.hpp"
#include "day22/lines.hpp"

namespace day22 {

std::int64_t Part1(std::string_view input) {
  const std::vector<std::uint32_t> starts = read_starts(input);
  std::int64_t total = 0;
  // Each step waits on the one before, so lines are stepped side by side instead:
  // in blocks of several vectors, and what is left over one vector at a time.
  std::size_t first = 0;
  const auto add = [&]<std::size_t N>(std::array<std::uint32_t, N> secrets) {
    const auto block = std::span(starts).subspan(first, std::min(N, starts.size() - first));
    std::ranges::copy(block, secrets.begin());
    block_advance(secrets);
    total = std::accumulate(secrets.begin(), secrets.begin() + std::ssize(block), total);
    first += block.size();
  };
  while (starts.size() - first >= kSumLanes) add(std::array<std::uint32_t, kSumLanes>{});
  while (first < starts.size()) add(std::array<std::uint32_t, kLanes>{});
  return total;
}

}  // namespace day22
