// Internal to the day16 package: the pieces of the entry points Part1 and Part2,
// for them and for the package's tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "day16/beam.hpp"
#include "day16/simulation.hpp"
#include "day16/tile.hpp"
#include "utils/grid2d/grid2d.hpp"

namespace day16 {

// The grid of a layout text: one tile per character, zero tiles where a row is short.
std::unique_ptr<grid2d::Grid<Tile>> convert(std::string_view input);

// A fresh grid holding the tiles of `grid`, on which no simulation has run: the
// grid that converting the same text again gives.
std::unique_ptr<grid2d::Grid<Tile>> copyOf(const grid2d::Grid<Tile>& grid);

// The entry beam heading `dir` at row `r`, column `c`.
Beam entryBeam(std::int32_t dir, std::int64_t r, std::int64_t c);

// The entry beams along the edges of R rows of C tiles, in the order that Part2
// scores them: east and west into each row, then south and north into each column.
std::vector<Beam> edgeEntries(std::int64_t R, std::int64_t C);

// The number of those entries, 2R + 2C, and the one at index `i` of them.
inline std::int64_t edgeEntryCount(std::int64_t R, std::int64_t C) { return 2 * (R + C); }
Beam edgeEntry(std::int64_t R, std::int64_t C, std::int64_t i);

// One whole simulation on `grid` from `entry`, with a record of its own.
std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Beam& entry);

// The same on a `layout` made from a grid with the same objects as `grid`.
std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Layout& layout, const Beam& entry);

// The larger of two scores.
inline std::int64_t max(std::int64_t a, std::int64_t b) { return std::max(a, b); }

}  // namespace day16
