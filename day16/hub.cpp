#include "day16/hub.hpp"

#include <algorithm>
#include <utility>

#include "day16/simulation.hpp"

namespace day16 {

std::optional<Hub> Hub::Of(const SearchLayout& layout, SearchState hub, std::int64_t fewestTiles) {
  Hub made(layout.Places());
  made.farthest_ = made.markAfter(layout, hub);
  if (made.tiles_ < fewestTiles) return std::nullopt;
  if (made.farthest_ < kSteps) made.toHub_.assign(layout.Places(), 0);
  made.markBefore(layout, hub);
  return made;
}

std::int64_t Hub::markAfter(const SearchLayout& layout, SearchState hub) {
  // Breadth first, a step a round, so that the last round is the farthest.
  std::vector<SearchState> round{hub}, next;
  marks_[placeOf(hub)] = kAfter << headingOf(hub);
  tiles_ = 1;
  std::int64_t steps = 0;
  for (;; ++steps) {
    next.clear();
    for (const SearchState state : round) {
      for (const SearchState after : layout.Next(state)) {
        std::uint8_t& mark = marks_[placeOf(after)];
        const auto bit = static_cast<std::uint8_t>(kAfter << headingOf(after));
        if ((mark & bit) != 0) continue;
        tiles_ += (mark & kAnyAfter) == 0;
        mark |= bit;
        next.push_back(after);
      }
    }
    if (next.empty()) return steps;
    std::swap(round, next);
  }
}

void Hub::markBefore(const SearchLayout& layout, SearchState hub) {
  std::vector<SearchState> round{hub}, next;
  marks_[placeOf(hub)] |= kBefore << headingOf(hub);
  // Beyond this many steps to the hub no beam settles within kSteps by it.
  const std::int64_t useful = kSteps - farthest_;
  for (std::int64_t steps = 0; !round.empty(); ++steps) {
    next.clear();
    for (const SearchState state : round) {
      if (!toHub_.empty() && Reaches(placeOf(state), headingOf(state))) {
        std::uint16_t& most = toHub_[placeOf(state)];
        most = std::max(most, static_cast<std::uint16_t>(std::min(steps, useful) + 1));
      }
      for (const SearchState before : layout.Previous(state)) {
        std::uint8_t& mark = marks_[placeOf(before)];
        const auto bit = static_cast<std::uint8_t>(kBefore << headingOf(before));
        if ((mark & bit) != 0) continue;
        mark |= bit;
        next.push_back(before);
      }
    }
    std::swap(round, next);
  }
}

std::int64_t Hub::SettledBy(SearchState state, std::int64_t step) const {
  if (toHub_.empty()) return kSteps;
  // A beam in `state` is in the hub within that many steps, and then the hub's beams
  // stand in every state it reaches within farthest_ more.
  return step + toHub_[placeOf(state)] - 1 + farthest_;
}

}  // namespace day16
