/*
 * Renders a tile either as its object's character, encoded in UTF-8 by Utf8Char, or as a one-char
 * mark of whether its energized count is above zero.
 */
#include "day16/formatters.hpp"

namespace day16 {

Utf8Char::Utf8Char(char32_t codePoint) {
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // UTF-8 has no form for these values; replacing them first also keeps the last branch within
  // four bytes.
  if (surrogate || codePoint > 0x10FFFF) codePoint = 0xFFFD;
  const auto byte = [](char32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
  if (codePoint < 0x80) {
    bytes_ = {byte(codePoint)};
    size_ = 1;
  } else if (codePoint < 0x800) {
    // For example, 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    bytes_ = {byte(0xC0 | (codePoint >> 6)), byte(0x80 | (codePoint & 0x3F))};
    size_ = 2;
  } else if (codePoint < 0x10000) {
    bytes_ = {byte(0xE0 | (codePoint >> 12)), byte(0x80 | ((codePoint >> 6) & 0x3F)),
              byte(0x80 | (codePoint & 0x3F))};
    size_ = 3;
  } else {
    bytes_ = {byte(0xF0 | (codePoint >> 18)), byte(0x80 | ((codePoint >> 12) & 0x3F)),
              byte(0x80 | ((codePoint >> 6) & 0x3F)), byte(0x80 | (codePoint & 0x3F))};
    size_ = 4;
  }
}

Utf8Char layoutFormatter(const Tile& t, std::int64_t, std::int64_t) {
  // A negative object becomes a code point above U+10FFFF, and so U+FFFD.
  return Utf8Char(static_cast<char32_t>(t.object));
}

char energizedFormatter(const Tile& t, std::int64_t, std::int64_t) {
  return t.energized > 0 ? '#' : '.';
}

}  // namespace day16
