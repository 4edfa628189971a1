// One cell of a beam layout, and the kinds of tile that turn or split beams.
#pragma once

#include <cstdint>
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

// The tile of one layout character: the code of its first byte, not energized. An
// empty piece is an index failure.
Tile toTile(std::string_view piece);

}  // namespace day16
