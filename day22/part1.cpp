// Part1: the sum of every line's 2000th secret value.
#include <cstdint>
#include <string_view>

#include "day22/day22.hpp"
#include "day22/lines.hpp"

namespace day22 {

std::int64_t Part1(std::string_view input) {
  return solved(input, {.sum = true, .best = false}, {}).Sum();
}

}  // namespace day22
