// Internal to day22: what the change sequences earn over the lines that one thread
// adds, in a table small enough to stay in a core's L2 cache, and what the tables
// carry into 64 bits, in one table that all of them share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "day22/keys.hpp"
#include "day22/lanes.hpp"

namespace day22 {

// What the keys earned in the chunks that the tables carried, over all of them: a
// table carries its chunk now and then, so one lock serves them all.
class carried_totals {
 public:
  // Adds `totals`, one a key.
  template <typename Totals>
  void add(const Totals& totals) {
    const std::scoped_lock locked(lock_);
    totals_.resize(kKeyCount);
    for (std::size_t key = 0; key < kKeyCount; ++key) totals_[key] += totals[key].total;
  }

  // What `key` earned in the chunks carried; once no table carries any more.
  std::int64_t total(std::uint32_t key) const { return totals_.empty() ? 0 : totals_[key]; }

 private:
  std::mutex lock_;
  std::vector<std::int64_t> totals_;  // empty until a table first carries
};

// A key's total over the lines of a table's current chunk, and the number (from 1,
// within the chunk) of the last line that added to it: a key earns only at its first
// occurrence within each line. Four bytes, so that a table (0.5 MB) stays in L2.
struct seq_entry {
  std::uint16_t total = 0;
  std::uint16_t line = 0;
};

class key_totals {
 public:
  // The room that a table takes.
  static constexpr std::size_t kBytes = kKeyCount * sizeof(seq_entry) + sizeof(WindowBlock);

  // A table in `room`, kBytes aligned for its parts, that carries into `carried`;
  // both outlive it.
  key_totals(std::byte* room, carried_totals& carried);

  // Adds every window of `block`, up to kLanes lines that no table has had, and
  // gives their values kSteps.
  Lanes add_block(std::span<const std::uint32_t> block);

  // What `key` earns over the lines of the chunk that the table holds.
  std::int64_t total(std::uint32_t key) const { return seq_map_[key].total; }

  // Adds what the keys from `first` on earn over the chunk that the table holds to
  // `earned`, one key an entry.
  void add_totals(std::uint32_t first, std::span<std::int64_t> earned) const;

 private:
  void add_windows(std::size_t lines);
  void carry();

  std::span<seq_entry> seq_map_;
  WindowBlock* windows_;
  carried_totals* carried_;  // what the chunks before the current one earned
  std::size_t chunk_lines_ = 0;
};

}  // namespace day22
