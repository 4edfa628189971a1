// The layout as a graph of beam states: for a beam on each tile with each heading,
// where it stands after its next move and which beam that move starts. Made once
// from the tiles' objects, so that a step looks its beams up instead of working
// out their turns.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "day16/beam.hpp"
#include "day16/tile.hpp"
#include "utils/grid2d/grid2d.hpp"

namespace day16 {

// A beam on a tile of the grid with one of the four headings: tile * 4 + heading,
// with the tiles counted row by row (r * C + c) and the headings in the order
// north, east, south, west.
using State = std::uint32_t;

// Where a beam that leaves the grid goes, and the split of a move that splits nothing.
inline constexpr State kOutside = std::numeric_limits<State>::max();
inline constexpr State kNoSplit = kOutside;

// A plain pair, so that a simulation copies a graph as one block of bytes.
struct Node {
  State next;   // the state after the move: kOutside, or itself where the beam stays
  State split;  // the beam that the move starts on the splitter, or kNoSplit
};

class BeamGraph {
 public:
  // The graph of the objects of `grid`, which has no more than kMaxTiles tiles.
  explicit BeamGraph(const grid2d::Grid<Tile>& grid);

  // The most tiles that the states can number.
  static constexpr std::int64_t kMaxTiles = (kOutside - 1) / 4;

  const Node& operator[](State s) const { return nodes_[s]; }
  std::size_t States() const { return nodes_.size(); }
  static std::size_t TileOf(State s) { return s / 4; }

  // The tile that `beam` stands on, r * C + c; none when it is outside the grid.
  std::optional<std::size_t> TileAt(const Beam& beam) const;

  // The state of `beam` whatever its `rm`; none when it is outside the grid or its
  // heading is of no kind.
  std::optional<State> StateOf(const Beam& beam) const;

  // The beam, not marked, in state `s`.
  Beam BeamOf(State s) const;

  // Makes the moves that start split beam `split` start nothing.
  void DropSplit(State split) {
    const std::size_t first = TileOf(split) * kHeadings.size();
    for (std::size_t s = first; s < first + kHeadings.size(); ++s) {
      if (nodes_[s].split == split) nodes_[s].split = kNoSplit;
    }
  }

 private:
  bool inside(const Beam& beam) const {
    return beam.r >= 0 && beam.r < rows_ && beam.c >= 0 && beam.c < columns_;
  }
  // The state of a beam inside the grid with heading kHeadings[heading].
  State stateAt(const Beam& beam, std::size_t heading) const {
    return static_cast<State>((beam.r * columns_ + beam.c) * 4 +
                              static_cast<std::int64_t>(heading));
  }

  std::int64_t rows_;
  std::int64_t columns_;
  std::vector<Node> nodes_;
};

}  // namespace day16
