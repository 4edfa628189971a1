// Part2 and BestSequence: the best total over the change sequences of every line's
// windows, the lines shared by threads where there are enough of them.
#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "day22/day22.hpp"
#include "day22/lanes.hpp"
#include "day22/lines.hpp"
#include "day22/threads.hpp"
#include "utils/stop.hpp"

namespace day22 {
namespace {

// A key's total over the lines of the current chunk, and the number (from 1, within
// the chunk) of the last line that added to it: a key earns only at its first
// occurrence within each line. Four bytes, so that the table (0.5 MB) stays in a
// 1 MB L2 cache.
struct seq_entry {
  std::uint16_t total = 0;
  std::uint16_t line = 0;
};

// A line adds at most 9 to a key, so the totals of this many lines, and their
// numbers, fit 16 bits; longer inputs carry the totals into 64 bits after each chunk.
constexpr std::size_t kChunkLines = std::numeric_limits<std::uint16_t>::max() / 9;

// The fewest lines a thread is given, about a millisecond of work: enough to repay
// starting the thread and making and merging its table (0.5 MB), a few tenths of a
// millisecond together. So below twice as many lines one thread does it all.
constexpr std::size_t kShareLines = 256;

// The slices of the keys that the threads merge, each taking the next one left: so
// many that a thread that the machine holds back keeps the others waiting little.
constexpr std::size_t kKeySlices = 64;

// The totals of the lines that one thread adds.
class thread_totals {
 public:
  thread_totals() : seq_map_(kKeyCount), windows_(std::make_unique<WindowBlock>()) {}

  // Adds every window of `block`, up to kLanes lines that no table has had.
  void add_block(std::span<const std::uint32_t> block) {
    if (chunk_lines_ + block.size() > kChunkLines) carry();
    std::array<std::uint32_t, kLanes> block_starts{};
    std::ranges::copy(block, block_starts.begin());
    block_windows(block_starts, *windows_);
    add_windows(block.size());
  }

  // What key earns over the lines added.
  std::int64_t total(std::uint32_t key) const {
    return seq_map_[key].total + (carried_.empty() ? 0 : carried_[key]);
  }

  // Adds what the keys from `first` on earn over the lines added to `earned`, one
  // key an entry.
  void add_totals(std::uint32_t first, std::span<std::int64_t> earned) const {
    for (std::size_t k = 0; k < earned.size(); ++k) earned[k] += total(first + k);
  }

 private:
  // Adds the windows of the first `lines` lanes, the chunk's next lines.
  void add_windows(std::size_t lines) {
    for (std::size_t lane = 0; lane < lines; ++lane) {
      const auto line = static_cast<std::uint16_t>(++chunk_lines_);
      for (const auto& window : *windows_) {
        const std::uint32_t map_str = window[lane] / kWindowKeyUnit;
        const std::uint32_t banannas = window[lane] % kWindowKeyUnit;
        seq_entry& entry = utils::At(seq_map_, map_str);
        // Whether the line has the key already is a coin toss for a branch, so the
        // entry is written either way.
        const auto fresh = static_cast<std::uint16_t>(entry.line != line);
        entry.total = static_cast<std::uint16_t>(entry.total + fresh * banannas);
        entry.line = line;
      }
    }
  }

  // Carries the chunk's totals into 64 bits and starts a new chunk.
  void carry() {
    carried_.resize(kKeyCount);
    for (std::size_t key = 0; key < kKeyCount; ++key) {
      carried_[key] += seq_map_[key].total;
      seq_map_[key] = {};
    }
    chunk_lines_ = 0;
  }

  std::vector<seq_entry> seq_map_;
  std::vector<std::int64_t> carried_;  // what the chunks before the current one earned
  std::size_t chunk_lines_ = 0;
  std::unique_ptr<WindowBlock> windows_;
};

// A key and what it earns.
struct key_total {
  std::int64_t total = 0;
  std::uint32_t key = 0;
};

// The best of the keys in [first, end) over every thread's totals: the first key of
// the most that is above `best`'s total, or `best` where none is.
key_total best_of_keys(std::span<const std::optional<thread_totals>> totals, std::uint32_t first,
                       std::uint32_t end, key_total best) {
  // Keys in increasing order are sequences in the order of their changes, and only
  // a strictly larger total replaces the one held.
  const auto consider = [&](std::uint32_t key, std::int64_t earned) {
    if (earned > best.total) best = {.total = earned, .key = key};
  };
  const auto added = [](const std::optional<thread_totals>& table) { return table.has_value(); };
  if (std::ranges::count_if(totals, added) == 1) {
    // As for an input that one thread searches: its table alone, read as it is.
    const thread_totals& table = **std::ranges::find_if(totals, added);
    for (std::uint32_t key = first; key < end; ++key) consider(key, table.total(key));
    return best;
  }
  std::array<std::int64_t, kKeyCount / kKeySlices + 1> slice{};
  const std::span<std::int64_t> earned = std::span(slice).first(end - first);
  for (const std::optional<thread_totals>& table : totals) {
    if (table) table->add_totals(first, earned);
  }
  for (std::uint32_t k = 0; k < earned.size(); ++k) consider(first + k, earned[k]);
  return best;
}

}  // namespace

std::size_t thread_count(std::size_t lines) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(lines / kShareLines, 1, cores);
}

Sequence best_sequence(std::span<const std::uint32_t> starts, std::size_t threads) {
  threads = std::max<std::size_t>(threads, 1);
  // A best total of 0 means that every line is one whose values are all 0 (every
  // other line earns by its 12th value), so 0,0,0,0 is the one sequence that occurs.
  const key_total none{.total = 0,
                       .key = kMaxChange * (kChangeBase * kChangeBase * kChangeBase +
                                            kChangeBase * kChangeBase + kChangeBase + 1)};
  const std::size_t blocks = (starts.size() + kLanes - 1) / kLanes;
  const auto slice_begin = [](std::size_t slice) {
    return static_cast<std::uint32_t>(slice * kKeyCount / kKeySlices);
  };

  // Each thread adds the next block of kLanes lines that none has taken to a table
  // of its own, until none is left; once every thread has, each merges the next slice
  // of the keys over all tables that none has taken. A thread that cannot start
  // takes no part.
  std::vector<std::optional<thread_totals>> totals(threads);
  std::array<key_total, kKeySlices> bests{};
  std::atomic<std::size_t> next_block{0}, next_slice{0};
  std::barrier added(static_cast<std::ptrdiff_t>(threads));
  std::mutex failure_lock;
  std::exception_ptr failure;
  const auto work = [&](std::size_t thread) {
    try {
      const auto take = [&] { return next_block.fetch_add(1, std::memory_order_relaxed); };
      for (std::size_t b = take(); b < blocks; b = take()) {
        if (!totals[thread]) totals[thread].emplace();
        const std::size_t first = b * kLanes;
        totals[thread]->add_block(starts.subspan(first, std::min(kLanes, starts.size() - first)));
      }
    } catch (...) {
      const std::scoped_lock locked(failure_lock);
      if (!failure) failure = std::current_exception();
      next_block = blocks;
    }
    added.arrive_and_wait();
    if (failure) return;
    const auto take = [&] { return next_slice.fetch_add(1, std::memory_order_relaxed); };
    for (std::size_t slice = take(); slice < kKeySlices; slice = take()) {
      bests[slice] = best_of_keys(totals, slice_begin(slice), slice_begin(slice + 1), none);
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(threads);
    for (std::size_t thread = 1; thread < threads; ++thread) {
      try {
        helpers.emplace_back(work, thread);
      } catch (...) {
        added.arrive_and_drop();
      }
    }
    work(0);
  }
  if (failure) std::rethrow_exception(failure);
  key_total best = none;
  for (const key_total& slice : bests) {
    if (slice.total > best.total) best = slice;
  }
  std::uint32_t key = best.key;
  const std::int64_t total = best.total;
  Sequence sequence{.total = total, .changes = {}};
  for (std::size_t k = sequence.changes.size(); k-- > 0; key /= kChangeBase) {
    sequence.changes[k] = static_cast<std::int64_t>(key % kChangeBase) - kMaxChange;
  }
  return sequence;
}

Sequence BestSequence(std::string_view input) {
  const std::vector<std::uint32_t> starts = read_starts(input);
  return best_sequence(starts, thread_count(starts.size()));
}

std::int64_t Part2(std::string_view input) { return BestSequence(input).total; }

}  // namespace day22
