#include "day16/tile.hpp"

#include "utils/stop.hpp"

namespace day16 {

Tile toTile(std::string_view piece) {
  // Through unsigned char, so bytes above 127 give codes 128..255, not negatives.
  const auto first = static_cast<unsigned char>(utils::At(piece, 0));
  return Tile{.object = first, .energized = 0};
}

std::int64_t energy(Rows G) {
  const std::int64_t C = std::ssize(utils::At(G, 0));
  std::int64_t count = 0;
  for (const std::span<Tile> row : G) {
    // As reading columns 0 to C - 1 one by one would, a shorter row stops.
    if (std::ssize(row) < C) utils::PanicIndex(std::ssize(row), row.size());
    for (const Tile& t : row.first(static_cast<std::size_t>(C))) count += t.energized > 0;
  }
  return count;
}

}  // namespace day16
