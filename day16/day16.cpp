#include "day16/day16.hpp"

#include <memory>
#include <utility>

#include "day16/simulation.hpp"
#include "utils/inputs/inputs.hpp"

namespace day16 {
namespace {

std::unique_ptr<grid2d::Grid<Tile>> convert(std::string_view input) {
  return inputs::ToGrid2D(input, "\n", "", Tile{}, toTile);
}

// One whole simulation from `entry`, with a grid and a record of its own.
std::int64_t scoreEntry(std::string_view input, const Beam& entry) {
  StartBeams startBeams;
  BeamList beams = addBeam(startBeams, {}, entry);
  const auto grid = convert(input);
  return score(*grid, std::move(beams), startBeams);
}

Beam entryBeam(std::int32_t dir, std::int64_t r, std::int64_t c) {
  return Beam{.dir = dir, .r = r, .c = c, .rm = false};
}

}  // namespace

std::int64_t Part1(std::string_view input) { return scoreEntry(input, entryBeam(kEast, 0, 0)); }

std::int64_t Part2(std::string_view input) {
  // This grid is only measured; each entry simulates on a fresh one.
  const auto measured = convert(input);
  const Rows G = measured->Matrix();
  const std::int64_t R = std::ssize(G);
  const std::int64_t C = std::ssize(utils::At(G, 0));
  std::int64_t ans = 0;
  for (std::int64_t r = 0; r < R; ++r) {
    ans = max(ans, scoreEntry(input, entryBeam(kEast, r, 0)));
    ans = max(ans, scoreEntry(input, entryBeam(kWest, r, C - 1)));
  }
  for (std::int64_t c = 0; c < C; ++c) {
    ans = max(ans, scoreEntry(input, entryBeam(kSouth, 0, c)));
    ans = max(ans, scoreEntry(input, entryBeam(kNorth, R - 1, c)));
  }
  return ans;
}

}  // namespace day16
