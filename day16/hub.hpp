// Internal to the day16 package: the states that the beam from one state, the hub,
// goes on to reach, which every entry whose beams reach the hub shares, so that a
// search from such an entry need not go through them again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "day16/search_layout.hpp"

namespace day16 {

class Hub {
 public:
  // The hub at `hub`, where its beams stand on at least `fewestTiles` tiles; none
  // where they stand on fewer (such a hub would save its entries little).
  static std::optional<Hub> Of(const SearchLayout& layout, SearchState hub,
                               std::int64_t fewestTiles);

  // Whether a beam that stands in `state` goes on to stand in the hub.
  bool ReachedFrom(SearchState state) const {
    return (marks_[placeOf(state)] & (kBefore << headingOf(state))) != 0;
  }
  // Whether the hub's beams stand in `state` at some step.
  bool Reaches(std::uint32_t place, std::uint8_t heading) const {
    return (marks_[place] & (kAfter << heading)) != 0;
  }
  // Whether the hub's beams stand on the tile at `place` at some step.
  bool Covers(std::uint32_t place) const { return (marks_[place] & kAnyAfter) != 0; }
  // The tiles that the hub's beams stand on.
  std::int64_t Tiles() const { return tiles_; }

  // Whether SettledBy can come within kSteps: the hub reaches every state it reaches
  // within kSteps.
  bool Settles() const { return !toHub_.empty(); }

  // A step by which every state the hub reaches holds a beam, where a beam stands in
  // `state` at `step` and `state` both reaches the hub and is reached from it; kSteps
  // or later where that is not known to come within kSteps.
  std::int64_t SettledBy(SearchState state, std::int64_t step) const;

 private:
  static constexpr std::uint8_t kAfter = 1;        // bits 0 to 3, by heading
  static constexpr std::uint8_t kAnyAfter = 0xF;   // bits 0 to 3
  static constexpr std::uint8_t kBefore = 1 << 4;  // bits 4 to 7, by heading

  explicit Hub(std::size_t places) : marks_(places, 0) {}
  // Marks the states the hub reaches; gives the most steps to any of them.
  std::int64_t markAfter(const SearchLayout& layout, SearchState hub);
  // Marks the states that reach the hub, and how far from it those it reaches lie.
  void markBefore(const SearchLayout& layout, SearchState hub);

  // For each place, by heading: whether the hub reaches the state, whether it
  // reaches the hub.
  std::vector<std::uint8_t> marks_;
  std::int64_t tiles_ = 0;
  std::int64_t farthest_ = 0;  // the most steps from the hub to a state it reaches
  // Where farthest_ is below kSteps, for each place: 1 + the most steps from a state of
  // the tile that the hub reaches and that reaches it to the hub (0 for none), at
  // most a count that already passes kSteps. Empty otherwise.
  std::vector<std::uint16_t> toHub_;
};

}  // namespace day16
