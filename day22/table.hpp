// Internal to day22: what the change sequences earn over the lines that one thread
// adds, in a table small enough to stay in a core's L2 cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "day22/keys.hpp"
#include "day22/lanes.hpp"

namespace day22 {

class key_totals {
 public:
  key_totals();

  // Adds every window of `block`, up to kLanes lines that no table has had, and
  // gives their values kSteps.
  Lanes add_block(std::span<const std::uint32_t> block);

  // What `key` earns over the lines added.
  std::int64_t total(std::uint32_t key) const;

  // Adds what the keys from `first` on earn over the lines added to `earned`, one
  // key an entry.
  void add_totals(std::uint32_t first, std::span<std::int64_t> earned) const;

 private:
  // A key's total over the lines of the current chunk, and the number (from 1,
  // within the chunk) of the last line that added to it: a key earns only at its
  // first occurrence within each line. Four bytes, so that the table (0.5 MB) stays
  // in L2.
  struct seq_entry {
    std::uint16_t total = 0;
    std::uint16_t line = 0;
  };

  void add_windows(std::size_t lines);
  void carry();

  std::vector<seq_entry> seq_map_;
  std::vector<std::int64_t> carried_;  // what the chunks before the current one earned
  std::size_t chunk_lines_ = 0;
  std::unique_ptr<WindowBlock> windows_;
};

}  // namespace day22
