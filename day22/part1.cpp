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
  // Each step waits on the one before, so lines are stepped side by side instead.
  for (std::size_t first = 0; first < starts.size(); first += kSumLanes) {
    const auto block = std::span(starts).subspan(first, std::min(kSumLanes, starts.size() - first));
    std::array<std::uint32_t, kSumLanes> secrets{};
    std::ranges::copy(block, secrets.begin());
    block_advance(secrets);
    total = std::accumulate(secrets.begin(), secrets.begin() + std::ssize(block), total);
  }
  return total;
}

}  // namespace day22
