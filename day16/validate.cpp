/*
 * Checks a layout row by row against the first row's width and returns at the first fault found.
 * The lookup table and the tile list in the message are both built from kTileKinds, so a kind
 * added there reaches both.
 */
#include "day16/validate.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "day16/tile.hpp"
#include "utils/quote.hpp"
#include "utils/split.hpp"
#include "utils/utf8.hpp"

namespace day16 {
namespace {

// Whether each byte is one of the five tiles: a layout's every byte is looked up.
constexpr std::array<bool, 256> kIsTile = [] {
  std::array<bool, 256> tiles{};
  for (const std::int32_t kind : kTileKinds) tiles[static_cast<std::size_t>(kind)] = true;
  return tiles;
}();

// Where char is signed, a byte above 127 would without the cast index far outside the table.
bool isTile(char c) { return kIsTile[static_cast<unsigned char>(c)]; }

// ". - | / \", the tiles as a message lists them.
std::string tileList() {
  std::string list;
  for (const std::int32_t kind : kTileKinds) {
    if (!list.empty()) list += ' ';
    list += static_cast<char>(kind);
  }
  return list;
}

}  // namespace

std::optional<LayoutFault> ValidateLayout(std::string_view input) {
  const std::vector<std::string_view> lines = utils::SplitAt(input, "\n");
  const std::size_t width = lines.front().size();
  if (width == 0) return LayoutFault{1, 1, lines.size() == 1 ? "empty input" : "empty line"};
  const std::string firstLine =
      ", which has " + std::to_string(width) + (width == 1 ? " tile" : " tiles");
  for (std::size_t y = 0; y < lines.size(); ++y) {
    const std::string_view line = lines[y];
    const auto at = [&](std::size_t x, std::string what) {
      return LayoutFault{static_cast<std::int64_t>(y + 1), static_cast<std::int64_t>(x + 1),
                         std::move(what)};
    };
    // Only the first width bytes are searched, so a bad tile there is reported before a wrong
    // length; with width 3, "...x" is a line too long at column 4.
    const std::string_view tiles = line.substr(0, width);
    if (const auto bad = std::ranges::find_if_not(tiles, isTile); bad != tiles.end()) {
      const auto x = static_cast<std::size_t>(bad - tiles.begin());
      // Quotes the whole UTF-8 character, not its first byte alone. All before it are one-byte
      // tiles, so x counts characters too.
      const std::string_view character = line.substr(x, utils::DecodeRune(line.substr(x)).size);
      return at(x, utils::Quote(character) + " is not a tile (" + tileList() + ")");
    }
    if (line.size() < width) return at(line.size(), "line is shorter than line 1" + firstLine);
    if (line.size() > width) return at(width, "line is longer than line 1" + firstLine);
  }
  return std::nullopt;
}

}  // namespace day16
