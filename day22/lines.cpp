#include "day22/lines.hpp"

#include "utils/atoi.hpp"

namespace day22 {

std::uint64_t starting_value(std::string_view line) {
  return static_cast<std::uint64_t>(utils::MustAtoi(line));
}

}  // namespace day22
