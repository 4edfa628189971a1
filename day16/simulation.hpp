// Internal to the day16 package: one beam simulation with its trace, for the
// pieces of the entry points (entries.hpp) and for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "day16/beam.hpp"
#include "day16/graph.hpp"
#include "day16/tile.hpp"
#include "utils/grid2d/grid2d.hpp"

namespace day16 {

inline constexpr int kSteps = 1000;

// What every simulation on one layout shares, made once from its tiles' objects:
// the graph of beam states and the layout rendering.
struct Layout {
  explicit Layout(const grid2d::Grid<Tile>& grid);

  BeamGraph graph;
  // The layout rendering, without the empty line below it; none when standard
  // output discarded what it was given as the layout was made.
  std::optional<std::string> rendering;
};

// Runs one simulation for exactly kSteps steps from `beams`, which were started
// through `startBeams`, printing its trace, and returns the number of energized
// tiles. The grid's counters grow and `startBeams` receives every split beam
// started, so every simulation needs a fresh grid and record. A grid without rows
// is an index failure. When standard output discards what it is given, the trace
// is not made at all; the result, the counters and the record are the same.
std::int64_t score(grid2d::Grid<Tile>& grid, BeamList beams, StartBeams& startBeams);

// The same on a `layout` made from a grid with the same objects as `grid`, for a
// caller that runs many simulations of one layout.
std::int64_t score(grid2d::Grid<Tile>& grid, const Layout& layout, BeamList beams,
                   StartBeams& startBeams);

}  // namespace day16
