// Internal to the day16 package: one beam simulation and its parts, declared here
// for the package's own entry points and tests, not for callers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "day16/beam.hpp"
#include "day16/energized_map.hpp"
#include "day16/formatters.hpp"
#include "day16/tile.hpp"
#include "day16/transition.hpp"
#include "utils/grid2d/grid2d.hpp"

namespace day16 {

inline constexpr int kSteps = 1000;

// A grid's rows as Grid::Matrix hands them out; writes through them change the grid.
using Rows = std::span<const std::span<Tile>>;

// Runs one simulation for exactly kSteps steps from `beams`, which were started
// through `startBeams`, printing its trace, and returns the number of energized
// tiles. The grid's counters grow, so every simulation needs a fresh grid. A grid
// without rows is an index failure.
std::int64_t score(grid2d::Grid<Tile>& grid, BeamList beams, StartBeams& startBeams);

// One step's moves, made in `beams`: each beam present at the start energizes its
// tile, turns and moves, or is marked when it is outside. Split beams start
// through `startBeams` and are appended, to move first in the next step. Tiles
// energized for the first time are appended to `firstVisits`.
void moveBeams(Rows G, BeamList& beams, StartBeams& startBeams, std::vector<Cell>& firstVisits);

// The number of tiles of `G` that a beam has stood on. No rows is an index failure.
std::int64_t energy(Rows G);

// `a` when `b` < `a`, otherwise `b`.
std::int64_t max(std::int64_t a, std::int64_t b);

}  // namespace day16
