// Internal to the day16 package: a layout as the searches read it, the state of a
// beam in it, and the moves between states, forward and back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "day16/beam.hpp"
#include "day16/tile.hpp"
#include "day16/transition.hpp"

namespace day16 {

// The kinds of tile by their index in kTileKinds, then these two.
inline constexpr std::uint8_t kOpenKind = 0;
static_assert(kTileKinds[kOpenKind] == kOpen);
inline constexpr std::uint8_t kNoKind = kTileKinds.size();  // a beam on it stays
inline constexpr std::uint8_t kOutsideKind = kNoKind + 1;   // the border around the grid

// A beam in a search: the place of its tile in a layout with a border (row r,
// column c at (r + 1) * (columns + 2) + c + 1) and its heading, as an index into
// kHeadings, in 32 bits.
using SearchState = std::uint32_t;
constexpr SearchState stateOf(std::uint32_t place, std::uint8_t heading) {
  return place * kHeadings.size() + heading;
}
constexpr std::uint32_t placeOf(SearchState state) { return state / kHeadings.size(); }
constexpr std::uint8_t headingOf(SearchState state) { return state % kHeadings.size(); }

// A turn with headings as indexes into kHeadings.
struct HeadingTurn {
  std::uint8_t next;   // the heading that the beam moves on with, or kStays
  std::uint8_t split;  // the heading of the split beam it starts, or kNoSplitHeading
};
inline constexpr std::uint8_t kStays = kHeadings.size();
inline constexpr std::uint8_t kNoSplitHeading = kHeadings.size();

constexpr std::uint8_t headingIndex(std::int32_t dir) {
  return static_cast<std::uint8_t>(std::ranges::find(kHeadings, dir) - kHeadings.begin());
}

using KindTurns = std::array<std::array<HeadingTurn, kHeadings.size()>, kNoKind + 1>;

// The turns of each kind of tile by heading, from the turn table; a tile of no kind
// keeps every beam where it is.
inline constexpr KindTurns kKindTurns = [] {
  KindTurns turns{};
  for (std::size_t k = 0; k < turns.size(); ++k) {
    for (std::size_t h = 0; h < kHeadings.size(); ++h) {
      turns[k][h] = {kStays, kNoSplitHeading};
      if (k == kNoKind) continue;
      if (const std::optional<Turn> turn = transition(kHeadings[h], kTileKinds[k])) {
        turns[k][h] = {headingIndex(turn->dir),
                       turn->split ? headingIndex(*turn->split) : kNoSplitHeading};
      }
    }
  }
  return turns;
}();

// Up to `N` states, as the moves into or out of one state give them.
template <std::size_t N>
struct States {
  std::array<SearchState, N> states{};
  std::size_t count = 0;
  void Add(SearchState state) { states[count++] = state; }
  const SearchState* begin() const { return states.data(); }
  const SearchState* end() const { return states.data() + count; }
};

// Each tile's kind, with a border of tiles outside the grid around it, so that a
// move needs no bounds check.
class SearchLayout {
 public:
  // The layout of `input`, converted as Part1 and Part2 convert it (a row longer than
  // the first one stops with "invalid x").
  explicit SearchLayout(std::string_view input);

  std::int64_t Rows() const { return rows_; }
  std::int64_t Columns() const { return columns_; }
  // The places of the tiles and of the border.
  std::size_t Places() const { return kinds_.size(); }
  const std::uint8_t* Kinds() const { return kinds_.data(); }
  // What a move along each heading adds to a place.
  const std::array<std::int64_t, kHeadings.size()>& Onward() const { return onward_; }

  // The place of the tile that `beam` stands on; none when it stands outside the grid.
  std::optional<std::uint32_t> PlaceOf(const Beam& beam) const;

  // The states in which the beam in `state` and the beam its move starts stand one
  // step later.
  States<2> Next(SearchState state) const;
  // The states whose beams stand in `state` one step later, by their move or as the
  // beam that it starts.
  States<5> Previous(SearchState state) const;

 private:
  std::int64_t rows_ = 0;
  std::int64_t columns_ = 0;
  std::vector<std::uint8_t> kinds_;  // (rows + 2) * (columns + 2), row by row
  std::array<std::int64_t, kHeadings.size()> onward_{};
};

}  // namespace day16
