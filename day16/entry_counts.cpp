#include "day16/entry_counts.hpp"

#include <algorithm>
#include <atomic>

#include "day16/hub.hpp"

namespace day16 {
namespace {

// Below this much work in tiles that the searches stand on, a thread costs more than
// the searches it would share.
constexpr std::int64_t kWorkPerThread = std::int64_t{1} << 18;

// A hub from the states that an entry's search `taken` began its runs from, whose
// beams stood on `settled` tiles: the state taken halfway through, where a layout's
// beams mostly meet in one region that each reaches from any other (and so nearly all
// of the search's states are there), or one taken earlier. None where the beams from
// none of those stand on half as many tiles.
std::optional<Hub> chooseHub(const SearchLayout& layout, const std::vector<SearchState>& taken,
                             std::int64_t settled) {
  for (std::size_t at = taken.size() / 2; !taken.empty(); at /= 2) {
    if (std::optional<Hub> hub = Hub::Of(layout, taken[at], (settled + 1) / 2)) return hub;
    if (at == 0) break;
  }
  return std::nullopt;
}

// The most entries counted one by one while no hub is made, and the share of the
// layout's tiles that their searches may stand on: where the beams mostly meet in one
// region, the first few entries already reach it.
constexpr std::size_t kEntriesBeforeAHub = 32;
constexpr std::int64_t kTilesBeforeAHub = 16;  // one in this many

// Counts the entries in order until a hub is made or the limits above pass; gives
// the hub, if any, and how many were counted.
std::pair<std::optional<Hub>, std::size_t> countUntilAHub(const SearchLayout& layout,
                                                          std::span<const Beam> entries,
                                                          std::span<EntryCount> counts,
                                                          std::int64_t hubFrom) {
  EntrySearch search(layout);
  std::vector<SearchState> taken;
  search.Remember(&taken);
  std::int64_t stood = 0;
  std::size_t i = 0;
  const std::int64_t most = layout.Rows() * layout.Columns() / kTilesBeforeAHub;
  for (; i < std::min(entries.size(), kEntriesBeforeAHub) && stood <= most; ++i) {
    taken.clear();
    counts[i] = search.Count(entries[i]);
    stood += counts[i].settled;
    if (counts[i].settled >= hubFrom) return {chooseHub(layout, taken, counts[i].settled), i + 1};
  }
  return {std::nullopt, i};
}

}  // namespace

std::int64_t hubTiles(const SearchLayout& layout) {
  return std::clamp<std::int64_t>(layout.Rows() * layout.Columns() / 4, 1, 4096);
}

std::vector<EntryCount> countEntries(const SearchLayout& layout, std::span<const Beam> entries,
                                     const Sharing& sharing) {
  std::vector<EntryCount> counts(entries.size());
  sharing.request.Start(entries.size());
  std::optional<Hub> hub;
  std::size_t counted = 0;
  if (sharing.hubFrom) std::tie(hub, counted) = countUntilAHub(layout, entries, counts, *sharing.hubFrom);
  sharing.request.Advance(counted);
  // Each thread takes the next entry that none has taken.
  std::atomic<std::size_t> next{counted};
  const std::size_t rest = entries.size() - counted;
  const auto tiles = static_cast<std::size_t>(std::max<std::int64_t>(1, layout.Rows() * layout.Columns()));
  const std::size_t threads = workers::ThreadsFor(rest, std::max<std::size_t>(1, kWorkPerThread / tiles), sharing.request.threads);
  workers::Run(threads, [&](std::size_t, std::size_t) {
    try {
      EntrySearch search(layout, hub ? &*hub : nullptr);
      const auto take = [&] { return next.fetch_add(1, std::memory_order_relaxed); };
      for (std::size_t i = take(); i < entries.size(); i = take()) {
        counts[i] = search.Count(entries[i]);
        sharing.request.Advance(1);
      }
    } catch (...) {
      next = entries.size();  // the others stop at their next entry
      throw;
    }
  });
  return counts;
}

}  // namespace day16
