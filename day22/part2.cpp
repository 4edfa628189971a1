#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "day22/day22.hpp"
#include "day22/lines.hpp"
#include "day22/prices.hpp"
#include "utils/stop.hpp"

namespace day22 {
namespace {

// Each change is taken of two banana counts, so it lies in -9..9 and its text is one
// digit with an optional "-"; the joined text of four changes is therefore
// unambiguous, and the four changes packed in base 19 name exactly the same
// sequences as that text does, as an index into a flat array.
constexpr std::int64_t kMaxChange = 9;
constexpr std::int64_t kChangeBase = 2 * kMaxChange + 1;
constexpr std::int64_t kKeyCount = kChangeBase * kChangeBase * kChangeBase * kChangeBase;

// A key's total over all lines, and the 1-based number of the last line that added
// to it: a key earns only at its first occurrence within each line.
struct seq_total {
  std::int64_t total = 0;
  std::size_t added_by_line = 0;
};

std::int64_t change_key(std::int64_t change1, std::int64_t change2, std::int64_t change3,
                        std::int64_t change4) {
  return ((((change1 + kMaxChange) * kChangeBase + change2 + kMaxChange) * kChangeBase + change3 +
           kMaxChange) *
              kChangeBase +
          change4 + kMaxChange);
}

}  // namespace

std::int64_t Part2(std::string_view input) {
  std::vector<seq_total> seq_map(kKeyCount);
  PriceBlock prices{};

  const std::vector<std::string_view> lines = split_lines(input);
  for (std::size_t first = 0; first < lines.size(); first += kPriceLanes) {
    const std::size_t count = std::min(kPriceLanes, lines.size() - first);
    block_prices(std::span(lines).subspan(first, count), prices);
    for (std::size_t lane = 0; lane < count; ++lane) {
      const std::size_t line_number = first + lane + 1;
      const auto price = [&](int value) { return std::int64_t{prices[value - 1][lane]}; };
      // Iteration n's window holds the line's values n+1 to n+5: `map_str` (here a
      // number) names its four changes, and `banannas` is the count of its last value.
      std::int64_t change2 = price(2) - price(1), change3 = price(3) - price(2),
                   change4 = price(4) - price(3);
      for (int iteration = 0; iteration < kIterations; ++iteration) {
        const std::int64_t change1 = change2;
        change2 = change3;
        change3 = change4;
        change4 = price(iteration + 5) - price(iteration + 4);
        const std::int64_t banannas = price(iteration + 5);
        const std::int64_t map_str = change_key(change1, change2, change3, change4);
        seq_total& entry = utils::At(seq_map, map_str);
        if (entry.added_by_line != line_number) {
          entry.added_by_line = line_number;
          entry.total += banannas;
        }
      }
    }
  }

  std::int64_t total = 0;
  for (const seq_total& entry : seq_map) total = std::max(total, entry.total);
  return total;
}

}  // namespace day22
