// The plain form of day22's Part2, an oracle and a baseline: five fresh steps a window
// and a hash map keyed by the joined text of the changes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "day22/secret.hpp"
#include "support/support.hpp"
#include "utils/atoi.hpp"

namespace support {

std::int64_t TextKeyedPart2(std::string_view input) {
  // A line earns the same whatever its place, so each distinct line is walked once
  // and earns as often as it occurs: inputs of many repeated lines stay quick.
  std::vector<std::pair<std::string_view, std::int64_t>> lines;
  std::unordered_map<std::string_view, std::size_t> line_index;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view line = input.substr(start, end - start);
    const auto [found, fresh] = line_index.try_emplace(line, lines.size());
    if (fresh) lines.emplace_back(line, 0);
    ++lines[found->second].second;
    if (end == input.size()) break;
    start = end + 1;
  }

  std::unordered_map<std::string, std::int64_t> seq_map;
  for (const auto& [line, occurrences] : lines) {
    std::uint64_t secret = static_cast<std::uint64_t>(utils::MustAtoi(line));
    std::unordered_set<std::string> seen;
    for (int iteration = 0; iteration < 1996; ++iteration) {
      std::array<std::uint64_t, 5> values{};
      values[0] = day22::get_next_secret(secret);
      for (std::size_t k = 1; k < values.size(); ++k) {
        values[k] = day22::get_next_secret(values[k - 1]);
      }
      std::string map_str;
      for (std::size_t k = 1; k < values.size(); ++k) {
        map_str +=
            std::to_string(day22::get_bannnas(values[k]) - day22::get_bannnas(values[k - 1]));
      }
      if (seen.insert(map_str).second) {
        seq_map[map_str] += occurrences * day22::get_bannnas(values[4]);
      }
      secret = values[0];
    }
  }

  std::int64_t total = 0;
  for (const auto& [map_str, earned] : seq_map) total = std::max(total, earned);
  return total;
}

}  // namespace support
