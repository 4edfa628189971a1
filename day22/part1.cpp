// Part1: the sum of every line's 2000th secret value.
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
    // The mixing step of get_next_secret, written out in the loop that applies it.
    for (int step = 0; step < 2000; ++step) {
      secret = (secret ^ (secret << 6)) & kSecretMask;
      secret = (secret ^ (secret >> 5)) & kSecretMask;
      secret = (secret ^ (secret << 11)) & kSecretMask;
    }
    total += static_cast<std::int64_t>(secret);
  }
  return total;
}

}  // namespace day22
