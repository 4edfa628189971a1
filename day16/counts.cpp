// CountPart1 and CountPart2: the answers by the search.
#include <algorithm>
#include <vector>

#include "day16/day16.hpp"
#include "day16/entries.hpp"
#include "day16/entry_counts.hpp"
#include "day16/search.hpp"

namespace day16 {

Counts CountPart1(std::string_view input, const workers::Request&) {
  const SearchLayout layout(input);
  const Beam entry = entryBeam(kEast, 0, 0);
  const EntryCount count = EntrySearch(layout).Count(entry);
  return {.energized = count.energized, .settled = count.settled, .entry = entry};
}

Counts CountPart2(std::string_view input, const workers::Request& request) {
  const SearchLayout layout(input);
  const std::vector<Beam> entries = edgeEntries(layout.Rows(), layout.Columns());
  const std::vector<EntryCount> counts =
      countEntries(layout, entries, {.request = request, .hubFrom = hubTiles(layout)});
  Counts best{.energized = 0, .settled = 0, .entry = entries.front()};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first of the best in the order of the entries.
    if (counts[i].energized > best.energized) {
      best.energized = counts[i].energized;
      best.entry = entries[i];
    }
    best.settled = std::max(best.settled, counts[i].settled);
  }
  return best;
}

}  // namespace day16
