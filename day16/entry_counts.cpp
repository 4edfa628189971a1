#include "day16/entry_counts.hpp"

#include <algorithm>
#include <atomic>
#include <tuple>
#include <utility>
#include <vector>

#include "day16/entries.hpp"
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
constexpr std::int64_t kEntriesBeforeAHub = 32;
constexpr std::int64_t kTilesBeforeAHub = 16;  // one in this many
// The entries counted on the caller's thread after those, to tell the work an entry takes.
constexpr std::int64_t kSampledEntries = 32;

// The entries' counts, each also kept where the caller asks for all of them.
class Results {
 public:
  explicit Results(std::span<EntryCount> each) : each_(each) {}
  void Add(std::int64_t index, const EntryCount& count) {
    best_.Add(index, count);
    if (!each_.empty()) each_[static_cast<std::size_t>(index)] = count;
  }
  BestEntry& Best() { return best_; }
  // Results of their own that keep the counts in the same place.
  Results Fresh() const { return Results(each_); }

 private:
  std::span<EntryCount> each_;
  BestEntry best_;
};

// Counts the entries in order until a hub is made or the limits above pass; gives
// the hub, if any, and how many were counted.
std::pair<std::optional<Hub>, std::int64_t> countUntilAHub(const SearchLayout& layout,
                                                           const Sharing& sharing,
                                                           Results& results) {
  EntrySearch search(layout, nullptr, wholeMarks(layout, 1, sharing.wholeMarksBytes));
  const std::int64_t hubFrom = *sharing.hubFrom;
  std::vector<SearchState> taken;
  search.Remember(&taken);
  const std::int64_t R = layout.Rows(), C = layout.Columns();
  const std::int64_t last = std::min<std::int64_t>(edgeEntryCount(R, C), kEntriesBeforeAHub);
  std::int64_t stood = 0;
  std::int64_t i = 0;
  for (; i < last && stood <= R * C / kTilesBeforeAHub; ++i) {
    taken.clear();
    const EntryCount count = search.Count(edgeEntry(R, C, i));
    results.Add(i, count);
    stood += count.settled;
    if (count.settled >= hubFrom) return {chooseHub(layout, taken, count.settled), i + 1};
  }
  return {std::nullopt, i};
}

// Counts the entries from `range.first` up to `range.second` in order; gives the
// tiles that their searches stood on.
std::int64_t countInOrder(const SearchLayout& layout, const Hub* hub, const Sharing& sharing,
                          std::pair<std::int64_t, std::int64_t> range, Results& results) {
  EntrySearch search(layout, hub, wholeMarks(layout, 1, sharing.wholeMarksBytes));
  for (std::int64_t i = range.first; i < range.second; ++i) {
    results.Add(i, search.Count(edgeEntry(layout.Rows(), layout.Columns(), i)));
    sharing.request.Advance(1);
  }
  return search.Work();
}

// Counts the entries from `range.first` up to `range.second` on `threads` threads, each
// taking the next entry that none has taken; gives the best of them and of `results`.
BestEntry countOnThreads(const SearchLayout& layout, const Hub* hub, const Sharing& sharing,
                         std::pair<std::int64_t, std::int64_t> range, std::size_t threads,
                         Results& results) {
  std::atomic<std::int64_t> next{range.first};
  std::vector<Results> perThread(threads, results.Fresh());
  workers::Run(threads, [&](std::size_t index, std::size_t) {
    try {
      EntrySearch search(layout, hub, wholeMarks(layout, threads, sharing.wholeMarksBytes));
      const auto take = [&] { return next.fetch_add(1, std::memory_order_relaxed); };
      for (std::int64_t i = take(); i < range.second; i = take()) {
        perThread[index].Add(i, search.Count(edgeEntry(layout.Rows(), layout.Columns(), i)));
        sharing.request.Advance(1);
      }
    } catch (...) {
      next = range.second;  // the others stop at their next entry
      throw;
    }
  });
  for (Results& each : perThread) results.Best().Add(each.Best());
  return results.Best();
}

}  // namespace

std::int64_t hubTiles(const SearchLayout& layout) {
  return std::clamp<std::int64_t>(layout.Rows() * layout.Columns() / 4, 1, 4096);
}

void BestEntry::Add(std::int64_t index, const EntryCount& count) {
  Add(BestEntry{.energized = count.energized, .entry = index, .settled = count.settled});
}

void BestEntry::Add(const BestEntry& other) {
  if (other.energized > energized || (other.energized == energized && other.entry < entry)) {
    energized = other.energized;
    entry = other.entry;
  }
  settled = std::max(settled, other.settled);
}

BestEntry countEdgeEntries(const SearchLayout& layout, const Sharing& sharing,
                           std::span<EntryCount> each) {
  const std::int64_t entries = edgeEntryCount(layout.Rows(), layout.Columns());
  sharing.request.Start(static_cast<std::size_t>(entries));
  Results first(each);
  std::optional<Hub> hub;
  std::int64_t counted = 0;
  if (sharing.hubFrom) std::tie(hub, counted) = countUntilAHub(layout, sharing, first);
  sharing.request.Advance(static_cast<std::size_t>(counted));
  const Hub* const shared = hub ? &*hub : nullptr;
  // A few more on this thread tell how much work an entry takes, which decides the
  // threads for the rest.
  const std::int64_t sampled = std::min(entries, counted + kSampledEntries);
  const std::int64_t work = countInOrder(layout, shared, sharing, {counted, sampled}, first);
  const std::int64_t perEntry =
      std::max<std::int64_t>(1, work / std::max<std::int64_t>(1, sampled - counted));
  const std::size_t threads = workers::ThreadsFor(
      static_cast<std::size_t>(entries - sampled),
      static_cast<std::size_t>(std::max<std::int64_t>(1, kWorkPerThread / perEntry)),
      sharing.request.threads);
  return countOnThreads(layout, shared, sharing, {sampled, entries}, threads, first);
}

}  // namespace day16
