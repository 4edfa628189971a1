// One cell of a beam layout, the kinds of tile that turn or split beams, and the
// count of tiles that beams have stood on.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace day16 {

struct Tile {
  std::int32_t object = 0;     // the layout character's code; 0 where the layout has none
  std::int64_t energized = 0;  // how many times a beam has stood here
  bool operator==(const Tile&) const = default;
};

inline constexpr std::int32_t kOpen = '.';
inline constexpr std::int32_t kHorizontalSplitter = '-';
inline constexpr std::int32_t kVerticalSplitter = '|';
inline constexpr std::int32_t kRisingMirror = '/';
inline constexpr std::int32_t kFallingMirror = '\\';

// The objects of the five kinds, in a fixed order for tables indexed by kind.
inline constexpr std::array kTileKinds{kOpen, kHorizontalSplitter, kVerticalSplitter, kRisingMirror,
                                       kFallingMirror};

// The tile of one layout character: the code of its first byte, not energized. An
// empty piece is an index failure.
Tile toTile(std::string_view piece);

// A grid's rows as Grid::Matrix hands them out; writes through them change the grid.
using Rows = std::span<const std::span<Tile>>;

// The number of tiles of `G` that a beam has stood on. No rows is an index failure.
std::int64_t energy(Rows G);

}  // namespace day16
