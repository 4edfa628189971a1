#include "day16/day16.hpp"

#include "day16/entries.hpp"
#include "utils/stop.hpp"

namespace day16 {

std::int64_t Part1(std::string_view input) {
  return scoreEntry(*convert(input), entryBeam(kEast, 0, 0));
}

std::int64_t Part2(std::string_view input) {
  // The text is converted once, and every entry simulates on a fresh copy of that
  // grid, all sharing one Layout.
  const auto converted = convert(input);
  const Rows G = converted->Matrix();
  const std::int64_t R = std::ssize(G);
  const std::int64_t C = std::ssize(utils::At(G, 0));
  const Layout layout(*converted);
  std::int64_t ans = 0;
  for (const Beam& entry : edgeEntries(R, C)) {
    ans = max(ans, scoreEntry(*copyOf(*converted), layout, entry));
  }
  return ans;
}

}  // namespace day16
