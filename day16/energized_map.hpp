// The energized map as the trace prints it after every step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "day16/tile.hpp"
#include "utils/grid2d/grid2d.hpp"

namespace day16 {

// A tile's place in the grid.
struct Cell {
  std::int64_t r = 0;
  std::int64_t c = 0;
};

// The energized-map rendering of a grid, followed by one more newline, and the
// number of energized tiles. A tile's mark changes only when a beam first stands on
// it, so the text is rendered once and then updated at those tiles alone: every
// step prints the same bytes as a fresh rendering, without its cost.
class EnergizedMap {
 public:
  explicit EnergizedMap(const grid2d::Grid<Tile>& grid);

  // Marks tiles that beams have just stood on for the first time.
  void Mark(std::span<const Cell> firstVisits);

  std::string_view Text() const { return text_; }
  std::int64_t Energy() const { return energy_; }

 private:
  std::string text_;
  std::int64_t rowLength_;  // cells of a row and its newline
  std::int64_t energy_;
};

}  // namespace day16
