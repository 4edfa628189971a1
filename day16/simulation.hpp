// Internal to the day16 package: one beam simulation and the pieces of the entry
// points, declared here for the package's own entry points, tests and benchmarks,
// not for callers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  std::string rendering;  // the layout rendering, without the empty line below it
};

// Runs one simulation for exactly kSteps steps from `beams`, which were started
// through `startBeams`, printing its trace, and returns the number of energized
// tiles. The grid's counters grow and `startBeams` receives every split beam
// started, so every simulation needs a fresh grid and record. A grid without rows
// is an index failure.
std::int64_t score(grid2d::Grid<Tile>& grid, BeamList beams, StartBeams& startBeams);

// The same on a `layout` made from a grid with the same objects as `grid`, for a
// caller that runs many simulations of one layout.
std::int64_t score(grid2d::Grid<Tile>& grid, const Layout& layout, BeamList beams,
                   StartBeams& startBeams);

// `a` when `b` < `a`, otherwise `b`.
std::int64_t max(std::int64_t a, std::int64_t b);

// The grid of a layout text: one tile per character, zero tiles where a row is short.
std::unique_ptr<grid2d::Grid<Tile>> convert(std::string_view input);

// One whole simulation on `grid` from `entry`, with a record of its own.
std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Beam& entry);

// The entry beams along the edges of R rows of C tiles, in the order that Part2
// scores them: east and west into each row, then south and north into each column.
std::vector<Beam> edgeEntries(std::int64_t R, std::int64_t C);

}  // namespace day16
