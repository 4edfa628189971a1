/*
 * Answers whether a code point is printable by binary search in two sorted tables of inclusive
 * ranges, one for code points below 0x10000 and one for the rest. The order that the search relies
 * on is checked at compile time.
 */
#include "utils/printable.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "utils/graphic_ranges.hpp"

namespace utils {
namespace {

// The lookup below needs ranges in order, each non-empty and apart from the next.
template <typename Char, std::size_t N>
constexpr bool ordered(const std::array<std::array<Char, 2>, N>& ranges) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i][0] > ranges[i][1]) return false;
    if (i + 1 < N && ranges[i][1] >= ranges[i + 1][0]) return false;
  }
  return true;
}

static_assert(ordered(graphic::kRanges16));
static_assert(ordered(graphic::kRanges32));
static_assert(graphic::kRanges32.front()[0] >= 0x10000 && graphic::kRanges32.back()[1] <= 0x10FFFF);

template <typename Char, std::size_t N>
bool inRanges(const std::array<std::array<Char, 2>, N>& ranges, char32_t codePoint) {
  // Finds the first range that ends at or after the code point. With ranges 10-20 and 30-40, 25
  // lands on 30-40 and then fails the test of its start.
  const auto it = std::partition_point(ranges.begin(), ranges.end(), [&](const auto& range) {
    return char32_t{range[1]} < codePoint;
  });
  return it != ranges.end() && char32_t{(*it)[0]} <= codePoint;
}

}  // namespace

bool IsPrint(char32_t codePoint) {
  if (codePoint == U' ') return true;
  return codePoint < 0x10000 ? inRanges(graphic::kRanges16, codePoint)
                             : inRanges(graphic::kRanges32, codePoint);
}

}  // namespace utils
