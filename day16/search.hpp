// Internal to the day16 package: the tiles that the beams from one entry energize,
// found by an earliest-arrival search over the beams' (tile, heading) states instead
// of by stepping the beams, for the answers that need no trace.
#pragma once

#include <cstdint>
#include <vector>

#include "day16/beam.hpp"
#include "day16/hub.hpp"
#include "day16/place_marks.hpp"
#include "day16/search_layout.hpp"
#include "day16/simulation.hpp"
#include "day16/step_queue.hpp"

namespace day16 {

// What the beams from one entry energize.
struct EntryCount {
  std::int64_t energized = 0;  // tiles first energized in steps 0 to kSteps - 1
  std::int64_t settled = 0;    // tiles energized after any number of steps
  bool operator==(const EntryCount&) const = default;
};

// The search's scratch state for one layout, reused from entry to entry; one per
// thread. Its memory grows with the tiles that a search reaches, or is a byte a tile
// of the layout where the caller asks.
class EntrySearch {
 public:
  // Searches that go through every state their beams reach, or, with `hub`, that
  // take from it what the beams of entries that reach it go on to reach. With
  // `wholeMarks`, the marks are one array for the layout (see PlaceMarks).
  explicit EntrySearch(const SearchLayout& layout, const Hub* hub = nullptr,
                       bool wholeMarks = false);

  // The count of a simulation whose one beam, `entry`, is started on a fresh grid
  // with a fresh record, as Part1 and Part2 start theirs.
  EntryCount Count(const Beam& entry);

  // The tiles that the searches have stood on so far, each as often as it was stood
  // on: the work they have done.
  std::int64_t Work() const { return work_; }

  // Where not null, the states from which Count begins its runs of tiles, in the
  // order it takes them, are added to `taken`.
  void Remember(std::vector<SearchState>* taken) { remembered_ = taken; }

 private:
  // How far a search goes.
  enum class Reach {
    everything,      // through every state
    aroundTheHub,    // through every state that the hub does not reach
    withinTheSteps,  // through every state below kSteps
  };
  // Tiles stood on, apart from those the hub covers where the search goes around it.
  struct Tally {
    std::int64_t within = 0;  // at a step below kSteps, every tile
    std::int64_t uncoveredWithin = 0;
    std::int64_t uncovered = 0;  // at any step
  };

  Tally search(SearchState entry, Reach reach);
  // Walks the run of tiles from `state`, standing on each, up to where the search
  // leaves its beam out.
  template <Reach kReach>
  void walk(SearchState state, std::int64_t step);
  // A beam that stands in the state at `place` with `heading` at `step`, to be taken
  // at that step unless the search leaves it out.
  void reach(std::uint32_t place, std::uint8_t heading, std::int64_t step) {
    if ((marks_.Get(place) & (1 << heading)) != 0 || skips(place, heading, step)) return;
    waiting_.Push(step, stateOf(place, heading));
  }
  // Whether the search leaves out a beam that stands in the state at `place` with
  // `heading` at `step`: one whose state the hub reaches, where the search goes
  // around the hub, or one at kSteps or later, where it goes through the steps alone.
  bool skips(std::uint32_t place, std::uint8_t heading, std::int64_t step) {
    switch (reach_) {
      case Reach::everything:
        return false;
      case Reach::withinTheSteps:
        return step >= kSteps;
      case Reach::aroundTheHub:
        break;
    }
    return skipsAroundTheHub(place, heading, step);
  }
  bool skipsAroundTheHub(std::uint32_t place, std::uint8_t heading, std::int64_t step);

  const SearchLayout& layout_;
  const Hub* hub_;
  // For each place, the headings with which a run from it has begun (bits 0 to 3),
  // and whether a beam stands on it at some step (kStood) and at a step below kSteps
  // (kStoodWithin).
  PlaceMarks marks_;
  StepQueue waiting_;
  std::vector<SearchState> taking_;
  std::vector<SearchState>* remembered_ = nullptr;
  Reach reach_ = Reach::everything;
  Tally tally_;
  std::int64_t settledBy_ = 0;  // a step by which the hub's states hold beams
  std::int64_t work_ = 0;
};

}  // namespace day16
