#include "day22/lines.hpp"

#include "utils/atoi.hpp"

namespace day22 {

std::vector<std::string_view> split_lines(std::string_view input) {
  std::vector<std::string_view> lines;
  for (;;) {
    const std::size_t at = input.find('\n');
    if (at == std::string_view::npos) break;
    lines.push_back(input.substr(0, at));
    input.remove_prefix(at + 1);
  }
  lines.push_back(input);
  return lines;
}

std::uint64_t starting_value(std::string_view line) {
  return static_cast<std::uint64_t>(utils::MustAtoi(line));
}

}  // namespace day22
