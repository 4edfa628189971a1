// Internal to the day16 package: the states that a search has yet to take, by the
// step at which a beam first stands in them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "day16/search_layout.hpp"

namespace day16 {

// A ring of slots for the steps just ahead, where nearly every state waits, and a
// heap for the steps further on (after a long run of open tiles), so that its size
// does not grow with the layout.
class StepQueue {
 public:
  StepQueue();

  // Empty, at step 0.
  void Clear();

  // `state` waits for `step`, which is after the step last taken (or any step before
  // the first Take).
  void Push(std::int64_t step, SearchState state);

  // The states of the first step that holds any, moved into `into` (which is emptied
  // first), and that step; none when no state waits.
  std::optional<std::int64_t> Take(std::vector<SearchState>& into);

 private:
  static constexpr std::size_t kSlots = 1024;
  static_assert(kSlots % 64 == 0);

  // The first step from now_ whose slot holds states; none when every slot is empty.
  std::optional<std::int64_t> firstInRing() const;

  std::int64_t now_ = 0;
  // On the heap (24 KiB): the searches live on the solve programs' stacks, which a
  // small stack limit (ulimit -s 32) leaves no room for it.
  std::vector<std::vector<SearchState>> slots_ = std::vector<std::vector<SearchState>>(kSlots);
  std::array<std::uint64_t, kSlots / 64> waiting_{};  // a bit for each slot that holds states
  // The states kSlots steps or more ahead of now_ when pushed, as a heap by step.
  std::vector<std::pair<std::int64_t, SearchState>> later_;
};

}  // namespace day16
