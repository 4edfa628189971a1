// Part2 and BestSequence: the best total over the change sequences of every line's
// windows.
#include <cstdint>
#include <string_view>

#include "day22/day22.hpp"
#include "day22/lines.hpp"

namespace day22 {

Sequence BestSequence(std::string_view input, const workers::Request& request) {
  return solved(input, {.sum = false, .best = true}, request).Best();
}

std::int64_t Part2(std::string_view input) { return BestSequence(input).total; }

}  // namespace day22
