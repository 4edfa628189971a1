#include "day16/transition.hpp"

#include <algorithm>
#include <array>

#include "day16/tile.hpp"

namespace day16 {
namespace {

constexpr Turn go(std::int32_t dir) { return Turn{.dir = dir, .split = std::nullopt}; }
constexpr Turn split(std::int32_t dir, std::int32_t other) {
  return Turn{.dir = dir, .split = other};
}

// Indexed like kHeadings, then like kTileKinds. A splitter sends the beam on east or
// north whichever side it came from, and the split beam the opposite way.
constexpr std::array<std::array<Turn, kTileKinds.size()>, kHeadings.size()> kTurns{{
    {go(kNorth), split(kEast, kWest), go(kNorth), go(kEast), go(kWest)},
    {go(kEast), go(kEast), split(kNorth, kSouth), go(kNorth), go(kSouth)},
    {go(kSouth), split(kEast, kWest), go(kSouth), go(kWest), go(kEast)},
    {go(kWest), go(kWest), split(kNorth, kSouth), go(kSouth), go(kNorth)},
}};

}  // namespace

std::optional<Turn> transition(std::int32_t dir, std::int32_t object) {
  const auto heading = std::ranges::find(kHeadings, dir);
  const auto kind = std::ranges::find(kTileKinds, object);
  if (heading == kHeadings.end() || kind == kTileKinds.end()) return std::nullopt;
  return kTurns[static_cast<std::size_t>(heading - kHeadings.begin())]
               [static_cast<std::size_t>(kind - kTileKinds.begin())];
}

}  // namespace day16
