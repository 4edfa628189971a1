// Internal to the day16 package: the counts of every edge entry of one layout, which
// share a hub where their beams meet, spread over threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "day16/search.hpp"
#include "day16/search_layout.hpp"
#include "utils/workers/workers.hpp"

namespace day16 {

// The most that the marks of searches at the same time may take as whole arrays
// (PlaceMarks): below it, an array is quicker to use and to clear than pages.
inline constexpr std::size_t kWholeMarksBytes = std::size_t{32} << 20;

// Whether `searches` searches at the same time keep whole marks on `layout`.
inline bool wholeMarks(const SearchLayout& layout, std::size_t searches,
                       std::size_t bytes = kWholeMarksBytes) {
  return layout.Places() * searches <= bytes;
}

// How countEdgeEntries goes about its work.
struct Sharing {
  workers::Request request;  // the threads, and where progress goes
  // The fewest tiles that the beams of an entry must stand on for a hub to be made
  // from its search; none for no hub.
  std::optional<std::int64_t> hubFrom;
  std::size_t wholeMarksBytes = kWholeMarksBytes;  // for wholeMarks
};

// The fewest tiles for a hub on `layout`: a quarter of its tiles, at most 4096.
std::int64_t hubTiles(const SearchLayout& layout);

// What Part2 takes from the entries' counts: the most tiles energized, the first
// entry, by its index in edgeEntries, that gives it, and the most once beams settle.
struct BestEntry {
  std::int64_t energized = 0;
  std::int64_t entry = 0;
  std::int64_t settled = 0;
  bool operator==(const BestEntry&) const = default;

  // The best with the count of the entry at `index` too; in any order of the entries.
  void Add(std::int64_t index, const EntryCount& count);
  // The best of both.
  void Add(const BestEntry& other);
};

// The best of the counts of the edge entries of `layout`, and, where `each` is not
// empty, every entry's count in it, by index. The entries are searched one by one
// until one's beams stand on `sharing.hubFrom` tiles (or a few have been), and a hub
// is made from its search where one repays; the rest are shared between threads.
BestEntry countEdgeEntries(const SearchLayout& layout, const Sharing& sharing,
                           std::span<EntryCount> each = {});

}  // namespace day16
