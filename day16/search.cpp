#include "day16/search.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "day16/simulation.hpp"

namespace day16 {
namespace {

constexpr std::uint8_t kStood = 1 << kHeadings.size();
constexpr std::uint8_t kStoodWithin = kStood << 1;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

}  // namespace

EntrySearch::EntrySearch(const SearchLayout& layout, const Hub* hub, bool wholeMarks)
    : layout_(layout), hub_(hub), marks_(layout.Places(), wholeMarks) {}

// The beams from an entry whose beams reach the hub go on to stand on every tile the
// hub covers, and on the tiles of the states they reach without going through the
// hub's: a search around the hub finds those, at their earliest steps. Where the hub's
// beams are known to stand in all their states within the steps, that is also the
// answer; otherwise the steps cut it, and a second search goes through every state
// below kSteps.
EntryCount EntrySearch::Count(const Beam& entry) {
  const std::optional<std::uint32_t> place = layout_.PlaceOf(entry);
  if (!place) return {};
  const std::uint8_t heading = headingIndex(entry.dir);
  // A beam whose heading is of no kind stays on its tile.
  if (heading == kStays) return {.energized = 1, .settled = 1};
  const SearchState state = stateOf(*place, heading);
  if (hub_ == nullptr || !hub_->ReachedFrom(state)) {
    const Tally all = search(state, Reach::everything);
    return {.energized = all.within, .settled = all.uncovered};
  }
  const Tally around = search(state, Reach::aroundTheHub);
  const std::int64_t settled = hub_->Tiles() + around.uncovered;
  if (settledBy_ < kSteps) {
    return {.energized = hub_->Tiles() + around.uncoveredWithin, .settled = settled};
  }
  return {.energized = search(state, Reach::withinTheSteps).within, .settled = settled};
}

// A beam that stands in a state at step t stands in its next state at step t + 1,
// and so does the beam it splits off, which starts on the splitter at step t and
// moves from step t + 1 on. So the steps at which some beam first stands in each
// state are those of an earliest-arrival search from the entry: a beam that the
// record or the list refuses stands where another beam stood no later. The search
// takes the states in runs: a beam on an open tile goes on to the next tile, which no
// other state leads to, so the tiles up to the next tile that is not open are walked
// at once, and only the states after that wait for their step.
EntrySearch::Tally EntrySearch::search(SearchState entry, Reach reach) {
  marks_.Clear();
  waiting_.Clear();
  tally_ = {};
  reach_ = reach;
  settledBy_ = kNever;
  this->reach(placeOf(entry), headingOf(entry), 0);
  for (std::optional<std::int64_t> step; (step = waiting_.Take(taking_));) {
    for (const SearchState state : taking_) {
      const auto bit = static_cast<std::uint8_t>(1 << headingOf(state));
      std::uint8_t& mark = marks_[placeOf(state)];
      if ((mark & bit) != 0) continue;
      mark |= bit;
      if (remembered_ != nullptr) remembered_->push_back(state);
      switch (reach_) {
        case Reach::everything:
          walk<Reach::everything>(state, *step);
          break;
        case Reach::aroundTheHub:
          walk<Reach::aroundTheHub>(state, *step);
          break;
        case Reach::withinTheSteps:
          walk<Reach::withinTheSteps>(state, *step);
          break;
      }
    }
  }
  return tally_;
}

template <EntrySearch::Reach kReach>
void EntrySearch::walk(SearchState state, std::int64_t step) {
  const std::uint8_t* kinds = layout_.Kinds();
  const auto& onward = layout_.Onward();
  const std::uint8_t heading = headingOf(state);
  Tally tally = tally_;  // in registers along the run
  const std::int64_t first = step;
  for (std::uint32_t place = placeOf(state);; ++step) {
    std::uint8_t& mark = marks_[place];
    if ((mark & (kStood | kStoodWithin)) != (kStood | kStoodWithin)) {
      // Around the hub, the tiles it covers are counted with it.
      const bool counted = kReach != Reach::aroundTheHub || !hub_->Covers(place);
      if ((mark & kStood) == 0) tally.uncovered += counted;
      mark |= kStood;
      if (step < kSteps && (mark & kStoodWithin) == 0) {
        mark |= kStoodWithin;
        ++tally.within;
        tally.uncoveredWithin += counted;
      }
    }
    const std::uint8_t kind = kinds[place];
    if (kind == kOpenKind) {
      place = static_cast<std::uint32_t>(place + onward[heading]);
      if (kinds[place] == kOutsideKind) break;
      if constexpr (kReach == Reach::withinTheSteps) {
        if (step + 1 >= kSteps) break;
      } else if constexpr (kReach == Reach::aroundTheHub) {
        if (skipsAroundTheHub(place, heading, step + 1)) break;
      }
      continue;
    }
    const HeadingTurn turn = kKindTurns[kind][heading];
    if (turn.next != kStays) {
      const auto moved = static_cast<std::uint32_t>(place + onward[turn.next]);
      if (kinds[moved] != kOutsideKind) reach(moved, turn.next, step + 1);
    }
    if (turn.split != kNoSplitHeading) reach(place, turn.split, step + 1);
    break;
  }
  tally_ = tally;
  work_ += step - first + 1;
}

// A state that the hub reaches and that reaches the hub tells by when the hub's
// states all hold beams.
bool EntrySearch::skipsAroundTheHub(std::uint32_t place, std::uint8_t heading, std::int64_t step) {
  if (!hub_->Reaches(place, heading)) return false;
  const SearchState state = stateOf(place, heading);
  if (hub_->ReachedFrom(state)) settledBy_ = std::min(settledBy_, hub_->SettledBy(state, step));
  return true;
}

}  // namespace day16
