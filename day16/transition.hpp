// How a tile turns a beam that stands on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "day16/beam.hpp"
#include "day16/tile.hpp"

namespace day16 {

// The beam's new heading and, where a splitter splits, the heading of the beam
// that starts on the splitter.
struct Turn {
  std::int32_t dir = 0;
  std::optional<std::int32_t> split;
  bool operator==(const Turn&) const = default;
};

namespace turns {

constexpr Turn go(std::int32_t dir) { return Turn{.dir = dir, .split = std::nullopt}; }
constexpr Turn split(std::int32_t dir, std::int32_t other) {
  return Turn{.dir = dir, .split = other};
}

// Indexed like kHeadings, then like kTileKinds. A splitter sends the beam on east or
// north whichever side it came from, and the split beam the opposite way.
inline constexpr std::array<std::array<Turn, kTileKinds.size()>, kHeadings.size()> kTurns{{
    {go(kNorth), split(kEast, kWest), go(kNorth), go(kEast), go(kWest)},
    {go(kEast), go(kEast), split(kNorth, kSouth), go(kNorth), go(kSouth)},
    {go(kSouth), split(kEast, kWest), go(kSouth), go(kWest), go(kEast)},
    {go(kWest), go(kWest), split(kNorth, kSouth), go(kSouth), go(kNorth)},
}};

}  // namespace turns

// The turn of a beam heading `dir` on a tile of `object`; none when the beam
// stays where it is, because the object or the heading is of no kind.
constexpr std::optional<Turn> transition(std::int32_t dir, std::int32_t object) {
  const auto heading = std::ranges::find(kHeadings, dir);
  const auto kind = std::ranges::find(kTileKinds, object);
  if (heading == kHeadings.end() || kind == kTileKinds.end()) return std::nullopt;
  return turns::kTurns[static_cast<std::size_t>(heading - kHeadings.begin())]
                      [static_cast<std::size_t>(kind - kTileKinds.begin())];
}

// `beam` moved one tile along its heading; a heading of no kind leaves it in place.
constexpr Beam advance(Beam beam) {
  switch (beam.dir) {
    case kNorth:
      --beam.r;
      break;
    case kSouth:
      ++beam.r;
      break;
    case kWest:
      --beam.c;
      break;
    case kEast:
      ++beam.c;
      break;
    default:
      break;
  }
  return beam;
}

}  // namespace day16
