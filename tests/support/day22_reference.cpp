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

day22::Sequence TextKeyedBest(std::string_view input) {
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

  // Each key's total, and the changes that it is the text of.
  std::unordered_map<std::string, std::pair<std::int64_t, std::array<std::int64_t, 4>>> seq_map;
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
      std::array<std::int64_t, 4> changes{};
      for (std::size_t k = 1; k < values.size(); ++k) {
        changes[k - 1] = day22::get_bannnas(values[k]) - day22::get_bannnas(values[k - 1]);
        map_str += std::to_string(changes[k - 1]);
      }
      if (seen.insert(map_str).second) {
        auto& [earned, its_changes] = seq_map[map_str];
        earned += occurrences * day22::get_bannnas(values[4]);
        its_changes = changes;
      }
      secret = values[0];
    }
  }

  day22::Sequence best{.total = -1, .changes = {}};
  for (const auto& [map_str, entry] : seq_map) {
    const auto& [earned, changes] = entry;
    if (earned > best.total || (earned == best.total && changes < best.changes)) {
      best = {.total = earned, .changes = changes};
    }
  }
  return best;
}

std::int64_t TextKeyedPart2(std::string_view input) { return TextKeyedBest(input).total; }

}  // namespace support
