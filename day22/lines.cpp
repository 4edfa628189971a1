/*
 * Turns input lines into starting values, in input order.
 */
#include "day22/lines.hpp"

#include "day22/secret.hpp"
#include "utils/atoi.hpp"

namespace day22 {

std::uint64_t starting_value(std::string_view line) {
  return static_cast<std::uint64_t>(utils::MustAtoi(line));
}

std::vector<std::uint32_t> read_starts(std::string_view input) {
  std::vector<std::uint32_t> starts;
  for (const std::string_view line : split_lines(input)) {
    // Masking the unsigned value keeps negative numbers usable: "-1" gives 16777215, which fits 32
    // bits.
    starts.push_back(static_cast<std::uint32_t>(starting_value(line) & kSecretMask));
  }
  return starts;
}

}  // namespace day22
