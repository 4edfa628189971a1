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

EntrySearch::EntrySearch(const SearchLayout& layout, const Hub* hub)
    : layout_(layout), hub_(hub), marks_(layout.Places()) {}

// The beams from an entry whose beams reach the hub go on to stand on every tile the
// hub covers, and on the tiles of the states they reach without going through the
// hub's: a search around the hub finds those, at their earliest steps. Where the hub's
// beams are known to stand in all their states within the steps, that is the count;
// otherwise the steps cut it, and a second search goes through the hub's states too
// for the steps below kSteps.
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
  if (hub_->Settles()) {
    const Tally around = search(state, Reach::aroundTheHub);
    if (settledBy_ < kSteps) {
      return {.energized = hub_->Tiles() + around.uncoveredWithin,
              .settled = hub_->Tiles() + around.uncovered};
    }
  }
  const Tally through = search(state, Reach::throughTheHub);
  return {.energized = through.within, .settled = hub_->Tiles() + through.uncovered};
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
      if (reach_ == Reach::aroundTheHub) {
        walk<true>(state, *step);
      } else {
        walk<false>(state, *step);
      }
    }
  }
  return tally_;
}

template <bool kStopsAtTheHub>
void EntrySearch::walk(SearchState state, std::int64_t step) {
  const std::uint8_t* kinds = layout_.Kinds();
  const auto& onward = layout_.Onward();
  const std::uint8_t heading = headingOf(state);
  for (std::uint32_t place = placeOf(state);; ++step) {
    stand(place, step);
    const std::uint8_t kind = kinds[place];
    if (kind == kOpenKind) {
      place = static_cast<std::uint32_t>(place + onward[heading]);
      if (kinds[place] == kOutsideKind) return;
      if constexpr (kStopsAtTheHub) {
        if (skips(place, heading, step + 1)) return;
      }
      continue;
    }
    const HeadingTurn turn = kKindTurns[kind][heading];
    if (turn.next != kStays) {
      const auto moved = static_cast<std::uint32_t>(place + onward[turn.next]);
      if (kinds[moved] != kOutsideKind) reach(moved, turn.next, step + 1);
    }
    if (turn.split != kNoSplitHeading) reach(place, turn.split, step + 1);
    return;
  }
}

void EntrySearch::stand(std::uint32_t place, std::int64_t step) {
  std::uint8_t& mark = marks_[place];
  if ((mark & (kStood | kStoodWithin)) == (kStood | kStoodWithin)) return;
  // Around or through the hub, the tiles it covers are counted with it.
  const bool counted = reach_ == Reach::everything || !hub_->Covers(place);
  if ((mark & kStood) == 0) {
    mark |= kStood;
    tally_.uncovered += counted;
  }
  if (step < kSteps && (mark & kStoodWithin) == 0) {
    mark |= kStoodWithin;
    ++tally_.within;
    tally_.uncoveredWithin += counted;
  }
}

void EntrySearch::reach(std::uint32_t place, std::uint8_t heading, std::int64_t step) {
  if ((marks_.Get(place) & (1 << heading)) != 0 || skips(place, heading, step)) return;
  waiting_.Push(step, stateOf(place, heading));
}

// Whether the search leaves out a beam that stands in the state at `place` with
// `heading` at `step`: one whose state the hub reaches, where the search goes around
// the hub. Such a state that also reaches the hub tells by when the hub's states all
// hold beams.
bool EntrySearch::skips(std::uint32_t place, std::uint8_t heading, std::int64_t step) {
  if (reach_ == Reach::everything || (reach_ == Reach::throughTheHub && step < kSteps)) {
    return false;
  }
  if (!hub_->Reaches(place, heading)) return false;
  const SearchState state = stateOf(place, heading);
  if (reach_ == Reach::aroundTheHub && hub_->ReachedFrom(state)) {
    settledBy_ = std::min(settledBy_, hub_->SettledBy(state, step));
  }
  return true;
}

}  // namespace day16
