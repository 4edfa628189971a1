#include "day16/transition.hpp"

#include <algorithm>
#include <array>

#include "day16/tile.hpp"

namespace day16 {
namespace {

constexpr std::array kHeadings{kNorth, kEast, kSouth, kWest};
constexpr std::array kObjects{kOpen, kHorizontalSplitter, kVerticalSplitter, kRisingMirror,
                              kFallingMirror};

constexpr Turn go(std::int32_t dir) { return Turn{.dir = dir, .split = std::nullopt}; }
constexpr Turn split(std::int32_t dir, std::int32_t other) {
  return Turn{.dir = dir, .split = other};
}

// Indexed like kHeadings, then like kObjects. A splitter sends the beam on east or
// north whichever side it came from, and the split beam the opposite way.
constexpr std::array<std::array<Turn, kObjects.size()>, kHeadings.size()> kTurns{{
    {go(kNorth), split(kEast, kWest), go(kNorth), go(kEast), go(kWest)},
    {go(kEast), go(kEast), split(kNorth, kSouth), go(kNorth), go(kSouth)},
    {go(kSouth), split(kEast, kWest), go(kSouth), go(kWest), go(kEast)},
    {go(kWest), go(kWest), split(kNorth, kSouth), go(kSouth), go(kNorth)},
}};

}  // namespace

std::optional<Turn> transition(std::int32_t dir, std::int32_t object) {
  const auto heading = std::ranges::find(kHeadings, dir);
  const auto kind = std::ranges::find(kObjects, object);
  if (heading == kHeadings.end() || kind == kObjects.end()) return std::nullopt;
  return kTurns[static_cast<std::size_t>(heading - kHeadings.begin())]
               [static_cast<std::size_t>(kind - kObjects.begin())];
}

Beam advance(Beam beam) {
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
