// CountPart1 and CountPart2: the answers by the search, the entries of Part2 spread
// over threads.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "day16/day16.hpp"
#include "day16/entries.hpp"
#include "day16/search.hpp"

namespace day16 {
namespace {

// Below this many entries times tiles, starting threads costs more than the searches
// they would share: the work of an entry grows with the tiles it reaches.
constexpr std::int64_t kThreadedWork = std::int64_t{1} << 18;

// The count of every entry, in the order of `entries`, each thread taking the next
// entry that none has taken.
std::vector<EntryCount> countEntries(const SearchLayout& layout, const std::vector<Beam>& entries) {
  std::vector<EntryCount> counts(entries.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto search = [&] {
    try {
      EntrySearch scratch(layout);
      const auto take = [&] { return next.fetch_add(1, std::memory_order_relaxed); };
      for (std::size_t i = take(); i < entries.size(); i = take()) {
        counts[i] = scratch.Count(entries[i]);
      }
    } catch (...) {
      const std::scoped_lock locked(failureLock);
      if (!failure) failure = std::current_exception();
      next = entries.size();  // the others stop at their next entry
    }
  };
  const std::int64_t work = std::ssize(entries) * layout.Rows() * layout.Columns();
  const std::size_t threads =
      work < kThreadedWork ? 1 : std::max(1u, std::thread::hardware_concurrency());
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    while (helpers.size() + 1 < threads) {
      try {
        helpers.emplace_back(search);
      } catch (const std::system_error&) {
        break;  // fewer threads share the entries: the caller's own always takes part
      }
    }
    search();
  }
  if (failure) std::rethrow_exception(failure);
  return counts;
}

}  // namespace

Counts CountPart1(std::string_view input) {
  const SearchLayout layout(input);
  const Beam entry = entryBeam(kEast, 0, 0);
  const EntryCount count = EntrySearch(layout).Count(entry);
  return {.energized = count.energized, .settled = count.settled, .entry = entry};
}

Counts CountPart2(std::string_view input) {
  const SearchLayout layout(input);
  const std::vector<Beam> entries = edgeEntries(layout.Rows(), layout.Columns());
  const std::vector<EntryCount> counts = countEntries(layout, entries);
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
