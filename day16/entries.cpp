/*
 * Turns a layout text into a grid, numbers the beams that enter along its edges, and runs a
 * simulation from one of them. The list of entries is built from the same index formula that
 * callers can use alone, so the two agree on order.
 */
#include "day16/entries.hpp"

#include <utility>

#include "utils/inputs/inputs.hpp"

namespace day16 {

std::unique_ptr<grid2d::Grid<Tile>> convert(std::string_view input) {
  return inputs::ToGrid2D(input, "\n", "", Tile{}, toTile);
}

std::unique_ptr<grid2d::Grid<Tile>> copyOf(const grid2d::Grid<Tile>& grid) {
  auto copy = grid2d::NewGrid<Tile>(grid.SizeX(), grid.SizeY(), Tile{});
  const auto from = grid.Matrix();
  const Rows to = copy->Matrix();
  for (std::size_t y = 0; y < to.size(); ++y) std::ranges::copy(from[y], to[y].begin());
  return copy;
}

Beam entryBeam(std::int32_t dir, std::int64_t r, std::int64_t c) {
  return Beam{.dir = dir, .r = r, .c = c, .rm = false};
}

std::vector<Beam> edgeEntries(std::int64_t R, std::int64_t C) {
  std::vector<Beam> entries;
  entries.reserve(static_cast<std::size_t>(edgeEntryCount(R, C)));
  for (std::int64_t i = 0; i < edgeEntryCount(R, C); ++i) entries.push_back(edgeEntry(R, C, i));
  return entries;
}

Beam edgeEntry(std::int64_t R, std::int64_t C, std::int64_t i) {
  if (i < 2 * R) return i % 2 == 0 ? entryBeam(kEast, i / 2, 0) : entryBeam(kWest, i / 2, C - 1);
  // 2R is even, so the parity of i still picks the heading: with R = 3 and C = 4, i = 9 gives
  // column 1, north from row 2.
  const std::int64_t c = (i - 2 * R) / 2;
  return i % 2 == 0 ? entryBeam(kSouth, 0, c) : entryBeam(kNorth, R - 1, c);
}

std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Beam& entry) {
  // Builds a layout on each call; the other overload lets many entries share one.
  return scoreEntry(grid, Layout(grid), entry);
}

std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Layout& layout, const Beam& entry) {
  StartBeams startBeams;
  // The record that takes the entry here must be the one score continues with.
  BeamList beams = addBeam(startBeams, {}, entry);
  return score(grid, layout, std::move(beams), startBeams);
}

}  // namespace day16
