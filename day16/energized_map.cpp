#include "day16/energized_map.hpp"

#include "day16/formatters.hpp"
#include "day16/simulation.hpp"
#include "utils/stop.hpp"

namespace day16 {

EnergizedMap::EnergizedMap(const grid2d::Grid<Tile>& grid)
    : text_(grid.StringWithFormatter(energizedFormatter) + "\n"),
      rowLength_(grid.SizeX() + 1),
      energy_(energy(grid.Matrix())) {}

void EnergizedMap::Mark(std::span<const Cell> firstVisits) {
  for (const Cell& cell : firstVisits) {
    utils::At(text_, cell.r * rowLength_ + cell.c) =
        energizedFormatter(Tile{.energized = 1}, cell.c, cell.r);
    ++energy_;
  }
}

}  // namespace day16
