// Internal to the day16 package: the tiles that the beams from one entry energize,
// found by an earliest-arrival search over the beams' (tile, heading) states instead
// of by stepping the beams, for the answers that need no trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "day16/beam.hpp"

namespace day16 {

// A layout as the search reads it: each tile's kind, with a border of tiles outside
// the grid around it, so that a move needs no bounds check.
class SearchLayout {
 public:
  // The layout of `input`, converted as Part1 and Part2 convert it (a row longer than
  // the first one stops with "invalid x").
  explicit SearchLayout(std::string_view input);

  std::int64_t Rows() const { return rows_; }
  std::int64_t Columns() const { return columns_; }

 private:
  friend class EntrySearch;
  std::int64_t rows_ = 0;
  std::int64_t columns_ = 0;
  std::vector<std::uint8_t> kinds_;  // (rows + 2) * (columns + 2), row by row
};

// What the beams from one entry energize.
struct EntryCount {
  std::int64_t energized = 0;  // tiles first energized in steps 0 to kSteps - 1
  std::int64_t settled = 0;    // tiles energized after any number of steps
};

// The search's scratch state for one layout, reused from entry to entry; one per
// thread.
class EntrySearch {
 public:
  explicit EntrySearch(const SearchLayout& layout);

  // The count of a simulation whose one beam, `entry`, is started on a fresh grid
  // with a fresh record, as Part1 and Part2 start theirs.
  EntryCount Count(const Beam& entry);

 private:
  void walk(std::uint32_t state, std::int64_t step);
  void reach(std::int64_t tile, std::uint8_t heading, std::int64_t step);
  // The step after `step` that the next states wait for; none when none waits.
  std::optional<std::int64_t> nextStep(std::int64_t step) const;

  const SearchLayout& layout_;
  // For each tile, the headings with which a run from it has begun (bits 0 to 3),
  // and whether a beam stands on it at some step (kStood) and at a step below kSteps
  // (kStoodWithin).
  std::vector<std::uint8_t> marks_;
  std::vector<std::uint32_t> stood_;  // the tiles stood on, to clear their marks
  // The states that runs begin from, by the step they begin at, modulo the size: a
  // run is shorter than that, so no step it leads to wraps round to an earlier one.
  std::vector<std::vector<std::uint32_t>> byStep_;
  std::vector<std::uint64_t> stepsWaiting_;  // a bit for each of byStep_ not empty
  EntryCount count_;
};

}  // namespace day16
