// Internal to day22: the search behind Solver, over batches of lines that threads
// share, each thread adding the next block of lines that none has taken to a table
// of its own; and the best sequence over all tables, their keys shared the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "day22/day22.hpp"
#include "day22/table.hpp"
#include "day22/table_memory.hpp"
#include "utils/workers/workers.hpp"

namespace day22 {

// The fewest lines a thread is given, about a millisecond of work: for the windows,
// enough to repay starting the thread and making and merging its table (0.5 MB), a
// few tenths of a millisecond together; for the sum alone, more.
inline constexpr std::size_t kShareLines = 256;
inline constexpr std::size_t kSumShareLines = 4096;

class batch_search {
 public:
  batch_search(Solver::Parts parts, workers::Request request);

  // Adds the lines whose starting values' low 24 bits are `starts`.
  void add(std::span<const std::uint32_t> starts);

  // The sum of the lines' values kSteps, where the parts ask for it.
  std::int64_t sum() const { return sum_; }

  // The sequence that earns the most over the lines, where the parts ask for it.
  Sequence best() const;

 private:
  std::int64_t add_lines(std::size_t thread, std::span<const std::uint32_t> lines);

  Solver::Parts parts_;
  workers::Request request_;
  carried_totals carried_;
  table_memory memory_{key_totals::kBytes};  // before the tables, which it outlives
  // One a thread, made by its thread when it first adds a block, and kept from one
  // batch to the next.
  std::vector<std::optional<key_totals>> tables_;
  std::int64_t sum_ = 0;
};

}  // namespace day22
