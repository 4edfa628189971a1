// CountPart1 and CountPart2: the answers by the search.
#include "day16/day16.hpp"
#include "day16/entries.hpp"
#include "day16/entry_counts.hpp"
#include "day16/search.hpp"

namespace day16 {

// Both counts come from a single search, and the entry returned is fixed: row 0, column 0, heading
// east.
Counts CountPart1(std::string_view input, const workers::Request&) {
  const SearchLayout layout(input);
  const Beam entry = entryBeam(kEast, 0, 0);
  const EntryCount count = EntrySearch(layout, nullptr, wholeMarks(layout, 1)).Count(entry);
  return {.energized = count.energized, .settled = count.settled, .entry = entry};
}

Counts CountPart2(std::string_view input, const workers::Request& request) {
  const SearchLayout layout(input);
  const BestEntry best =
      countEdgeEntries(layout, {.request = request, .hubFrom = hubTiles(layout)});
  // The best entry becomes a beam through the row and column counts of the same layout that was
  // searched; other sizes could name a different edge tile.
  return {.energized = best.energized,
          .settled = best.settled,
          .entry = edgeEntry(layout.Rows(), layout.Columns(), best.entry)};
}

}  // namespace day16
