#include "day16/energized_map.hpp"

#include "utils/stop.hpp"

namespace day16 {

EnergizedMap::EnergizedMap(const grid2d::Grid<Tile>& grid)
    : text_(grid.StringWithFormatter(energizedFormatter) + "\n"), columns_(grid.SizeX()) {}

void EnergizedMap::Mark(std::span<const std::size_t> firstVisits) {
  for (const std::size_t tile : firstVisits) {
    const auto t = static_cast<std::int64_t>(tile);
    const std::int64_t r = t / columns_, c = t % columns_;
    // Each row's text ends in a newline, one byte more than its tiles.
    utils::At(text_, r * (columns_ + 1) + c) = energizedFormatter(Tile{.energized = 1}, c, r);
  }
}

}  // namespace day16
