// The two cell renderings of a beam grid, for Grid::StringWithFormatter. Neither
// allocates, so rendering a grid costs one growing text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "day16/tile.hpp"

namespace day16 {

// One character in UTF-8, held in place.
class Utf8Char {
 public:
  // Code points that are no Unicode scalar value are written as U+FFFD.
  explicit Utf8Char(char32_t codePoint);
  operator std::string_view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, 4> bytes_{};
  std::size_t size_ = 0;
};

// The layout: the character whose code point is the tile's object, so the zero
// tile gives a NUL byte and objects 128..255 give two bytes.
Utf8Char layoutFormatter(const Tile& t, std::int64_t x, std::int64_t y);

// The energized map: '#' for a tile a beam has stood on, '.' otherwise.
char energizedFormatter(const Tile& t, std::int64_t x, std::int64_t y);

}  // namespace day16
