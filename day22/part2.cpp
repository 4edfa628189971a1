// Part2 and BestSequence: the best total over the change sequences of every line's
// windows, the lines shared by threads where there are enough of them.
#include <algorithm>
#include <array>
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
#include "day22/shares.hpp"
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

// The totals of one share of the lines.
class share_totals {
 public:
  // The totals of a share of `lines` lines, none added yet. What the share needs is
  // made here, so that adding its lines on another thread cannot fail.
  explicit share_totals(std::size_t lines)
      : seq_map_(kKeyCount), windows_(std::make_unique<WindowBlock>()) {
    if (lines > kChunkLines) carried_.resize(kKeyCount);
  }

  // Adds every window of the share's lines, kLanes lines at a time.
  void add_lines(std::span<const std::uint32_t> starts) {
    for (std::size_t first = 0; first < starts.size(); first += kLanes) {
      const std::span<const std::uint32_t> block =
          starts.subspan(first, std::min(kLanes, starts.size() - first));
      if (chunk_lines_ + block.size() > kChunkLines) carry();
      std::array<std::uint32_t, kLanes> block_starts{};
      std::ranges::copy(block, block_starts.begin());
      block_windows(block_starts, *windows_);
      add_windows(block.size());
    }
  }

  // What key earns over the share's lines.
  std::int64_t total(std::uint32_t key) const {
    return seq_map_[key].total + (carried_.empty() ? 0 : carried_[key]);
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

// The best of the keys in [first, end) over every share's totals: the first key of
// the most that is above `total`, or `best` with `total` where none is.
struct key_total {
  std::int64_t total = 0;
  std::uint32_t key = 0;
};

key_total best_of_keys(std::span<const std::optional<share_totals>> totals, std::uint32_t first,
                       std::uint32_t end, key_total best) {
  for (std::uint32_t key = first; key < end; ++key) {
    std::int64_t earned = 0;
    for (const std::optional<share_totals>& share : totals) earned += share->total(key);
    // Keys in increasing order are sequences in the order of their changes, and only
    // a strictly larger total replaces the one held.
    if (earned > best.total) best = {.total = earned, .key = key};
  }
  return best;
}

}  // namespace

std::size_t share_count(std::size_t lines) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(lines / kShareLines, 1, cores);
}

Sequence best_sequence(std::span<const std::uint32_t> starts, std::size_t shares) {
  shares = std::max<std::size_t>(shares, 1);
  // Shares are whole blocks of kLanes lines, and each merges a slice of the keys.
  const std::size_t blocks = (starts.size() + kLanes - 1) / kLanes;
  const auto share = [&](std::size_t s) {
    const std::size_t first = std::min(starts.size(), s * blocks / shares * kLanes);
    const std::size_t end = std::min(starts.size(), (s + 1) * blocks / shares * kLanes);
    return starts.subspan(first, end - first);
  };
  const auto slice_end = [&](std::size_t s) {
    return static_cast<std::uint32_t>(s * kKeyCount / shares);
  };

  // Each thread makes its share's totals, adds the share's lines, waits until every
  // share is added, and then finds the best of its slice of the keys over all
  // shares. A share whose thread cannot start is the caller's.
  std::vector<std::optional<share_totals>> totals(shares);
  std::vector<key_total> bests(shares);
  std::barrier added(static_cast<std::ptrdiff_t>(shares));
  std::mutex failure_lock;
  std::exception_ptr failure;
  const auto add = [&](std::size_t s) {
    try {
      totals[s].emplace(share(s).size()).add_lines(share(s));
    } catch (...) {
      const std::scoped_lock locked(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  // A best total of 0 means that every line is one whose values are all 0 (every
  // other line earns by its 12th value), so 0,0,0,0 is the one sequence that occurs.
  const key_total none{.total = 0,
                       .key = kMaxChange * (kChangeBase * kChangeBase * kChangeBase +
                                            kChangeBase * kChangeBase + kChangeBase + 1)};
  const auto merge = [&](std::size_t s) {
    if (!failure) bests[s] = best_of_keys(totals, slice_end(s), slice_end(s + 1), none);
  };
  {
    std::vector<std::size_t> unstarted;
    std::vector<std::jthread> helpers;
    helpers.reserve(shares);
    for (std::size_t s = 1; s < shares; ++s) {
      try {
        helpers.emplace_back([&, s] {
          add(s);
          added.arrive_and_wait();
          merge(s);
        });
      } catch (...) {
        unstarted.push_back(s);
      }
    }
    add(0);
    for (const std::size_t s : unstarted) {
      add(s);
      added.arrive_and_drop();
    }
    added.arrive_and_wait();
    merge(0);
    for (const std::size_t s : unstarted) merge(s);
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
  return best_sequence(starts, share_count(starts.size()));
}

std::int64_t Part2(std::string_view input) { return BestSequence(input).total; }

}  // namespace day22
