// The energized map as the trace prints it after every step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "day16/formatters.hpp"
#include "day16/tile.hpp"
#include "utils/grid2d/grid2d.hpp"

namespace day16 {

// The energized-map rendering of a grid, followed by one more newline. A tile's
// mark changes only when a beam first stands on it, so the text is rendered once
// and then updated at those tiles alone: every step prints the same bytes as a
// fresh rendering, without its cost.
class EnergizedMap {
  // Each tile owns one byte of the text, which holds while the formatter gives one char.
  static_assert(std::is_same_v<std::invoke_result_t<decltype(energizedFormatter), const Tile&,
                                                    std::int64_t, std::int64_t>,
                               char>);

 public:
  explicit EnergizedMap(const grid2d::Grid<Tile>& grid);

  // Marks tiles, given by their index r * C + c, that beams have just stood on for
  // the first time.
  void Mark(std::span<const std::size_t> firstVisits);

  std::string_view Text() const { return text_; }

 private:
  std::string text_;
  std::int64_t columns_;
};

}  // namespace day16
