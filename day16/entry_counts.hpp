// Internal to the day16 package: the counts of many entries of one layout, which
// share a hub where their beams meet, spread over threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "day16/beam.hpp"
#include "day16/search.hpp"
#include "day16/search_layout.hpp"
#include "utils/workers/workers.hpp"

namespace day16 {

// How countEntries goes about its work.
struct Sharing {
  workers::Request request;  // the threads, and where progress goes
  // The fewest tiles that the beams of an entry must stand on for a hub to be made
  // from its search; none for no hub.
  std::optional<std::int64_t> hubFrom;
};

// The fewest tiles for a hub on `layout`: a quarter of its tiles, at most 4096.
std::int64_t hubTiles(const SearchLayout& layout);

// The count of every entry of `entries`, in their order, on `layout`. The entries
// are searched one by one until one's beams stand on `sharing.hubFrom` tiles (or a
// few have been), and a hub is made from its search where one repays; the rest are
// shared between threads.
std::vector<EntryCount> countEntries(const SearchLayout& layout, std::span<const Beam> entries,
                                     const Sharing& sharing);

}  // namespace day16
