// The two cell renderings of a beam grid, for Grid::StringWithFormatter. They are
// function objects, so rendering inlines them, and neither allocates.
#pragma once

#include <cstdint>

#include "day16/tile.hpp"
#include "utils/utf8.hpp"

namespace day16 {

// The layout: the character whose code point is the tile's object, so the zero
// tile gives a NUL byte and objects 128..255 give two bytes. A negative object
// becomes a code point above U+10FFFF, and so U+FFFD.
inline constexpr auto layoutFormatter = [](const Tile& t, std::int64_t, std::int64_t) {
  return utils::EncodeRune(static_cast<char32_t>(t.object));
};

// The energized map: '#' for a tile a beam has stood on, '.' otherwise.
inline constexpr auto energizedFormatter = [](const Tile& t, std::int64_t, std::int64_t) {
  return t.energized > 0 ? '#' : '.';
};

}  // namespace day16
