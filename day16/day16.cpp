#include "day16/day16.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "day16/simulation.hpp"
#include "utils/inputs/inputs.hpp"

namespace day16 {
namespace {

std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Layout& layout, const Beam& entry) {
  StartBeams startBeams;
  BeamList beams = addBeam(startBeams, {}, entry);
  return score(grid, layout, std::move(beams), startBeams);
}

// A fresh grid holding the tiles of `grid`, on which no simulation has run: the
// grid that converting the same text again gives.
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

}  // namespace

std::unique_ptr<grid2d::Grid<Tile>> convert(std::string_view input) {
  return inputs::ToGrid2D(input, "\n", "", Tile{}, toTile);
}

std::int64_t scoreEntry(grid2d::Grid<Tile>& grid, const Beam& entry) {
  return scoreEntry(grid, Layout(grid), entry);
}

std::vector<Beam> edgeEntries(std::int64_t R, std::int64_t C) {
  std::vector<Beam> entries;
  for (std::int64_t r = 0; r < R; ++r) {
    entries.push_back(entryBeam(kEast, r, 0));
    entries.push_back(entryBeam(kWest, r, C - 1));
  }
  for (std::int64_t c = 0; c < C; ++c) {
    entries.push_back(entryBeam(kSouth, 0, c));
    entries.push_back(entryBeam(kNorth, R - 1, c));
  }
  return entries;
}

std::int64_t Part1(std::string_view input) {
  return scoreEntry(*convert(input), entryBeam(kEast, 0, 0));
}

std::int64_t Part2(std::string_view input) {
  // The text is converted once, and every entry simulates on a fresh copy of that
  // grid, all sharing one Layout.
  const auto converted = convert(input);
  const Rows G = converted->Matrix();
  const std::int64_t R = std::ssize(G);
  const std::int64_t C = std::ssize(utils::At(G, 0));
  const Layout layout(*converted);
  std::int64_t ans = 0;
  for (const Beam& entry : edgeEntries(R, C)) {
    ans = max(ans, scoreEntry(*copyOf(*converted), layout, entry));
  }
  return ans;
}

}  // namespace day16
