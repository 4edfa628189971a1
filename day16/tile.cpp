#include "day16/tile.hpp"

#include "utils/stop.hpp"

namespace day16 {

Tile toTile(std::string_view piece) {
  // Through unsigned char, so bytes above 127 give codes 128..255, not negatives.
  const auto first = static_cast<unsigned char>(utils::At(piece, 0));
  return Tile{.object = first, .energized = 0};
}

}  // namespace day16
