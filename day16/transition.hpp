// How a tile turns a beam that stands on it.
#pragma once

#include <cstdint>
#include <optional>

#include "day16/beam.hpp"

namespace day16 {

// The beam's new heading and, where a splitter splits, the heading of the beam
// that starts on the splitter.
struct Turn {
  std::int32_t dir = 0;
  std::optional<std::int32_t> split;
  bool operator==(const Turn&) const = default;
};

// The turn of a beam heading `dir` on a tile of `object`; none when the beam
// stays where it is, because the object or the heading is of no kind.
std::optional<Turn> transition(std::int32_t dir, std::int32_t object);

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
