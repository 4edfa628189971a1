#include <cstdint>
#include <string_view>

#include "day22/day22.hpp"
#include "day22/lines.hpp"
#include "day22/secret.hpp"

namespace day22 {

std::int64_t Part1(std::string_view input) {
  std::int64_t total = 0;
  for (const std::string_view line : split_lines(input)) {
    std::uint64_t secret = starting_value(line);
    for (int step = 0; step < 2000; ++step) secret = get_next_secret(secret);
    total += static_cast<std::int64_t>(secret);
  }
  return total;
}

}  // namespace day22
