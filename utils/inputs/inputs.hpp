// Turning an input text into a grid.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "utils/grid2d/grid2d.hpp"
#include "utils/stop.hpp"

namespace inputs {

// The pieces of `text` between the occurrences of a non-empty `sep` (k occurrences
// give k+1 pieces, empty ones included); for an empty `sep`, one piece per UTF-8
// character, every byte of an invalid sequence a piece by itself. Nothing is
// trimmed. The pieces are views into `text`.
std::vector<std::string_view> Split(std::string_view text, std::string_view sep);

// A new grid made from `input`: rows are the pieces of `input` at `rowSep`, cells the
// pieces of each row at `colSep`, turned into cell values by `conv(piece)`. The
// width is the first row's length in bytes; cells no piece reaches hold `empty`. A
// row with more pieces than the width stops with "invalid x" from Grid::Set.
template <typename T, typename Conv>
std::unique_ptr<grid2d::Grid<T>> ToGrid2D(std::string_view input, std::string_view rowSep,
                                          std::string_view colSep, T empty, Conv&& conv) {
  const std::vector<std::string_view> lines = Split(input, rowSep);
  const std::string_view first = utils::At(lines, 0);
  auto grid = grid2d::NewGrid<T>(static_cast<std::int64_t>(first.size()),
                                 static_cast<std::int64_t>(lines.size()), std::move(empty));
  for (std::size_t y = 0; y < lines.size(); ++y) {
    const std::vector<std::string_view> pieces = Split(lines[y], colSep);
    for (std::size_t x = 0; x < pieces.size(); ++x) {
      grid->Set(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), conv(pieces[x]));
    }
  }
  return grid;
}

}  // namespace inputs
