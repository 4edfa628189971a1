// The check of a layout given by a user, before the solver takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace day16 {

// Where a layout first goes wrong and how: `line` and `column` count from 1.
struct LayoutFault {
  std::int64_t line = 1;
  std::int64_t column = 1;
  std::string what;  // such as `"x" is not a tile (. - | / \)`
};

// The first fault in reading order of `input`, which holds no "\r\n" and no final
// newline: a layout is rows of the five tiles, every row as long as the first, and
// at least one tile. None for a layout that holds none of these faults.
std::optional<LayoutFault> ValidateLayout(std::string_view input);

}  // namespace day16
